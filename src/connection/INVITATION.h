#pragma once
// FIXME: the sink of the game server's invitation events at a table comes with the private-message commands; the
// table screen makes one for its life (_INVITATION).

namespace connection {

class INVITATION {};

}  // namespace connection

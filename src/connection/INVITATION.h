#pragma once
// The sink of the game server's invitation events at a table (the table screen makes one for its life,
// _INVITATION). Table invitations between players travel as private messages, and the client reports no invitation
// events, so it takes no action.

namespace connection {

class INVITATION {};

}  // namespace connection

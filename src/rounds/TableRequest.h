#pragma once
// The one way the round's controllers talk to the game server: an extension request to the table room.

#include <string>
#include <string_view>

#include "platform/gsv/GsvObject.h"

namespace platform::gsv {
class Client;
}

namespace rounds {

// Sends `command` with `params` to the room joined last. Without a client or a joined room nothing is sent and
// the reason is traced under `sender`; answers whether it went.
bool sendToTable(platform::gsv::Client* client, std::string command, platform::gsv::GsvObject params,
                 std::string_view sender);

// The trace area of the round's controllers.
inline constexpr std::string_view kTraceArea = "rounds";

}  // namespace rounds

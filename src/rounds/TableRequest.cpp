/*
 * Sends one extension request on behalf of a round controller and reports by its result whether
 * the request went. Both refusals leave a trace naming the sender and the command.
 */
#include "rounds/TableRequest.h"

#include "platform/core/Trace.h"
#include "platform/gsv/GsvClient.h"

namespace rounds {

bool sendToTable(platform::gsv::Client* client, std::string command, platform::gsv::GsvObject params,
                 std::string_view sender) {
    if (!client) {
        platform::debugTrace(kTraceArea,
                             std::string(sender) + ": no game-server connection; \"" + command + "\" is not sent");
        return false;
    }
    // The send takes the command by move, so its name is copied first for the trace below.
    const std::string what = command;
    if (!client->sendExtensionRequest(std::move(command), std::move(params))) {
        platform::debugTrace(kTraceArea,
                             std::string(sender) + ": no table room is joined; \"" + what + "\" is not sent");
        return false;
    }
    return true;
}

}  // namespace rounds

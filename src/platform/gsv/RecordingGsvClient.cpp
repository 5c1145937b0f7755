/*
 * Keeps sent requests in requests_, from which the name and command lists are read, and queues
 * pushed events on loop_. A disconnect request is recorded first and may then queue a
 * ConnectionLost through the same push.
 */
#include "platform/gsv/RecordingGsvClient.h"

#include <utility>

#include "platform/core/Trace.h"

namespace platform::gsv {

RecordingClient::RecordingClient(Loop& loop, DisconnectReport report) : loop_(loop), report_(report) {}

std::vector<std::string> RecordingClient::requestNames() const {
    std::vector<std::string> out;
    out.reserve(requests_.size());
    for (const auto& r : requests_) out.emplace_back(requestName(r));
    return out;
}

std::vector<std::string> RecordingClient::extensionCommands() const {
    std::vector<std::string> out;
    for (const auto& r : requests_)
        if (const auto* e = std::get_if<ExtensionRequest>(&r)) out.push_back(e->command);
    return out;
}

void RecordingClient::push(Event event) {
    ++pending_;
    loop_.callLater(lifetime_.token(), 0, [this, event = std::move(event)] {
        // Counted down before delivery, so a listener that reads pendingEvents does not find the
        // event it is handling.
        --pending_;
        deliver(event);
    });
}

void RecordingClient::send(Request request) {
    debugTrace("gsv", "request " + describeRequest(request));
    // Read now because the next line moves the request away.
    const bool disconnecting = std::holds_alternative<DisconnectRequest>(request);
    requests_.push_back(std::move(request));
    if (disconnecting && report_ == DisconnectReport::ConnectionLost && isConnected()) push(ConnectionLost{"manual"});
}

}  // namespace platform::gsv

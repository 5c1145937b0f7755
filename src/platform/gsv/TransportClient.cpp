/*
 * Sorts requests by kind: loads and connects are handled here, a disconnect closes the transport,
 * and the rest go to it only while connected. Events reach deliver from callbacks on loop_.
 * Between a connect and its result opening_ is set, which keeps a second connect from reaching the
 * transport.
 */
#include "platform/gsv/TransportClient.h"

#include <utility>

#include "platform/core/Trace.h"

namespace platform::gsv {

TransportClient::TransportClient(Loop& loop, std::unique_ptr<Transport> transport)
    : loop_(loop), transport_(std::move(transport)) {
    received_ = transport_->received.connect([this](const Event& event) {
        if (std::holds_alternative<ConnectionResult>(event)) opening_ = false;
        post(event);
    });
}

void TransportClient::post(Event event) {
    loop_.callLater(lifetime_.token(), 0, [this, event = std::move(event)] { deliver(event); });
}

// The callback copies the request, since the reference does not outlast the call to send.
void TransportClient::readConfig(const LoadConfigRequest& request) {
    // The file is read on the loop, so that the answer is a later event even for a file that is not there.
    loop_.callLater(lifetime_.token(), 0, [this, request] {
        auto config = loadGsvConfigFile(request.path);
        if (!config) {
            debugTrace("gsv", "configuration refused: " + config.error);
            deliver(ConfigLoadFailed{config.error});
            return;
        }
        // Delivered before the connect, whose empty request makes openConnection take the address
        // from config().
        deliver(ConfigLoaded{*config.value});
        if (request.after == AfterLoad::Connect) openConnection(ConnectRequest{});
    });
}

void TransportClient::openConnection(const ConnectRequest& request) {
    if (isConnected() || opening_) {
        debugTrace("gsv", "connect ignored: already connected or connecting");
        return;
    }
    std::optional<std::string> host = request.host;
    std::optional<int> port = request.port;
    // Host and port are taken as a pair: a host without a port is not completed from the
    // configuration and fails below.
    if (!host && config()) {
        host = config()->host;
        port = config()->port;
    }
    if (!host || !port) {
        post(ConnectionResult{false, "no address: no configuration loaded"});
        return;
    }
    // Set before open, so that a result arriving inside that call clears it for good.
    opening_ = true;
    transport_->open(*host, *port);
}

void TransportClient::send(Request request) {
    if (const auto* load = std::get_if<LoadConfigRequest>(&request)) {
        readConfig(*load);
        return;
    }
    if (const auto* connect = std::get_if<ConnectRequest>(&request)) {
        openConnection(*connect);
        return;
    }
    if (std::holds_alternative<DisconnectRequest>(request)) {
        // Read before opening_ is cleared; with no connection or attempt, no ConnectionLost is
        // posted.
        const bool wasOpen = isConnected() || opening_;
        opening_ = false;
        transport_->close();
        if (wasOpen) post(ConnectionLost{"manual"});
        return;
    }
    if (!isConnected()) {
        debugTrace("gsv", "not connected; dropped " + describeRequest(request));
        return;
    }
    transport_->send(request);
}

}  // namespace platform::gsv

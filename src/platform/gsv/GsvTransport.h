#pragma once
// What carries a client's requests to a game server and brings its events back: a WebSocket, or a server object in
// the same process. A transport only moves messages; the client keeps the world and the order of delivery.

#include <string>

#include "platform/core/Signal.h"
#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/GsvRequests.h"

namespace platform::gsv {

class Transport {
public:
    virtual ~Transport() = default;

    // Opens a connection; the outcome comes back as a ConnectionResult event.
    virtual void open(const std::string& host, int port) = 0;
    // Ends the connection at the client's wish. The transport reports nothing for it; the client does.
    virtual void close() = 0;
    // Sends one request over the open connection.
    virtual void send(const Request& request) = 0;

    // What the server sent, decoded, and the end of a connection that the client did not close (ConnectionLost).
    // Emitted on the loop's thread; a message that could not be decoded is dropped with a debug trace instead.
    Signal<const Event&> received;
};

}  // namespace platform::gsv

#pragma once
// The game-server transport over a WebSocket: one request or event per JSON text frame, in the envelope's form.
//
// The socket lives on an io_context of its own that the loop polls once per turn, so nothing here blocks, and every
// event reaches the client from that poll, on the loop's thread, never inside open, send or close. Opening (name
// lookup, TCP connect, WebSocket handshake) has a bound in loop time; past it the connection has failed. Writes
// queue and go out one at a time. A frame the server sends that cannot be read is dropped with a debug trace; one
// beyond the server's message limits ends the link, since a peer that sends it is not speaking this protocol.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Loop.h"
#include "platform/core/Signal.h"
#include "platform/gsv/GsvEnvelope.h"
#include "platform/gsv/GsvTransport.h"

namespace platform::gsv {

class WebSocketTransport : public Transport {
public:
    static constexpr Seconds kConnectTimeout = 10;
    // How long a close at the client's wish waits for the server's close frame before the socket is shut anyway.
    static constexpr Seconds kCloseTimeout = 2;

    explicit WebSocketTransport(Loop& loop, Seconds connectTimeout = kConnectTimeout,
                                WireLimits serverLimits = kServerMessageLimits);
    ~WebSocketTransport() override;
    WebSocketTransport(const WebSocketTransport&) = delete;
    WebSocketTransport& operator=(const WebSocketTransport&) = delete;

    // A second open while a link exists closes the first one, silently, as close() does.
    void open(const std::string& host, int port) override;
    void close() override;
    // Dropped with a debug trace while not connected, or when the request cannot be encoded within the client's
    // message limits (the server would refuse it).
    void send(const Request& request) override;

private:
    struct Io;
    struct Link;
    enum class Stage { Idle, Opening, Open };

    // Runs what the socket has ready; answers whether anything is still in flight.
    bool pump();
    void connected(const std::shared_ptr<Link>& link);
    void readNext(const std::shared_ptr<Link>& link);
    void frameArrived(const std::shared_ptr<Link>& link, std::string text);
    void writeNext(const std::shared_ptr<Link>& link);
    // Ends the current link without a close handshake and reports `event` (a failed result, or the loss).
    void fail(std::shared_ptr<Link> link, Event event);
    bool current(const std::shared_ptr<Link>& link) const { return link && link == link_; }

    Loop& loop_;
    const Seconds connectTimeout_;
    const WireLimits serverLimits_;
    // Declared before the link, so that it goes after it: every socket must be gone before its io_context.
    std::unique_ptr<Io> io_;
    std::shared_ptr<Link> link_;  // the link being opened or open; older ones only finish closing
    Stage stage_ = Stage::Idle;
    CallId deadline_ = 0;
    MessageId nextId_ = 1;
    Connection poller_;
    Lifetime lifetime_;
};

}  // namespace platform::gsv

#include "server/net/WebSocketListener.h"

#include <array>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/core/Trace.h"
#include "server/net/GatheringStream.h"

namespace server::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
void trace(std::string_view message) {
    platform::debugTrace("net", message);
}

std::chrono::steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}
}  // namespace

// [SECTION] One connection

class WebSocketListener::Connection : public std::enable_shared_from_this<Connection>, public core::SessionLink {
public:
    Connection(WebSocketListener& owner, tcp::socket socket, std::uint64_t key)
        : owner_(owner), ws_(owner.options_.maxQueuedBytes + kControlSlack, std::move(socket)), key_(key) {}

    void run() {
        // A flush the socket refused, or control frames piling up behind a peer that does not read.
        ws_.next_layer().onError([weak = weak_from_this()](beast::error_code ec) {
            if (auto self = weak.lock()) self->lost(ec.message());
        });
        beast::get_lowest_layer(ws_).expires_after(seconds(owner_.options_.handshakeTimeout));
        ws_.async_accept(beast::bind_front_handler(&Connection::onAccept, shared_from_this()));
    }

    bool inZone() const { return session_.has_value(); }
    // Ends the connection at once; the zone, if it knew of it, hears that it is gone.
    void abandon() { lost("the listener stopped"); }

    // [SECTION] What the zone calls
    // Text frames and pings go straight into the gathering layer as whole frames, in order with the pongs and the
    // close that the WebSocket stream writes there itself; a burst of them leaves in few socket writes.
    void sendText(std::string_view text) override {
        if (closing_ || !ws_.is_open()) return;
        auto& out = ws_.next_layer();
        if (out.pendingBytes() + text.size() > owner_.options_.maxQueuedBytes) {
            stall();
            return;
        }
        std::array<unsigned char, 10> header{};
        const std::size_t headerSize = frameHeader(kTextFrame, text.size(), header);
        out.put(std::array<asio::const_buffer, 2>{asio::buffer(header.data(), headerSize), asio::buffer(text)});
    }
    void ping() override {
        if (closing_ || !ws_.is_open()) return;
        std::array<unsigned char, 10> header{};
        ws_.next_layer().put(asio::buffer(header.data(), frameHeader(kPingFrame, 0, header)));
    }
    void close(std::string_view reason) override {
        session_.reset();
        if (closing_) return;
        // A close frame's reason is at most 123 bytes.
        sendClose(std::string(reason.substr(0, 120)));
    }

private:
    // Room in the gathering layer beyond the frames' own limit, for the stream's pongs and close.
    static constexpr std::size_t kControlSlack = 64 * 1024;
    static constexpr unsigned char kTextFrame = 0x81;  // final fragment, text
    static constexpr unsigned char kPingFrame = 0x89;  // final fragment, ping

    // A server's frame header (never masked); answers its size.
    static std::size_t frameHeader(unsigned char first, std::size_t size, std::array<unsigned char, 10>& out) {
        out[0] = first;
        if (size < 126) {
            out[1] = static_cast<unsigned char>(size);
            return 2;
        }
        if (size <= 0xFFFF) {
            out[1] = 126;
            out[2] = static_cast<unsigned char>(size >> 8);
            out[3] = static_cast<unsigned char>(size);
            return 4;
        }
        out[1] = 127;
        for (int i = 0; i < 8; ++i)
            out[2 + i] = static_cast<unsigned char>(static_cast<std::uint64_t>(size) >> (56 - 8 * i));
        return 10;
    }

    void sendClose(std::string reason) {
        closing_ = true;
        ws_.async_close(websocket::close_reason(websocket::close_code::normal, reason),
                        [self = shared_from_this()](beast::error_code) { self->finish(); });
    }

    void onAccept(beast::error_code ec) {
        if (ec) {
            trace("a handshake failed: " + ec.message());
            finish();
            return;
        }
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = seconds(owner_.options_.handshakeTimeout);
        timeouts.idle_timeout = websocket::stream_base::none();  // the zone's keep-alive decides
        timeouts.keep_alive_pings = false;
        ws_.set_option(timeouts);
        ws_.read_message_max(owner_.options_.maxFrameBytes);
        ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::pong && session_) owner_.zone_.heard(*session_);
        });
        auto id = owner_.zone_.open(*this);
        if (!id) {
            sendClose("the server is full");
            return;
        }
        session_ = *id;
        read();
    }

    void read() { ws_.async_read(buffer_, beast::bind_front_handler(&Connection::onRead, shared_from_this())); }

    void onRead(beast::error_code ec, std::size_t) {
        if (ec) {
            lost(ec == websocket::error::closed ? "closed by the client" : ec.message());
            return;
        }
        if (session_) {
            if (ws_.got_text()) {
                const auto data = buffer_.cdata();
                owner_.zone_.receive(*session_, std::string_view(static_cast<const char*>(data.data()), data.size()));
            } else {
                owner_.zone_.receiveBinary(*session_);
            }
        }
        buffer_.consume(buffer_.size());
        if (!finished_) read();
    }

    // The client reads too slowly: its queue would hold the server's memory. The zone hears of it after the call
    // that was sending, so that its own walk over a room is never cut short.
    void stall() {
        trace("a reader stalled past " + std::to_string(owner_.options_.maxQueuedBytes) + " queued bytes; closed");
        closing_ = true;
        asio::post(owner_.io_, [self = shared_from_this()] { self->lost("stalled reader"); });
    }

    void lost(const std::string& why) {
        if (session_) {
            const auto id = *session_;
            session_.reset();
            trace("session " + std::to_string(id) + " lost: " + why);
            owner_.zone_.closed(id);
        }
        finish();
    }

    void finish() {
        if (finished_) return;
        finished_ = true;
        closing_ = true;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).close();
        owner_.forget(key_);
    }

    WebSocketListener& owner_;
    websocket::stream<GatheringStream<beast::tcp_stream>> ws_;
    std::uint64_t key_;
    beast::flat_buffer buffer_;
    std::optional<core::SessionId> session_;
    bool closing_ = false;
    bool finished_ = false;
};

// [SECTION] The listener

WebSocketListener::WebSocketListener(asio::io_context& io, core::Zone& zone, WebSocketOptions options)
    : io_(io), zone_(zone), options_(std::move(options)), acceptor_(io) {}

WebSocketListener::~WebSocketListener() {
    stop();
    auto all = connections_;
    for (auto& [key, connection] : all) connection->abandon();
}

std::optional<int> WebSocketListener::start(std::string& error) {
    beast::error_code ec;
    const auto address = asio::ip::make_address(options_.bind, ec);
    if (ec) {
        error = "bad bind address \"" + options_.bind + "\"";
        return std::nullopt;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(options_.port));
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + options_.bind + ":" + std::to_string(options_.port) + ": " + ec.message();
        acceptor_.close(ec);
        return std::nullopt;
    }
    stopped_ = false;
    accept();
    return acceptor_.local_endpoint().port();
}

void WebSocketListener::accept() {
    // The handler may run after the listener is gone (its acceptor closed in the destructor): it checks first.
    acceptor_.async_accept([this, alive = std::weak_ptr<bool>(alive_)](beast::error_code ec, tcp::socket socket) {
        if (alive.expired() || stopped_ || !acceptor_.is_open()) return;
        if (!ec) {
            socket.set_option(tcp::no_delay(true), ec);
            const std::uint64_t key = nextKey_++;
            auto connection = std::make_shared<Connection>(*this, std::move(socket), key);
            connections_.emplace(key, connection);
            connection->run();
        } else {
            trace("accept failed: " + ec.message());
        }
        accept();
    });
}

void WebSocketListener::forget(std::uint64_t key) {
    connections_.erase(key);
}

void WebSocketListener::stop() {
    stopped_ = true;
    beast::error_code ec;
    acceptor_.close(ec);
    // Connections still in their handshake never reached the zone; the zone closes the others, with a close frame.
    auto all = connections_;
    for (auto& [key, connection] : all)
        if (!connection->inZone()) connection->abandon();
}

}  // namespace server::net

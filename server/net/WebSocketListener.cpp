#include "server/net/WebSocketListener.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>

#include "platform/core/Trace.h"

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
        : owner_(owner), ws_(std::move(socket)), key_(key) {}

    void run() {
        beast::get_lowest_layer(ws_).expires_after(seconds(owner_.options_.handshakeTimeout));
        ws_.async_accept(beast::bind_front_handler(&Connection::onAccept, shared_from_this()));
    }

    bool inZone() const { return session_.has_value(); }
    // Ends the connection at once; the zone, if it knew of it, hears that it is gone.
    void abandon() { lost("the listener stopped"); }

    // [SECTION] What the zone calls
    void sendText(std::string text) override {
        if (closing_) return;
        queuedBytes_ += text.size();
        if (queuedBytes_ > owner_.options_.maxQueuedBytes) {
            stall();
            return;
        }
        queue_.push_back(Item{Kind::Text, std::move(text)});
        if (!writing_) write();
    }
    void ping() override {
        if (closing_) return;
        queue_.push_back(Item{Kind::Ping, {}});
        if (!writing_) write();
    }
    void close(std::string_view reason) override {
        session_.reset();
        if (closing_) return;
        closing_ = true;
        // A close frame's reason is at most 123 bytes.
        queue_.push_back(Item{Kind::Close, std::string(reason.substr(0, 120))});
        if (!writing_) write();
    }

private:
    enum class Kind { Text, Ping, Close };
    struct Item {
        Kind kind;
        std::string data;
    };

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
            closing_ = true;
            queue_.push_back(Item{Kind::Close, "the server is full"});
            write();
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

    // FIXME: one write per frame. Frames queued in one loop turn should go out in one write; Beast writes one
    // message at a time, and frames written past it to the socket could cross the pong or close that its read
    // sends on its own, so batching needs a stream layer under the WebSocket stream that gathers its writes.
    void write() {
        writing_ = true;
        Item& item = queue_.front();
        auto self = shared_from_this();
        switch (item.kind) {
            case Kind::Text:
                ws_.text(true);
                ws_.async_write(asio::buffer(item.data), beast::bind_front_handler(&Connection::onWrite, self));
                break;
            case Kind::Ping:
                ws_.async_ping({}, [self](beast::error_code ec) { self->onWrite(ec, 0); });
                break;
            case Kind::Close:
                ws_.async_close(websocket::close_reason(websocket::close_code::normal, item.data),
                                [self](beast::error_code) { self->finish(); });
                break;
        }
    }

    void onWrite(beast::error_code ec, std::size_t) {
        writing_ = false;
        if (ec) {
            lost(ec.message());
            return;
        }
        if (queue_.front().kind == Kind::Text) queuedBytes_ -= queue_.front().data.size();
        queue_.pop_front();
        if (!queue_.empty() && !finished_) write();
    }

    // The client reads too slowly: its queue would hold the server's memory. The zone hears of it after the call
    // that was sending, so that its own walk over a room is never cut short.
    void stall() {
        trace("a reader stalled past " + std::to_string(owner_.options_.maxQueuedBytes) + " queued bytes; closed");
        closing_ = true;
        queue_.clear();
        queuedBytes_ = 0;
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
    websocket::stream<beast::tcp_stream> ws_;
    std::uint64_t key_;
    beast::flat_buffer buffer_;
    std::optional<core::SessionId> session_;
    std::deque<Item> queue_;
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;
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

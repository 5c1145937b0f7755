#include "platform/gsv/WebSocketTransport.h"

// Index:
//   [SECTION] The link
//   [SECTION] Opening
//   [SECTION] Reading
//   [SECTION] Writing
//   [SECTION] Ending

#include <deque>
#include <sstream>
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/core/Trace.h"

namespace platform::gsv {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr std::string_view kArea = "gsv";
// The path the game server takes WebSocket upgrades on.
constexpr std::string_view kTarget = "/";

std::string secondsText(Seconds s) {
    std::ostringstream out;
    out << s << " s";
    return out.str();
}

}  // namespace

// [SECTION] The link

struct WebSocketTransport::Io {
    asio::io_context context;
};

// One connection, from its name lookup to its end. Handlers hold it while they are pending, so a link that the
// transport has let go of still finishes its close before it is freed.
struct WebSocketTransport::Link {
    explicit Link(asio::io_context& io) : resolver(io), socket(io) {}

    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> socket;
    std::string host;
    int port = 0;
    beast::flat_buffer inbox;
    std::deque<std::string> outbox;  // the front one is being written while `writing`
    bool writing = false;

    std::string where() const { return host + ":" + std::to_string(port); }
    void shut() {
        resolver.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(socket).socket().close(ignored);
    }
};

WebSocketTransport::WebSocketTransport(Loop& loop, Seconds connectTimeout, WireLimits serverLimits)
    : loop_(loop), connectTimeout_(connectTimeout), serverLimits_(serverLimits), io_(std::make_unique<Io>()) {
    poller_ = loop_.addPoller([this] { return pump(); });
}

WebSocketTransport::~WebSocketTransport() {
    poller_.disconnect();
    loop_.cancel(deadline_);
    if (link_) link_->shut();
    link_.reset();
    // The io_context frees the handlers still pending, and with them the links they hold, before it goes.
    io_.reset();
}

bool WebSocketTransport::pump() {
    asio::io_context& io = io_->context;
    if (io.stopped()) io.restart();
    io.poll();
    return !io.stopped();
}

// [SECTION] Opening

void WebSocketTransport::open(const std::string& host, int port) {
    if (link_) close();
    auto link = std::make_shared<Link>(io_->context);
    link->host = host;
    link->port = port;
    link_ = link;
    stage_ = Stage::Opening;
    // The loop may outlive this transport and its io_context, so the call must not keep the link alive.
    deadline_ = loop_.callLater(lifetime_.token(), connectTimeout_, [this, weak = std::weak_ptr<Link>(link)] {
        auto link = weak.lock();
        if (current(link) && stage_ == Stage::Opening)
            fail(link, ConnectionResult{
                           false, "no connection to " + link->where() + " within " + secondsText(connectTimeout_)});
    });
    if (port < 1 || port > 65535) {
        // Reported from the poll like every other outcome, never inside this call.
        asio::post(io_->context, [this, link] {
            if (current(link)) fail(link, ConnectionResult{false, "no such port: " + link->where()});
        });
        return;
    }
    link->resolver.async_resolve(
        host, std::to_string(port),
        [this, link](const beast::error_code& ec, const tcp::resolver::results_type& found) {
            if (!current(link)) return;
            if (ec) return fail(link, ConnectionResult{false, "cannot find " + link->host + ": " + ec.message()});
            beast::get_lowest_layer(link->socket)
                .async_connect(found, [this, link](const beast::error_code& ec, const tcp::endpoint&) {
                    if (!current(link)) return;
                    if (ec)
                        return fail(
                            link, ConnectionResult{false, "cannot connect to " + link->where() + ": " + ec.message()});
                    connected(link);
                });
        });
}

void WebSocketTransport::connected(const std::shared_ptr<Link>& link) {
    beast::error_code ignored;
    beast::get_lowest_layer(link->socket).socket().set_option(tcp::no_delay(true), ignored);
    link->socket.text(true);
    // One message is one frame: the server reads frames, not fragments.
    link->socket.auto_fragment(false);
    link->socket.read_message_max(serverLimits_.maxBytes);
    link->socket.async_handshake(link->where(), kTarget, [this, link](const beast::error_code& ec) {
        if (!current(link)) return;
        if (ec) return fail(link, ConnectionResult{false, "no WebSocket at " + link->where() + ": " + ec.message()});
        loop_.cancel(deadline_);
        deadline_ = 0;
        stage_ = Stage::Open;
        readNext(link);
        received.emit(Event{ConnectionResult{true, {}}});
    });
}

// [SECTION] Reading

void WebSocketTransport::readNext(const std::shared_ptr<Link>& link) {
    link->socket.async_read(link->inbox, [this, link](const beast::error_code& ec, std::size_t) {
        if (!current(link)) return;
        if (ec == websocket::error::closed) {
            const auto& why = link->socket.reason();
            fail(link, ConnectionLost{why.reason.empty() ? std::string("closed by the server")
                                                         : "closed by the server: " +
                                                               std::string(why.reason.data(), why.reason.size())});
            return;
        }
        if (ec == websocket::error::message_too_big) {
            fail(link, ConnectionLost{"a message over " + std::to_string(serverLimits_.maxBytes) + " bytes"});
            return;
        }
        if (ec) {
            fail(link, ConnectionLost{ec.message()});
            return;
        }
        const bool text = link->socket.got_text();
        std::string frame = beast::buffers_to_string(link->inbox.data());
        link->inbox.consume(link->inbox.size());
        if (!text) {
            debugTrace(kArea, "binary frame of " + std::to_string(frame.size()) + " bytes dropped");
        } else {
            frameArrived(link, std::move(frame));
        }
        // A listener may have closed or replaced the link meanwhile.
        if (current(link)) readNext(link);
    });
}

void WebSocketTransport::frameArrived(const std::shared_ptr<Link>& link, std::string text) {
    auto decoded = decodeEvent(text, serverLimits_);
    if (!decoded) {
        // A message beyond what the server may send says the peer does not keep to the protocol: it is not one to
        // trust further. A malformed one is a failure of that one message.
        if (decoded.refusal == Refusal::OverLimits) {
            fail(link, ConnectionLost{"a message over the limits: " + decoded.error});
        } else {
            debugTrace(kArea, "frame dropped: " + decoded.error);
        }
        return;
    }
    received.emit(decoded.value->event);
}

// [SECTION] Writing

void WebSocketTransport::send(const Request& request) {
    if (stage_ != Stage::Open) {
        debugTrace(kArea, "not connected; dropped " + std::string(requestName(request)));
        return;
    }
    std::optional<MessageId> id;
    if (expectsAnswer(request)) {
        id = nextId_++;
        if (nextId_ == 0) nextId_ = 1;
    }
    auto encoded = encodeRequest(request, id);
    if (!encoded) {
        debugTrace(kArea, "cannot send " + std::string(requestName(request)) + ": " + encoded.error);
        return;
    }
    link_->outbox.push_back(std::move(*encoded.value));
    if (!link_->writing) writeNext(link_);
}

void WebSocketTransport::writeNext(const std::shared_ptr<Link>& link) {
    if (link->outbox.empty()) return;
    link->writing = true;
    link->socket.async_write(asio::buffer(link->outbox.front()),
                             [this, link](const beast::error_code& ec, std::size_t) {
                                 link->writing = false;
                                 if (!current(link)) return;
                                 if (ec) {
                                     fail(link, ConnectionLost{ec.message()});
                                     return;
                                 }
                                 link->outbox.pop_front();
                                 writeNext(link);
                             });
}

// [SECTION] Ending

void WebSocketTransport::fail(std::shared_ptr<Link> link, Event event) {
    loop_.cancel(deadline_);
    deadline_ = 0;
    link->shut();
    link_.reset();
    stage_ = Stage::Idle;
    received.emit(event);
}

void WebSocketTransport::close() {
    if (!link_) return;
    std::shared_ptr<Link> link = std::move(link_);
    const bool wasOpen = stage_ == Stage::Open;
    loop_.cancel(deadline_);
    deadline_ = 0;
    stage_ = Stage::Idle;
    if (!wasOpen) {
        link->shut();
        return;
    }
    // A proper goodbye, so that the server ends the session at once; the pending read sees the server's answer
    // and lets the link go. A server that never answers has the socket shut under it.
    // The frame being written stays until its write ends; nothing after it goes.
    link->outbox.resize(link->writing ? 1 : 0);
    link->socket.async_close(websocket::close_code::normal, [link](const beast::error_code&) {});
    std::weak_ptr<Link> weak = link;
    loop_.callLater(lifetime_.token(), kCloseTimeout, [weak] {
        if (auto l = weak.lock()) l->shut();
    });
}

}  // namespace platform::gsv

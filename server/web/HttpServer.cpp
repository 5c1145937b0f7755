/*
 * Accepts TCP connections and runs each through a loop: read the header, read the body, hand the
 * decoded request to the handler, write the reply, then read again or close. The completion
 * handler of a read or write holds a shared pointer that keeps the connection alive; while the
 * request handler works no such operation is pending, so the connection holds itself. Server and
 * connections share one state block without a lock, so their calls, late answers included, must
 * not run at the same time.
 */
#include "server/web/HttpServer.h"

// Index
// [SECTION] A connection
// [SECTION] The listener

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <iterator>
#include <optional>
#include <set>

#include "platform/net/Url.h"

namespace web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

class Connection;

// Owned jointly by the server, its pending accept and each connection, so it outlives whichever
// goes first. The raw pointers in `open` own nothing: start() adds one and the destructor removes
// it.
struct HttpServer::Shared {
    Handler handler;
    HttpLimits limits;
    std::set<Connection*> open;
    bool stopped = false;
};

namespace {

Method methodOf(http::verb verb) {
    switch (verb) {
        case http::verb::get:
            return Method::Get;
        case http::verb::post:
            return Method::Post;
        case http::verb::head:
            return Method::Head;
        default:
            return Method::Other;
    }
}

}  // namespace

// [SECTION] A connection

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, std::shared_ptr<HttpServer::Shared> shared)
        : stream_(std::move(socket)), shared_(std::move(shared)) {}

    void start() {
        shared_->open.insert(this);
        boost::system::error_code ec;
        const auto remote = stream_.socket().remote_endpoint(ec);
        if (!ec) client_ = remote.address().to_string();
        readHeader(shared_->limits.readTime);
    }

    ~Connection() {
        if (shared_) shared_->open.erase(this);
    }

    // Closes the socket and lets go of a request still waiting for its handler's answer.
    void abandon() {
        // Taking self_ out breaks the self-reference, and the local copy keeps the object alive
        // until close() has returned, since this may have been the last owner.
        auto keep = std::move(self_);
        close();
    }

    void close() {
        boost::system::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.close();
    }

private:
    void readHeader(std::chrono::milliseconds wait) {
        // A parser serves a single message, so each request gets a new one with its limits set
        // again. buffer_ stays, as it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(shared_->limits.headerBytes));
        parser_->body_limit(shared_->limits.bodyBytes);
        stream_.expires_after(wait);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec) {
        if (ec) return failRead(ec);
        const auto& header = parser_->get();
        if (std::distance(header.begin(), header.end()) > shared_->limits.headerFields)
            return finalReply(Reply::text(431, "too many header fields\n"));
        // The body gets its own time limit, counted from the end of the header.
        stream_.expires_after(shared_->limits.readTime);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRequest(ec); });
    }

    void failRead(beast::error_code ec) {
        if (ec == http::error::header_limit) return finalReply(Reply::text(431, "header too large\n"));
        if (ec == http::error::body_limit) return finalReply(Reply::text(413, "body too large\n"));
        // The peer has gone, ran out of time or was cut off by close(), so no reply is tried.
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::operation_aborted ||
            ec == asio::error::connection_reset || ec == asio::error::eof)
            return close();
        finalReply(Reply::text(400, "malformed request\n"));
    }

    void onRequest(beast::error_code ec) {
        if (ec) return failRead(ec);
        auto message = parser_->release();
        keepAlive_ = message.keep_alive();
        head_ = message.method() == http::verb::head;

        Request request;
        request.method = methodOf(message.method());
        request.clientAddress = client_;
        request.contentType = std::string(message[http::field::content_type]);
        request.authorization = std::string(message[http::field::authorization]);
        const std::string_view target(message.target().data(), message.target().size());
        // The split comes before decoding, so an escaped "?" stays in the path: "/a%3Fb?k=v" gives
        // path "/a?b" and k=v.
        const auto question = target.find('?');
        auto path = platform::percentDecode(target.substr(0, question));
        std::optional<Pairs> query =
            question == std::string_view::npos ? Pairs{} : decodeForm(target.substr(question + 1));
        if (!path || !query || !path->starts_with("/")) return finalReply(Reply::text(400, "malformed address\n"));
        request.path = std::move(*path);
        request.query = std::move(*query);
        request.body = std::move(message.body());
        if (request.method == Method::Post && request.contentType.starts_with("application/x-www-form-urlencoded")) {
            auto form = decodeForm(request.body);
            if (!form) return finalReply(Reply::text(400, "malformed form\n"));
            request.form = std::move(*form);
        }

        stream_.expires_never();
        waiting_ = true;
        std::weak_ptr<Connection> weak = weak_from_this();
        // May be called late, twice or after the connection is gone: waiting_ lets the first
        // answer through, and the weak pointer turns a call on a destroyed connection into
        // nothing.
        auto respond = [weak](Reply reply) {
            if (auto self = weak.lock(); self && self->waiting_) {
                self->waiting_ = false;
                self->write(std::move(reply));
            }
        };
        // The handler holds the connection alive through `respond` only weakly; this holds it until the answer.
        self_ = shared_from_this();
        try {
            // The request is a local passed by reference, so a handler that answers later must
            // copy what it needs. If it throws after answering, the 500 below is dropped, as
            // waiting_ is already false.
            shared_->handler(request, respond);
        } catch (const std::exception&) {
            respond(Reply::text(500, "internal error\n"));
        }
    }

    // For requests refused part-way: unread bytes may remain on the socket and would be taken for
    // the next request, so the connection ends after this reply.
    void finalReply(Reply reply) {
        keepAlive_ = false;
        write(std::move(reply));
    }

    void write(Reply reply) {
        auto response = std::make_shared<http::response<http::string_body>>();
        response->result(static_cast<http::status>(reply.status));
        response->version(11);
        response->set(http::field::server, "orvanta-server");
        response->set(http::field::content_type, reply.contentType);
        response->set(http::field::cache_control, "no-store");
        response->set("X-Content-Type-Options", "nosniff");
        for (const auto& [k, v] : reply.headers) response->set(k, v);
        response->body() = std::move(reply.body);
        response->keep_alive(keepAlive_ && !shared_->stopped);
        // Sets Content-Length from the body, so it must precede the clearing below: a HEAD reply
        // then states the length a GET would have.
        response->prepare_payload();
        if (head_) response->body().clear();
        stream_.expires_after(shared_->limits.readTime);
        http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
            // The captured self still holds the object after this reset. `response` is captured
            // too, since async_write only refers to it.
            self->self_.reset();
            if (ec || !response->keep_alive()) return self->close();
            // After the first request the idle time covers both the wait and the arrival of the
            // next header: 30 s by default, against 10 s for the first.
            self->readHeader(self->shared_->limits.idleTime);
        });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<HttpServer::Shared> shared_;
    std::shared_ptr<Connection> self_;
    std::string client_;
    bool keepAlive_ = false;
    bool head_ = false;
    bool waiting_ = false;
};

// [SECTION] The listener

HttpServer::HttpServer(asio::io_context& io, Handler handler, HttpLimits limits)
    : io_(io), acceptor_(io), shared_(std::make_shared<Shared>()) {
    shared_->handler = std::move(handler);
    shared_->limits = limits;
}

HttpServer::~HttpServer() {
    stop();
}

unsigned short HttpServer::listen(const std::string& address, unsigned short port) {
    const tcp::endpoint endpoint(asio::ip::make_address(address), port);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    accept();
    return acceptor_.local_endpoint().port();
}

void HttpServer::accept() {
    acceptor_.async_accept([this, shared = shared_](beast::error_code ec, tcp::socket s) {
        // The flag is read through the captured `shared` before `this` is touched, because the
        // server may be destroyed before this handler runs.
        if (shared->stopped || ec == asio::error::operation_aborted) return;
        if (!ec) {
            if (static_cast<int>(shared->open.size()) >= shared->limits.maxConnections) {
                boost::system::error_code ignored;
                s.close(ignored);
            } else {
                std::make_shared<Connection>(std::move(s), shared)->start();
            }
        }
        accept();
    });
}

void HttpServer::stop() {
    if (shared_->stopped) return;
    shared_->stopped = true;
    boost::system::error_code ec;
    acceptor_.close(ec);
    // abandon() may destroy the connection, whose destructor erases from `open`; a copy keeps the
    // iteration valid.
    for (Connection* c : std::set<Connection*>(shared_->open)) c->abandon();
}

int HttpServer::connections() const {
    return static_cast<int>(shared_->open.size());
}

}  // namespace web

/*
 * Fetches plain http addresses without blocking the loop, using Boost.Asio and Beast. `send`
 * enters a transfer in `transfers_`, and `start`, `readNext` and `arrived` carry it through
 * lookup, connection, sending and reply, with `arrived` going back to `start` for a redirect. The
 * handlers run only when the loop's poller calls `pump`, which also enforces deadlines and drops
 * requests whose owner is gone. An ended request moves from `transfers_` to `deliveries_`, which
 * holds it until its callback has run or can no longer run. A handler may complete after its
 * transfer was removed, so each first asks `current`.
 */
#include "platform/net/PlainHttpClient.h"

// Index
// [SECTION] A transfer
// [SECTION] Sending
// [SECTION] Reading the reply
// [SECTION] Pumping and ending

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "platform/core/Trace.h"

namespace platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// A reply with a longer header ends as "the reply broke off", since only the body limit has a
// message of its own.
constexpr std::uint32_t kHeaderLimit = 64 * 1024;

void trace(std::string_view message) {
    debugTrace("http", message);
}

// Rounds up to whole milliseconds, so a short positive wait doesn't become zero: 0.0004 s gives 1
// ms. Zero and negative values give 0.
std::chrono::steady_clock::duration toDuration(Seconds s) {
    return std::chrono::milliseconds(s > 0 ? static_cast<long>(std::ceil(s * 1000)) : 0);
}

// Where a redirect's Location leads from `from`: an absolute address, one from the host's root, or one beside the
// current path.
std::string resolveLocation(const Url& from, std::string_view location) {
    if (location.starts_with("http://") || location.starts_with("https://")) return std::string(location);
    // An IPv6 host contains colons and needs its brackets back before a port can follow it.
    const std::string host = from.host.find(':') != std::string::npos ? "[" + from.host + "]" : from.host;
    const std::string origin =
        from.scheme + "://" + host + (from.explicitPort ? ":" + std::to_string(from.port) : std::string());
    if (location.starts_with("//")) return from.scheme + ":" + std::string(location);
    if (location.starts_with("/")) return origin + std::string(location);
    // Drops the query, then everything after the last slash: from target "/pics/list?x=1", the
    // location "b.png" leads to "/pics/b.png" on the same host.
    std::string path = from.target.substr(0, from.target.find_first_of("?#"));
    path = path.substr(0, path.rfind('/') + 1);
    return origin + path + std::string(location);
}

}  // namespace

// [SECTION] A transfer

struct PlainHttpClient::Io {
    asio::io_context context;
};

// One request, from its name lookup to its reply, redirects included. Handlers hold it while they are pending.
struct PlainHttpClient::Transfer {
    explicit Transfer(asio::io_context& io) : resolver(io), stream(std::in_place, io) {}

    HttpRequestId id = 0;
    HttpRequest request;
    Owner owner;
    HttpCallbacks callbacks;
    // The gate shared with every callback queued for this request; closing it silences those
    // already waiting on the loop.
    std::shared_ptr<bool> open = std::make_shared<bool>(true);
    std::string traceUrl;
    Url url;
    int redirectsLeft = 0;
    Seconds startedAt = 0;  // loop time
    // `connectBy` is set anew for each redirect, while `endBy` is set once in `send` and spans
    // them all.
    Seconds connectBy = 0, endBy = 0;
    bool connected = false;

    tcp::resolver resolver;
    std::optional<beast::tcp_stream> stream;  // made anew for each address a redirect leads to
    beast::flat_buffer buffer;
    // The asynchronous write and reads keep references to the message, buffer and parser, so these
    // must live in the transfer and not in a function.
    http::request<http::vector_body<std::uint8_t>> message;
    std::optional<http::response_parser<http::vector_body<std::uint8_t>>> parser;
    // The last progress numbers delivered, kept so that a read that changes neither reports
    // nothing.
    std::uint64_t reportedLoaded = 0;
    std::uint64_t reportedTotal = 0;

    // Makes pending operations complete with an error. Their handlers still run in a later poll,
    // so callers that are ending the request take it out of `transfers_` before the next one.
    void close() {
        resolver.cancel();
        beast::error_code ignored;
        stream->socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream->close();
    }
};

// [SECTION] Sending

PlainHttpClient::PlainHttpClient(Loop& loop) : PlainHttpClient(loop, Options{}) {}

PlainHttpClient::PlainHttpClient(Loop& loop, Options options)
    : loop_(loop), options_(std::move(options)), io_(std::make_unique<Io>()), deliveries_(loop) {
    // The network only advances when the loop calls this poller, which keeps handlers on the
    // loop's thread and the maps free of locks.
    poller_ = loop_.addPoller([this] { return pump(); });
}

PlainHttpClient::~PlainHttpClient() {
    // Goes first, so that `pump` cannot run on a client that is half taken down.
    poller_.disconnect();
    deliveries_.closeAll();
    for (auto& [id, t] : transfers_) {
        *t->open = false;
        t->close();
    }
    // Sockets and resolvers belong to the io_context, so transfers that no handler holds are freed
    // while it still exists.
    transfers_.clear();
    // The io_context frees the handlers still pending, and with them the transfers they hold, before it goes.
    io_.reset();
}

// Answers at once with an id; even a refusal reaches `onFailure` through the loop and not from
// inside this call. When the owner is already gone, the id names no request and no callback will
// come.
HttpRequestId PlainHttpClient::send(HttpRequest request, Owner owner, HttpCallbacks callbacks) {
    const HttpRequestId id = nextId_++;
    const std::string traceUrl = redactedUrl(request.url);
    if (owner.expired()) {
        trace("request to " + traceUrl + " dropped: its owner is gone");
        return id;
    }
    auto t = std::make_shared<Transfer>(io_->context);
    t->id = id;
    t->owner = std::move(owner);
    t->callbacks = std::move(callbacks);
    t->traceUrl = traceUrl;
    t->startedAt = loop_.now();
    // The timeouts, redirect count and address are read from `request` before it is moved into the
    // transfer.
    t->endBy = t->startedAt + request.totalTimeout.value_or(options_.totalTimeout);
    t->redirectsLeft = request.maxRedirects;
    const auto url = parseWebUrl(request.fullUrl());
    t->request = std::move(request);
    transfers_.emplace(id, t);
    // This client speaks no TLS, so an https address is refused here; an https address met in a
    // redirect is treated in `arrived`.
    if (!url || url->scheme != "http") {
        const std::string why = !url ? "not an http(s) address: " : "not a plain http address: ";
        trace("request to " + traceUrl + " not sent: " + why + traceUrl);
        end(t, HttpFailure{HttpFailureKind::Refused, 0, why + traceUrl, {}});
        return id;
    }
    t->url = *url;
    start(t);
    return id;
}

// Whether `t` is still the transfer under its id. It is false once the request was cancelled,
// failed or ended, and a handler must then return without reporting anything.
bool PlainHttpClient::current(const TransferPtr& t) const {
    auto it = transfers_.find(t->id);
    return it != transfers_.end() && it->second == t;
}

// Looks up the host, connects and sends the request to `t->url`.
void PlainHttpClient::start(const TransferPtr& t) {
    t->connected = false;
    t->connectBy = loop_.now() + t->request.connectTimeout.value_or(options_.connectTimeout);
    const HttpRequest& r = t->request;
    auto& m = t->message;
    // Clears what the previous address left, such as the body and Content-Type of a POST that goes
    // on as a GET.
    m = {};
    m.version(11);
    m.method(r.method == HttpMethod::Post ? http::verb::post : http::verb::get);
    m.target(t->url.target);
    const std::string host = t->url.host.find(':') != std::string::npos ? "[" + t->url.host + "]" : t->url.host;
    m.set(http::field::host, t->url.explicitPort ? host + ":" + std::to_string(t->url.port) : host);
    m.set(http::field::user_agent, options_.userAgent);
    m.set(http::field::accept, "*/*");
    // Each request has a connection of its own, so a reply without a length can end where the
    // server closes.
    m.set(http::field::connection, "close");
    if (r.method == HttpMethod::Post) {
        m.set(http::field::content_type,
              r.contentType.empty() ? std::string("application/octet-stream") : r.contentType);
        m.body() = r.body;
    }
    // Set after the defaults, so a caller's header replaces the one of the same name, User-Agent
    // for instance.
    for (const auto& [name, value] : r.headers) m.set(name, value);
    // Derives Content-Length from the body, so it must follow the body and the headers.
    m.prepare_payload();

    // The captured `t` keeps the resolver and stream alive while the lookup is pending. The lookup
    // has no timer here; `pump` ends it once `connectBy` has passed.
    t->resolver.async_resolve(
        t->url.host, std::to_string(t->url.port),
        [this, t](const beast::error_code& ec, const tcp::resolver::results_type& found) {
            if (!current(t)) return;
            if (ec)
                return fail(t, HttpFailure{HttpFailureKind::Transport, 0, "cannot find the host: " + ec.message(), {}});
            // Connecting gets what the lookup left over: with a limit of 10 s and a lookup of 3 s,
            // 7 s remain.
            t->stream->expires_after(toDuration(std::max(0.0, t->connectBy - loop_.now())));
            t->stream->async_connect(found, [this, t](const beast::error_code& ec, const tcp::endpoint&) {
                if (!current(t)) return;
                if (ec == beast::error::timeout)
                    return fail(t, HttpFailure{HttpFailureKind::Timeout, 0, "the connection timed out", {}});
                if (ec)
                    return fail(t, HttpFailure{HttpFailureKind::Transport, 0, "cannot connect: " + ec.message(), {}});
                // From here `pump` no longer applies `connectBy`, only `endBy`.
                t->connected = true;
                // Replaces the connection deadline, which would otherwise go on running during the
                // write.
                t->stream->expires_after(toDuration(options_.stallTimeout));
                http::async_write(*t->stream, t->message, [this, t](const beast::error_code& ec, std::size_t) {
                    if (!current(t)) return;
                    if (ec == beast::error::timeout)
                        return fail(t, HttpFailure{HttpFailureKind::Timeout, 0, "the server stopped reading", {}});
                    if (ec)
                        return fail(t, HttpFailure{HttpFailureKind::Transport, 0, "cannot send: " + ec.message(), {}});
                    // A parser serves a single reply, so every redirect needs a new one.
                    t->parser.emplace();
                    t->parser->header_limit(kHeaderLimit);
                    t->parser->body_limit(options_.maxReplyBytes);
                    t->buffer.clear();
                    readNext(t);
                });
            });
        });
}

// [SECTION] Reading the reply

void PlainHttpClient::readNext(const TransferPtr& t) {
    // Each read that brings a byte starts the stall timer again.
    t->stream->expires_after(toDuration(options_.stallTimeout));
    // Reads one piece at a time instead of the whole reply, which lets progress be reported and
    // the stall timer be renewed in between.
    http::async_read_some(*t->stream, t->buffer, *t->parser, [this, t](const beast::error_code& ec, std::size_t) {
        if (!current(t)) return;
        if (ec == http::error::body_limit || ec == http::error::buffer_overflow)
            return fail(t, HttpFailure{HttpFailureKind::Transport,
                                       0,
                                       "the reply is larger than " + std::to_string(options_.maxReplyBytes) + " bytes",
                                       {}});
        if (ec == beast::error::timeout)
            return fail(t, HttpFailure{HttpFailureKind::Timeout,
                                       0,
                                       "no byte came for " + std::to_string(std::lround(options_.stallTimeout)) + " s",
                                       {}});
        // A connection closed before the announced length was reached also ends here.
        if (ec) return fail(t, HttpFailure{HttpFailureKind::Transport, 0, "the reply broke off: " + ec.message(), {}});
        if (t->parser->is_header_done()) {
            const std::uint64_t loaded = t->parser->get().body().size();
            // 0 stands for an unknown length, as in a chunked reply.
            const std::uint64_t total = t->parser->content_length().value_or(0);
            // The finished reply is left out, because `arrived` delivers the last progress
            // together with it.
            if ((loaded != t->reportedLoaded || total != t->reportedTotal) && t->callbacks.onProgress &&
                !t->parser->is_done()) {
                t->reportedLoaded = loaded;
                t->reportedTotal = total;
                deliveries_.deliver(t->open, t->owner, [onProgress = t->callbacks.onProgress, loaded, total] {
                    runHandler("http", onProgress, loaded, total);
                });
            }
        }
        if (t->parser->is_done()) return arrived(t);
        readNext(t);
    });
}

// Takes a complete reply and follows its redirect, hands it on, or ends the request with a reply
// or a failure.
void PlainHttpClient::arrived(const TransferPtr& t) {
    auto& res = t->parser->get();
    const int status = static_cast<int>(res.result_int());
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    // A redirect that is refused or has no Location falls through to the status check, so a 302
    // then ends as a Status failure with 302.
    if (redirect && t->request.redirects == Redirects::Follow && res.count(http::field::location)) {
        // Counts down on each redirect: with `maxRedirects` 2, the first two are followed and the
        // third finds 0 and fails.
        if (t->redirectsLeft-- <= 0)
            return fail(t, HttpFailure{HttpFailureKind::Transport,
                                       0,
                                       "more than " + std::to_string(t->request.maxRedirects) + " redirects",
                                       {}});
        const std::string location = resolveLocation(t->url, res[http::field::location]);
        const auto next = parseWebUrl(location);
        // An https target is followed only by handing the request to the caller, and only if the
        // caller gave a callback for it.
        const bool elsewhere = next && next->scheme == "https" && t->callbacks.onRedirectElsewhere;
        if (!next || (next->scheme != "http" && !elsewhere))
            return fail(t, HttpFailure{HttpFailureKind::Transport, 0, "a redirect to an address it cannot follow", {}});
        // As browsers do, a POST answered by 301, 302 or 303 goes on as a GET.
        if (status != 307 && status != 308 && t->request.method == HttpMethod::Post) {
            t->request.method = HttpMethod::Get;
            t->request.body.clear();
            t->request.form.clear();
        }
        if (elsewhere) return handOver(t, location);
        // The read that led here has completed, so no operation is pending on the stream being
        // replaced. The transfer keeps its id, gate and `endBy`.
        t->close();
        t->stream.emplace(io_->context);
        t->url = *next;
        return start(t);
    }
    HttpReply reply;
    reply.status = status;
    for (const auto& field : res) {
        std::string name(field.name_string());
        // Header names don't depend on case, so callers can look for "content-type" however the
        // server wrote it. Repeated headers stay separate entries.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        reply.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    // Moved out of the parser, so `res.body()` must not be used after this.
    reply.body = std::move(res.body());
    t->close();
    if (status < 200 || status > 299) {
        HttpFailure f{HttpFailureKind::Status, status, "HTTP status " + std::to_string(status), std::move(reply.body)};
        trace("request to " + t->traceUrl + " failed (Status): " + f.message);
        // `end` and not `fail`, as the connection is already closed and the failure traced.
        return end(t, std::move(f));
    }
    const std::uint64_t size = reply.body.size();
    // `readNext` skips the last piece: if it last reported 4096 of 5000 bytes, 5000 of 5000 is
    // still due before the reply.
    const bool progressMoved = size != t->reportedLoaded;
    auto callbacks = t->callbacks;
    auto open = t->open;
    const HttpRequestId id = t->id;
    // Registered as ended before leaving `transfers_`, so `cancel` and `inFlight` still find the
    // request while its callback waits.
    deliveries_.ended(id, open, t->owner);
    transfers_.erase(id);
    deliveries_.deliver(open, t->owner,
                        [open, reply = std::move(reply), callbacks = std::move(callbacks), progressMoved, size] {
                            *open = false;
                            if (progressMoved) runHandler("http", callbacks.onProgress, size, size);
                            runHandler("http", callbacks.onReply, reply);
                        });
}

// [SECTION] Pumping and ending

// Ends the request here and gives it, as it goes on to `location`, to the caller that asked for such redirects.
void PlainHttpClient::handOver(const TransferPtr& t, const std::string& location) {
    trace("request to " + t->traceUrl + " handed on: redirected to " + redactedUrl(location));
    t->close();
    HttpRequest next = std::move(t->request);
    next.url = location;
    next.query.clear();  // the location is the whole address
    // `arrived` has already counted this redirect, so the caller continues with what is left: of
    // 5, a handover at the second redirect passes on 3.
    next.maxRedirects = t->redirectsLeft;
    auto open = t->open;
    const HttpRequestId id = t->id;
    deliveries_.ended(id, open, t->owner);
    Owner owner = t->owner;
    auto onRedirectElsewhere = t->callbacks.onRedirectElsewhere;
    transfers_.erase(id);
    deliveries_.deliver(open, owner, [open, next = std::move(next), onRedirectElsewhere] {
        *open = false;
        // The gate is closed by now, so a `cancel` of the old id from inside the handler answers
        // false.
        runHandler("http", onRedirectElsewhere, next);
    });
}

// Ends a transfer whose connection may still be open: traces the reason, closes the connection,
// then queues the callback through `end`.
void PlainHttpClient::fail(const TransferPtr& t, HttpFailure failure) {
    trace("request to " + t->traceUrl + " failed (" + std::string(toString(failure.kind)) + "): " + failure.message);
    t->close();
    end(t, std::move(failure));
}

// Hands the request's failure to the loop; the transfer is done with.
void PlainHttpClient::end(const TransferPtr& t, HttpFailure failure) {
    auto open = t->open;
    const HttpRequestId id = t->id;
    deliveries_.ended(id, open, t->owner);
    auto onFailure = t->callbacks.onFailure;
    Owner owner = t->owner;
    transfers_.erase(id);
    deliveries_.deliver(open, owner, [open, failure = std::move(failure), onFailure = std::move(onFailure)] {
        *open = false;
        runHandler("http", onFailure, failure);
    });
}

// A request is either under way or waiting for its callback, so both places are tried. An unknown
// id, or one whose callback has run, answers false.
bool PlainHttpClient::cancel(HttpRequestId id) {
    if (auto it = transfers_.find(id); it != transfers_.end()) {
        const bool live = !it->second->owner.expired();
        drop(id);
        return live;
    }
    return deliveries_.cancel(id).value_or(false);
}

// Counts transfers under way and callbacks not yet run. An ended request has left `transfers_`, so
// it isn't counted twice.
std::size_t PlainHttpClient::inFlight() const {
    std::size_t n = 0;
    for (const auto& [id, t] : transfers_)
        if (!t->owner.expired()) ++n;
    return n + deliveries_.count();
}

void PlainHttpClient::drop(HttpRequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    // A copy, because erasing the entry may release the last other reference before `close` is
    // called.
    const TransferPtr t = it->second;
    *t->open = false;
    transfers_.erase(it);
    t->close();
}

// One turn of the client: sweeps ended requests, applies the deadlines, then runs the handlers
// that are ready. Deadlines come first, so a transfer past `endBy` times out even if its last
// bytes have just come in.
bool PlainHttpClient::pump() {
    deliveries_.prune();
    const Seconds now = loop_.now();
    // Collected first, because `drop` and `fail` erase from `transfers_` and would invalidate the
    // loop's iterator.
    std::vector<TransferPtr> late, orphaned;
    for (const auto& [id, t] : transfers_) {
        if (t->owner.expired())
            orphaned.push_back(t);
        else if (now >= t->endBy || (!t->connected && now >= t->connectBy))
            late.push_back(t);
    }
    // Requests whose owner is gone are aborted before they cost more.
    for (const TransferPtr& t : orphaned) {
        trace("request to " + t->traceUrl + " cancelled: its owner is gone");
        drop(t->id);
    }
    for (const TransferPtr& t : late)
        fail(t,
             HttpFailure{
                 HttpFailureKind::Timeout, 0, t->connected ? "the request timed out" : "the connection timed out", {}});
    // Runs what is ready without waiting. A context that runs out of work stops, and without the
    // restart later polls would run nothing.
    io_->context.poll();
    io_->context.restart();
    // Tells whether transfers are still under way; callbacks waiting in `deliveries_` don't count.
    return !transfers_.empty();
}

}  // namespace platform

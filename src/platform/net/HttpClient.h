#pragma once
// HTTP GET and POST for the app's web services and pictures.
//
// Promises of every implementation:
// - Callbacks run on the loop, never inside the call that sent the request.
// - A reply with a status outside 200-299 is a failure (kind Status), as is a transport error; each request ends in
//   exactly one of onReply or onFailure, unless it is cancelled.
// - A request whose owner is gone is cancelled and runs nothing more; so does `cancel`, and so does destroying the
//   client. An owner that is already gone when the request is made (a default-constructed one included) means the
//   request is dropped at once.
// - Query and form values are percent-encoded from their UTF-8 bytes (see Url.h).
// - Debug traces name the address without its query, and never show form values or bodies.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/core/Trace.h"
#include "platform/net/Url.h"

namespace platform {

using HttpRequestId = std::uint64_t;

enum class HttpMethod { Get, Post };
enum class Redirects { Follow, Refuse };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;  // as given, before the query pairs are added
    HttpPairs query;
    HttpPairs form;                  // a POST form, also encoded into `body`
    std::vector<std::uint8_t> body;  // what a POST sends
    std::string contentType;
    // Extra request headers ("Authorization", say). They may carry secrets: no trace ever shows them.
    HttpPairs headers;
    std::optional<Seconds> connectTimeout;  // the client's own when empty
    std::optional<Seconds> totalTimeout;
    Redirects redirects = Redirects::Follow;
    int maxRedirects = 5;  // how many a followed request may take; one more fails as a Transport error

    // `url` with the encoded query.
    std::string fullUrl() const { return withQuery(url, query); }
    std::string_view bodyText() const { return {reinterpret_cast<const char*>(body.data()), body.size()}; }
};

struct HttpReply {
    int status = 0;
    std::vector<std::uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, in arrival order

    std::string_view text() const { return {reinterpret_cast<const char*>(body.data()), body.size()}; }
    // The first header of that name (any case), or empty.
    std::optional<std::string_view> header(std::string_view name) const;
};

enum class HttpFailureKind {
    Refused,    // not sent: the address is not http(s) or is malformed
    Transport,  // no reply: refused connection, unknown host, reset, TLS failure, reply too large
    Timeout,    // the connect or total timeout ran out, or the server stopped sending
    Status,     // a reply with a status outside 200-299
    Malformed,  // a reply that its reader could not use (broken XML, say)
};
std::string_view toString(HttpFailureKind kind);

struct HttpFailure {
    HttpFailureKind kind = HttpFailureKind::Transport;
    int status = 0;  // the HTTP status for kind Status (and Malformed), else 0
    std::string message;
    std::vector<std::uint8_t> body;  // what came with an error status
};

struct HttpCallbacks {
    std::function<void(const HttpReply&)> onReply;
    std::function<void(const HttpFailure&)> onFailure;
    // Bytes of the reply body received so far, and the total (0 while unknown).
    std::function<void(std::uint64_t loaded, std::uint64_t total)> onProgress;
    // Set by a client that hands requests on to others (SchemeHttpClient): a redirect to an address the sending
    // client does not speak (https, for the plain client) ends the request here, as it goes on (its new address,
    // its method and body as the redirect leaves them, the redirects it has left), in place of a failure.
    std::function<void(const HttpRequest& next)> onRedirectElsewhere{};  // callers that send leave it out
};

class HttpClient {
public:
    static constexpr std::string_view kFormType = "application/x-www-form-urlencoded";

    virtual ~HttpClient() = default;

    virtual HttpRequestId send(HttpRequest request, Owner owner, HttpCallbacks callbacks) = 0;
    // Answers whether the request was still pending; after it, nothing of the request runs.
    virtual bool cancel(HttpRequestId id) = 0;
    // Requests sent and not yet ended, delivered or cancelled.
    virtual std::size_t inFlight() const = 0;

    HttpRequestId get(std::string url, HttpPairs query, Owner owner, HttpCallbacks callbacks);
    HttpRequestId post(std::string url, HttpPairs form, Owner owner, HttpCallbacks callbacks);
    HttpRequestId post(std::string url, std::vector<std::uint8_t> body, std::string contentType, Owner owner,
                       HttpCallbacks callbacks);
};

// Runs a caller's callback at the loop's boundary: an exception that escapes it is traced, never thrown into the loop.
template <typename Fn, typename... Args>
void runHandler(std::string_view area, const Fn& fn, Args&&... args) {
    if (!fn) return;
    try {
        fn(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        debugTrace(area, std::string("a handler threw: ") + e.what());
    } catch (...) {
        debugTrace(area, "a handler threw");
    }
}

}  // namespace platform

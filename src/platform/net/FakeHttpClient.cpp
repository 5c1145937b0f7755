/*
 * Answers HTTP requests from a table of canned responses without touching a network. `send`
 * records the request, settles its outcome against the routes at once, and queues one delayed call
 * on the loop to deliver it. Until then the request sits in `pending_`, where `cancel` and
 * `inFlight` find it. The queued call, `cancel` and the destructor share an `open` flag per
 * request, and whoever clears it first decides whether callbacks run.
 */
#include "platform/net/FakeHttpClient.h"

namespace platform {

FakeHttpClient::Response FakeHttpClient::Response::text(std::string_view body, int status) {
    Response r;
    r.status = status;
    r.body.assign(body.begin(), body.end());
    return r;
}

FakeHttpClient::Response FakeHttpClient::Response::bytes(std::vector<std::uint8_t> body, int status) {
    Response r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

FakeHttpClient::Response FakeHttpClient::Response::fail(HttpFailureKind kind, std::string message) {
    Response r;
    // Replaces the default 200, because `send` copies this status into the failure it delivers.
    r.status = 0;
    r.failure = kind;
    r.message = std::move(message);
    return r;
}

FakeHttpClient::FakeHttpClient(Loop& loop, Seconds defaultTimeout) : loop_(loop), defaultTimeout_(defaultTimeout) {}

FakeHttpClient::~FakeHttpClient() {
    // The deliveries still queued on the loop check this before they touch the client.
    for (auto& [id, p] : pending_) *p.open = false;
}

void FakeHttpClient::route(HttpMethod method, std::string url, Response response, Match match) {
    routes_.push_back(Route{method, std::move(url), std::move(response), match});
}

std::vector<FakeHttpClient::Recorded> FakeHttpClient::requestsTo(std::string_view prefix) const {
    std::vector<Recorded> out;
    for (const auto& r : requests_)
        if (r.request.fullUrl().starts_with(prefix)) out.push_back(r);
    return out;
}

// Scans the whole table, keeping the best match so far, and answers null when nothing matches. The
// pointer leads into `routes_`, so it holds only until the table changes.
const FakeHttpClient::Route* FakeHttpClient::findRoute(const HttpRequest& request) const {
    const std::string full = request.fullUrl();
    const Route* best = nullptr;
    for (const auto& route : routes_) {
        if (route.method != request.method) continue;
        if (route.match == Match::Exact) {
            if (route.url != request.url && route.url != full) continue;
            best = &route;  // a later exact route replaces an earlier one
        } else {
            if (!full.starts_with(route.url)) continue;
            if (best && best->match == Match::Exact) continue;
            // The strict comparison lets a later prefix of equal length take over. With prefixes
            // of 20 and then 12 characters that both match, the one of 20 stays.
            if (best && best->url.size() > route.url.size()) continue;
            best = &route;
        }
    }
    return best;
}

HttpRequestId FakeHttpClient::send(HttpRequest request, Owner owner, HttpCallbacks callbacks) {
    // Deliveries whose owner went away were dropped by the loop; forget them.
    std::erase_if(pending_, [](const auto& entry) { return entry.second.owner.expired(); });
    // The id is used up and the request recorded before the owner is checked, so a dropped request
    // still shows in `requests()`.
    const HttpRequestId id = nextId_++;
    requests_.push_back(Recorded{id, request, loop_.now()});
    if (owner.expired()) {
        debugTrace("http", "request to " + redactedUrl(request.url) + " dropped: its owner is gone");
        return id;
    }

    // Work out now what the request will end in, so that changing the routes later does not change it.
    Seconds delay = 0;
    std::optional<HttpFailure> failure;
    HttpReply reply;
    // Only the total timeout counts here; the request's `connectTimeout` is not consulted.
    const Seconds timeout = request.totalTimeout.value_or(defaultTimeout_);
    // Refused and unrouted requests keep a delay of 0, yet still fail through the loop like the
    // others.
    if (!parseWebUrl(request.url)) {
        failure = HttpFailure{HttpFailureKind::Refused, 0, "not an http(s) address: " + redactedUrl(request.url), {}};
    } else if (const Route* route = findRoute(request); !route) {
        failure = HttpFailure{
            HttpFailureKind::Transport, 0, "connection refused (no route for " + redactedUrl(request.url) + ")", {}};
    } else {
        const Response& r = route->response;
        delay = r.delay;
        // The timeout is tested before the canned failure and the status, so it hides both. With a
        // timeout of 30, a delay of 30 still delivers its response, while 31 becomes a Timeout at
        // 30.
        if (delay > timeout) {
            delay = timeout;
            failure = HttpFailure{HttpFailureKind::Timeout, 0, "timed out", {}};
        } else if (r.failure) {
            failure = HttpFailure{*r.failure, r.status, r.message, {}};
        } else if (r.status < 200 || r.status > 299) {
            failure = HttpFailure{HttpFailureKind::Status, r.status, "HTTP status " + std::to_string(r.status), r.body};
        } else {
            reply = HttpReply{r.status, r.body, r.headers};
        }
    }

    // Shared with the queued call, so the flag outlives the client and can be read when `this` no
    // longer can.
    auto open = std::make_shared<bool>(true);
    const CallId call = loop_.callLater(
        owner, delay, [this, id, open, failure, reply = std::move(reply), callbacks = std::move(callbacks)] {
            if (!*open) return;
            *open = false;
            // The entry goes before any handler runs, so a handler sees the request as ended:
            // `cancel` on its id answers false and `inFlight` leaves it out. Nothing below uses
            // the client's members.
            pending_.erase(id);
            if (failure) {
                runHandler("http", callbacks.onFailure, *failure);
            } else {
                // Progress is reported once, just before the reply and already complete: a body of
                // 5 bytes gives 5 of 5.
                const auto size = static_cast<std::uint64_t>(reply.body.size());
                runHandler("http", callbacks.onProgress, size, size);
                runHandler("http", callbacks.onReply, reply);
            }
        });
    // Added after `callLater`, which relies on the loop not running the call inside it; otherwise
    // the erase would come first and this entry would linger.
    pending_.emplace(id, Pending{call, open, std::move(owner)});
    return id;
}

bool FakeHttpClient::cancel(HttpRequestId id) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return false;
    // Worked out before the flag is cleared. A request whose owner has gone answers false, but its
    // entry is still removed.
    const bool live = *it->second.open && !it->second.owner.expired();
    *it->second.open = false;
    loop_.cancel(it->second.call);
    pending_.erase(it);
    return live;
}

// Entries with an expired owner are skipped, since they stay in the map until the next `send` or a
// `cancel` removes them.
std::size_t FakeHttpClient::inFlight() const {
    std::size_t n = 0;
    for (const auto& [id, p] : pending_)
        if (*p.open && !p.owner.expired()) ++n;
    return n;
}

}  // namespace platform

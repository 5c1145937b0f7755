#pragma once
// The HTTP test double: a table of canned replies, delivered on the loop after a delay of virtual time, and a record
// of every request (method, address, query, form, body) for the test to read.
//
// Routes match the address given to get/post: an exact route by the whole address (with or without the query), a
// prefix route by the start of the address with its query. Exact routes win over prefix routes, longer prefixes over
// shorter, and among equals the route added last. A request no route matches fails as a refused connection would
// (kind Transport) and is recorded like any other. A delay longer than the request's total timeout gives a Timeout
// failure when the timeout runs out.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"

namespace platform {

class FakeHttpClient : public HttpClient {
public:
    enum class Match { Exact, Prefix };

    struct Response {
        int status = 200;
        std::vector<std::uint8_t> body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<HttpFailureKind> failure;  // set: the request fails this way instead
        std::string message;
        Seconds delay = 0;

        static Response text(std::string_view body, int status = 200);
        static Response bytes(std::vector<std::uint8_t> body, int status = 200);
        static Response fail(HttpFailureKind kind, std::string message = "canned failure");
        Response after(Seconds seconds) && {
            delay = seconds;
            return std::move(*this);
        }
    };

    struct Recorded {
        HttpRequestId id = 0;
        HttpRequest request;
        Seconds at = 0;  // loop time when it was sent
    };

    explicit FakeHttpClient(Loop& loop, Seconds defaultTimeout = 30);
    FakeHttpClient(const FakeHttpClient&) = delete;
    FakeHttpClient& operator=(const FakeHttpClient&) = delete;
    ~FakeHttpClient() override;

    void route(HttpMethod method, std::string url, Response response, Match match = Match::Exact);
    void clearRoutes() { routes_.clear(); }

    const std::vector<Recorded>& requests() const { return requests_; }
    // The requests whose address (with its query) starts with `prefix`, in the order sent.
    std::vector<Recorded> requestsTo(std::string_view prefix) const;
    const Recorded* last() const { return requests_.empty() ? nullptr : &requests_.back(); }
    void clearRequests() { requests_.clear(); }

    HttpRequestId send(HttpRequest request, Owner owner, HttpCallbacks callbacks) override;
    bool cancel(HttpRequestId id) override;
    std::size_t inFlight() const override;

private:
    struct Route {
        HttpMethod method;
        std::string url;
        Response response;
        Match match;
    };
    struct Pending {
        CallId call = 0;
        std::shared_ptr<bool> open;
        Owner owner;
    };
    const Route* findRoute(const HttpRequest& request) const;

    Loop& loop_;
    Seconds defaultTimeout_;
    std::vector<Route> routes_;
    std::vector<Recorded> requests_;
    std::map<HttpRequestId, Pending> pending_;
    HttpRequestId nextId_ = 1;
};

}  // namespace platform

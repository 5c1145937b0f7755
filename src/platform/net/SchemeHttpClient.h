#pragma once
// Sends plain http requests through one client and every other address (https) through another, each client made
// at its first request: the app's own services speak plain http on this machine, and the libcurl client behind
// https costs megabytes that a player who never meets an https address should not pay.
//
// Request ids are this client's own, so that the two clients' ids never meet. A plain request that a redirect sends
// to https goes on through the other client under the same id, with the redirects it has left.

#include <functional>
#include <map>
#include <memory>

#include "platform/net/HttpClient.h"

namespace platform {

class SchemeHttpClient : public HttpClient {
public:
    using Make = std::function<std::unique_ptr<HttpClient>()>;
    SchemeHttpClient(Make plain, Make secure);

    HttpRequestId send(HttpRequest request, Owner owner, HttpCallbacks callbacks) override;
    bool cancel(HttpRequestId id) override;
    std::size_t inFlight() const override;

    // Whether each client has been made yet.
    bool madePlain() const { return plain_.client != nullptr; }
    bool madeSecure() const { return secure_.client != nullptr; }

private:
    struct Side {
        Make make;
        std::unique_ptr<HttpClient> client;
    };
    struct Sent {
        HttpClient* client;
        HttpRequestId id;
        Owner owner;
    };

    // Sends `request` through the client of its scheme, as request `id` of this client.
    void route(HttpRequestId id, HttpRequest request, Owner owner, std::shared_ptr<const HttpCallbacks> callbacks);

    Side plain_, secure_;
    std::map<HttpRequestId, Sent> sent_;  // until the request ends, is cancelled or loses its owner
    HttpRequestId nextId_ = 1;
};

}  // namespace platform

#include "platform/net/SchemeHttpClient.h"

namespace platform {

SchemeHttpClient::SchemeHttpClient(Make plain, Make secure)
    : plain_{std::move(plain), {}}, secure_{std::move(secure), {}} {}

HttpRequestId SchemeHttpClient::send(HttpRequest request, Owner owner, HttpCallbacks callbacks) {
    std::erase_if(sent_, [](const auto& entry) { return entry.second.owner.expired(); });
    const HttpRequestId id = nextId_++;
    route(id, std::move(request), std::move(owner), std::make_shared<const HttpCallbacks>(std::move(callbacks)));
    return id;
}

void SchemeHttpClient::route(HttpRequestId id, HttpRequest request, Owner owner,
                             std::shared_ptr<const HttpCallbacks> callbacks) {
    const auto url = parseWebUrl(request.url);
    // Anything that is not plain http, a malformed address included, goes to the secure side, which refuses what
    // it cannot send.
    Side& side = url && url->scheme == "http" ? plain_ : secure_;
    if (!side.client) side.client = side.make();
    // The entry goes when the request ends; the callbacks run on the loop, never inside send.
    auto forget = [this, id] { sent_.erase(id); };
    HttpCallbacks wrapped;
    wrapped.onProgress = callbacks->onProgress;
    wrapped.onReply = [forget, callbacks](const HttpReply& reply) {
        forget();
        if (callbacks->onReply) callbacks->onReply(reply);
    };
    wrapped.onFailure = [forget, callbacks](const HttpFailure& failure) {
        forget();
        if (callbacks->onFailure) callbacks->onFailure(failure);
    };
    // A plain address that redirects to https goes on through the secure side, under the same id.
    if (&side == &plain_)
        wrapped.onRedirectElsewhere = [this, id, owner, callbacks](const HttpRequest& next) {
            route(id, next, owner, callbacks);
        };
    const HttpRequestId inner = side.client->send(std::move(request), owner, std::move(wrapped));
    if (!owner.expired()) sent_.insert_or_assign(id, Sent{side.client.get(), inner, std::move(owner)});
}

bool SchemeHttpClient::cancel(HttpRequestId id) {
    const auto it = sent_.find(id);
    if (it == sent_.end()) return false;
    const Sent s = it->second;
    sent_.erase(it);
    return s.client->cancel(s.id);
}

std::size_t SchemeHttpClient::inFlight() const {
    return (plain_.client ? plain_.client->inFlight() : 0) + (secure_.client ? secure_.client->inFlight() : 0);
}

}  // namespace platform

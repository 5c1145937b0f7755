#include "platform/net/SchemeHttpClient.h"

namespace platform {

SchemeHttpClient::SchemeHttpClient(Make plain, Make secure)
    : plain_{std::move(plain), {}}, secure_{std::move(secure), {}} {}

HttpRequestId SchemeHttpClient::send(HttpRequest request, Owner owner, HttpCallbacks callbacks) {
    std::erase_if(sent_, [](const auto& entry) { return entry.second.owner.expired(); });
    const HttpRequestId id = nextId_++;
    const auto url = parseWebUrl(request.url);
    // Anything that is not plain http, a malformed address included, goes to the secure side, which refuses what
    // it cannot send.
    Side& side = url && url->scheme == "http" ? plain_ : secure_;
    if (!side.client) side.client = side.make();
    // The entry goes when the request ends; the callbacks run on the loop, never inside send.
    auto forget = [this, id] { sent_.erase(id); };
    HttpCallbacks wrapped;
    wrapped.onProgress = std::move(callbacks.onProgress);
    wrapped.onReply = [forget, onReply = std::move(callbacks.onReply)](const HttpReply& reply) {
        forget();
        if (onReply) onReply(reply);
    };
    wrapped.onFailure = [forget, onFailure = std::move(callbacks.onFailure)](const HttpFailure& failure) {
        forget();
        if (onFailure) onFailure(failure);
    };
    const HttpRequestId inner = side.client->send(std::move(request), owner, std::move(wrapped));
    if (!owner.expired()) sent_.emplace(id, Sent{side.client.get(), inner, std::move(owner)});
    return id;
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

#pragma once
// The HTTP client of the app: libcurl's multi interface, pumped once per loop turn, never blocking the loop.
//
// While transfers are in flight its poll answers busy, so the loop comes back to it within a few milliseconds.
// Replies are handed to their callbacks as delayed calls of the loop, owned by the request's owner. Only http and
// https are spoken, redirects included (at most five, unless the request refuses them). Replies larger than
// `maxReplyBytes` fail as Transport errors.
//
// A server that accepts and then says nothing, or stops in the middle, fails as a Timeout once no byte has come for
// `stallTimeout`; a slow server whose bytes keep coming goes on, up to the total timeout.

#include <map>
#include <memory>

#include "platform/core/Signal.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpDeliveries.h"

namespace platform {

class CurlHttpClient : public HttpClient {
public:
    struct Options {
        Seconds connectTimeout = 5;
        Seconds stallTimeout = 5;  // whole seconds, at least 1
        Seconds totalTimeout = 30;
        std::size_t maxReplyBytes = std::size_t(16) << 20;
        std::string userAgent = "orvanta";
    };

    explicit CurlHttpClient(Loop& loop);
    CurlHttpClient(Loop& loop, Options options);
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;
    ~CurlHttpClient() override;

    HttpRequestId send(HttpRequest request, Owner owner, HttpCallbacks callbacks) override;
    bool cancel(HttpRequestId id) override;
    std::size_t inFlight() const override;

private:
    struct Transfer;
    // One turn of the transfers: answers whether any is still in flight.
    bool pump();
    void finish(Transfer& transfer, int curlCode);
    void drop(std::map<HttpRequestId, std::unique_ptr<Transfer>>::iterator it);

    Loop& loop_;
    Options options_;
    void* multi_ = nullptr;  // CURLM*
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
    HttpDeliveries deliveries_;
    HttpRequestId nextId_ = 1;
    Connection poller_;
};

}  // namespace platform

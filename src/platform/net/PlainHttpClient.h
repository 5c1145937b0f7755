#pragma once
// An HTTP/1.1 client for plain http addresses, on Boost.Beast: the app's own web services (the local server that
// the app starts, by default) need nothing more, and it costs none of the megabytes that libcurl and the TLS,
// Kerberos and LDAP libraries behind it map and touch.
//
// The sockets live on an io_context of their own that the loop polls once per turn, so nothing blocks; while
// requests are in flight its poll answers busy. It keeps CurlHttpClient's promises: replies reach their callbacks as
// delayed calls of the loop owned by the request's owner; redirects are followed (at most `maxRedirects`, unless the
// request refuses them); one to an https address goes to `onRedirectElsewhere` when the caller set it, and fails
// otherwise; a reply larger than `maxReplyBytes` fails as a Transport error; a server that stops sending fails
// as a Timeout once no byte has come for `stallTimeout`, and every request ends within its total timeout. An https
// address is refused (kind Refused): send those to the libcurl client.

#include <map>
#include <memory>

#include "platform/core/Signal.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpDeliveries.h"

namespace platform {

class PlainHttpClient : public HttpClient {
public:
    using Options = CurlHttpClient::Options;

    explicit PlainHttpClient(Loop& loop);
    PlainHttpClient(Loop& loop, Options options);
    PlainHttpClient(const PlainHttpClient&) = delete;
    PlainHttpClient& operator=(const PlainHttpClient&) = delete;
    ~PlainHttpClient() override;

    HttpRequestId send(HttpRequest request, Owner owner, HttpCallbacks callbacks) override;
    bool cancel(HttpRequestId id) override;
    std::size_t inFlight() const override;

private:
    struct Io;
    struct Transfer;
    using TransferPtr = std::shared_ptr<Transfer>;

    // One turn of the sockets and the deadlines: answers whether any request is still in flight.
    bool pump();
    void start(const TransferPtr& t);
    void readNext(const TransferPtr& t);
    void arrived(const TransferPtr& t);
    void fail(const TransferPtr& t, HttpFailure failure);
    void handOver(const TransferPtr& t, const std::string& location);
    void end(const TransferPtr& t, HttpFailure failure);
    void drop(HttpRequestId id);
    bool current(const TransferPtr& t) const;

    Loop& loop_;
    Options options_;
    // Declared before the transfers, so that it goes after them: every socket must be gone before its io_context.
    std::unique_ptr<Io> io_;
    std::map<HttpRequestId, TransferPtr> transfers_;
    HttpDeliveries deliveries_;
    HttpRequestId nextId_ = 1;
    Connection poller_;
};

}  // namespace platform

// The scheme router: plain http to one client, https to the other, each made at its first request, with ids that
// never meet.

#include "platform/net/SchemeHttpClient.h"

#include <gtest/gtest.h>

#include "platform/core/Signal.h"
#include "platform/net/FakeHttpClient.h"
#include "platform/net/HttpOutcome.h"

namespace {

using namespace platform;

class SchemeHttpClientTest : public testing::Test {
protected:
    // The two lambdas hold only this, so nothing is made here: the client calls them later, when
    // plain and secure already have their null values and make can overwrite them.
    SchemeHttpClientTest() : client([this] { return make(plain); }, [this] { return make(secure); }) {}

    // Both fakes know both addresses, so a request sent to the wrong side would still get the
    // expected text; it is the requests() count on each fake that proves the routing. The caller
    // owns the result, and made is only a borrowed pointer to it.
    std::unique_ptr<HttpClient> make(FakeHttpClient*& made) {
        auto fake = std::make_unique<FakeHttpClient>(loop);
        fake->route(HttpMethod::Get, "http://a.example/x", FakeHttpClient::Response::text("plain").after(1));
        fake->route(HttpMethod::Get, "https://a.example/x", FakeHttpClient::Response::text("secure").after(1));
        made = fake.get();
        return fake;
    }

    // Declared before the client because the fakes are built on this loop: members are destroyed
    // in reverse order, so the client and its fakes go first.
    Loop loop{Loop::Clock::Virtual};
    FakeHttpClient* plain = nullptr;
    FakeHttpClient* secure = nullptr;
    SchemeHttpClient client;
    Lifetime owner;
};

TEST_F(SchemeHttpClientTest, EachSchemeReachesItsOwnClientMadeAtItsFirstRequest) {
    EXPECT_FALSE(client.madePlain());
    EXPECT_FALSE(client.madeSecure());
    testing_net::HttpOutcome a, b;
    client.get("http://a.example/x", {}, owner.token(), a.callbacks());
    EXPECT_TRUE(client.madePlain());
    EXPECT_FALSE(client.madeSecure()) << "no https request yet";
    client.get("https://a.example/x", {}, owner.token(), b.callbacks());
    loop.advance(2);
    EXPECT_EQ(a.reply.text(), "plain");
    EXPECT_EQ(b.reply.text(), "secure");
    EXPECT_EQ(plain->requests().size(), 1u);
    EXPECT_EQ(secure->requests().size(), 1u);
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(SchemeHttpClientTest, CancelReachesTheRightRequestThoughTheClientsGaveTheSameIds) {
    testing_net::HttpOutcome a, b;
    const auto first = client.get("http://a.example/x", {}, owner.token(), a.callbacks());
    const auto second = client.get("https://a.example/x", {}, owner.token(), b.callbacks());
    // Without equal inner ids the test would prove nothing, since a router that simply passed on
    // its clients' ids would pass it too.
    ASSERT_EQ(plain->last()->id, secure->last()->id) << "the fixture needs both clients to use one id";
    EXPECT_NE(first, second);
    EXPECT_TRUE(client.cancel(second));
    EXPECT_FALSE(client.cancel(second));
    loop.advance(2);
    EXPECT_EQ(a.replies, 1) << "the plain request with the same inner id still ends";
    EXPECT_FALSE(b.ended());
    EXPECT_FALSE(client.cancel(first)) << "it has ended";
}

TEST_F(SchemeHttpClientTest, AMalformedAddressIsRefusedByTheSecureSide) {
    testing_net::HttpOutcome out;
    // The text has no scheme to choose by, and it ends up with the secure client, which is made
    // for it and reports the failure through the usual callback.
    client.get("not an address", {}, owner.token(), out.callbacks());
    loop.advance(1);
    EXPECT_TRUE(client.madeSecure());
    EXPECT_EQ(out.failures, 1);
}

}  // namespace

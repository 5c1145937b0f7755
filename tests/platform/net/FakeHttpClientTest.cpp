/*
 * Checks an HTTP client that answers from routes registered in memory, so no network is involved.
 * A test registers routes, sends requests and then advances the loop's clock by hand; replies and
 * failures are delivered during those advances, which makes delays and timeouts exact and quick to
 * test. Requests are tied to an owner, and the tests also check that nothing runs once the owner
 * is gone, the request is cancelled or the client is destroyed. The rest covers the record of
 * requests, the choice between competing routes, and a handler that throws.
 */
#include "platform/net/FakeHttpClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/core/Signal.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpOutcome.h"

namespace {

using platform::FakeHttpClient;
using platform::HttpFailure;
using platform::HttpFailureKind;
using platform::HttpMethod;
using platform::HttpReply;
using Response = platform::FakeHttpClient::Response;

using Outcome = testing_net::HttpOutcome;

// The loop comes before the client because the client is built on it. Time starts at 0 and moves
// when a test calls advance.
class FakeHttpClientTest : public testing::Test {
protected:
    platform::Loop loop;
    FakeHttpClient http{loop};
    platform::Lifetime owner;
};

TEST_F(FakeHttpClientTest, RepliesArriveOnTheLoopAfterTheirDelay) {
    http.route(HttpMethod::Get, "http://web/orvanta/xml/gameSetting.xml", Response::text("<gameSetting/>").after(0.5));
    Outcome out;
    http.get("http://web/orvanta/xml/gameSetting.xml", {}, owner.token(), out.callbacks());
    EXPECT_EQ(out.ended(), 0) << "never inside get";
    // The request counts as in flight from the moment it is sent until its outcome has been
    // delivered.
    EXPECT_EQ(http.inFlight(), 1u);
    loop.advance(0.4);
    EXPECT_EQ(out.ended(), 0);
    // 0.4 + 0.1 reaches the delay of 0.5 exactly, so a reply is due at its time and not just after
    // it.
    loop.advance(0.1);
    ASSERT_EQ(out.replies, 1);
    EXPECT_EQ(out.reply.status, 200);
    EXPECT_EQ(out.reply.text(), "<gameSetting/>");
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(FakeHttpClientTest, RecordsEveryRequest) {
    // A route belongs to one method, so GET and POST need one each even for the same prefix.
    http.route(HttpMethod::Get, "http://web/", Response::text("ok"), FakeHttpClient::Match::Prefix);
    http.route(HttpMethod::Post, "http://web/", Response::text("ok"), FakeHttpClient::Match::Prefix);
    Outcome a, b, c;
    http.get("http://web/orvanta/webservice/invite.php", {{"sender", "1"}, {"reciever", "2"}, {"tableid", "7"}},
             owner.token(), a.callbacks());
    // Besides delivering the first reply, this moves the clock to 3, the time the two posts are
    // then recorded with.
    loop.advance(3);
    http.post("http://web/orvanta/webservice/get_player.php", {{"fid", "10"}, {"username", "El Saher"}}, owner.token(),
              b.callbacks());
    http.post("http://web/orvanta/players-share/upload.php?player=10", std::vector<std::uint8_t>{0xFF, 0xD8, 0},
              "image/jpeg", owner.token(), c.callbacks());

    // The posts have had no turn of the loop yet: requests are recorded when sent, not when
    // answered.
    ASSERT_EQ(http.requests().size(), 3u);
    const auto& get = http.requests()[0];
    EXPECT_EQ(get.request.method, HttpMethod::Get);
    // The pairs are appended after a '?' in the order given.
    EXPECT_EQ(get.request.fullUrl(), "http://web/orvanta/webservice/invite.php?sender=1&reciever=2&tableid=7");
    EXPECT_EQ(get.at, 0);
    const auto& form = http.requests()[1];
    EXPECT_EQ(form.request.method, HttpMethod::Post);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(form.request.form, (platform::HttpPairs{{"fid", "10"}, {"username", "El Saher"}}));
    // A space is escaped as %20 here, not as '+'.
    EXPECT_EQ(form.request.bodyText(), "fid=10&username=El%20Saher");
    EXPECT_EQ(form.request.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(form.at, 3);
    const auto& bytes = http.requests()[2];
    EXPECT_EQ(bytes.request.body, (std::vector<std::uint8_t>{0xFF, 0xD8, 0}));
    EXPECT_EQ(bytes.request.contentType, "image/jpeg");
    // The invite and get_player addresses lie under this prefix; the upload lies under
    // players-share and is left out.
    EXPECT_EQ(http.requestsTo("http://web/orvanta/webservice/").size(), 2u);
}

TEST_F(FakeHttpClientTest, ErrorStatusesAndTransportFailuresReachTheFailureHandler) {
    struct Case {
        const char* what;
        Response response;
        HttpFailureKind kind;
        int status;
    };
    // A 301 is reported as a Status failure and not followed. Where no HTTP answer was received
    // the status is 0.
    const Case cases[] = {
        {"404", Response::text("missing", 404), HttpFailureKind::Status, 404},
        {"500", Response::text("broken", 500), HttpFailureKind::Status, 500},
        {"301", Response::text("", 301), HttpFailureKind::Status, 301},
        {"refused", Response::fail(HttpFailureKind::Transport, "connection refused"), HttpFailureKind::Transport, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Routes outlive a request, so each case starts from an empty table.
        http.clearRoutes();
        http.route(HttpMethod::Get, "http://web/x", c.response);
        Outcome out;
        http.get("http://web/x", {}, owner.token(), out.callbacks());
        // Advancing by 0 runs what is already due without moving the clock; a response without a
        // delay is due at once.
        loop.advance(0);
        EXPECT_EQ(out.replies, 0);
        ASSERT_EQ(out.failures, 1);
        EXPECT_EQ(out.failure.kind, c.kind);
        EXPECT_EQ(out.failure.status, c.status);
    }
    Outcome unrouted;
    http.get("http://elsewhere/x", {}, owner.token(), unrouted.callbacks());
    loop.advance(0);
    ASSERT_EQ(unrouted.failures, 1) << "no route fails like a refused connection";
    EXPECT_EQ(unrouted.failure.kind, HttpFailureKind::Transport);
}

TEST_F(FakeHttpClientTest, AReplyAfterItsOwnerIsDestroyedRunsNothing) {
    http.route(HttpMethod::Get, "http://web/x", Response::text("late").after(1));
    auto screen = std::make_shared<int>(0);
    int ran = 0;
    platform::HttpCallbacks cb;
    cb.onReply = [&ran](const HttpReply&) { ++ran; };
    cb.onFailure = [&ran](const HttpFailure&) { ++ran; };
    http.get("http://web/x", {}, screen, cb);
    loop.advance(0.5);
    screen.reset();
    // The request leaves the count as soon as its owner is gone, without a turn of the loop.
    EXPECT_EQ(http.inFlight(), 0u);
    // The clock reaches 2.5, past the reply's time of 1, so a reply still queued would have run.
    loop.advance(2);
    EXPECT_EQ(ran, 0);

    // An owner that is already gone drops the request at once.
    http.get("http://web/x", {}, platform::Owner{}, cb);
    // Again longer than the route's delay of 1 second.
    loop.advance(2);
    EXPECT_EQ(ran, 0);
}

TEST_F(FakeHttpClientTest, ACancelledRequestRunsNothing) {
    http.route(HttpMethod::Get, "http://web/x", Response::text("x").after(1));
    Outcome out;
    const auto id = http.get("http://web/x", {}, owner.token(), out.callbacks());
    EXPECT_TRUE(http.cancel(id));
    EXPECT_FALSE(http.cancel(id));
    loop.advance(2);
    EXPECT_EQ(out.ended(), 0);
}

TEST_F(FakeHttpClientTest, ADestroyedClientRunsNothing) {
    // This client is separate so that it can be destroyed early while the loop lives on and still
    // reaches the time of the reply.
    auto client = std::make_unique<FakeHttpClient>(loop);
    client->route(HttpMethod::Get, "http://web/x", Response::text("x").after(1));
    Outcome out;
    client->get("http://web/x", {}, owner.token(), out.callbacks());
    client.reset();
    loop.advance(2);
    EXPECT_EQ(out.ended(), 0);
}

TEST_F(FakeHttpClientTest, ADelayPastTheTotalTimeoutIsATimeout) {
    http.route(HttpMethod::Get, "http://web/slow", Response::text("x").after(5));
    // The request is filled in by hand to set its own total timeout, which the get calls here do
    // not pass.
    platform::HttpRequest request;
    request.url = "http://web/slow";
    request.totalTimeout = 2;
    Outcome out;
    http.send(request, owner.token(), out.callbacks());
    // 1.9 is just short of the timeout of 2. The next step reaches 2.1, past the timeout but well
    // before the reply at 5, so the failure comes at the limit and not at the delay.
    loop.advance(1.9);
    EXPECT_EQ(out.ended(), 0);
    loop.advance(0.2);
    ASSERT_EQ(out.failures, 1);
    EXPECT_EQ(out.failure.kind, HttpFailureKind::Timeout);
}

TEST_F(FakeHttpClientTest, ExactRoutesWinThenLongerPrefixesThenLaterRoutes) {
    // The longer prefix is registered after the shorter one, and the two exact routes differ only
    // in their text, so each answer below names the rule that chose it.
    http.route(HttpMethod::Get, "http://web/", Response::text("short prefix"), FakeHttpClient::Match::Prefix);
    http.route(HttpMethod::Get, "http://web/orvanta/", Response::text("long prefix"), FakeHttpClient::Match::Prefix);
    http.route(HttpMethod::Get, "http://web/orvanta/a", Response::text("exact, first"));
    http.route(HttpMethod::Get, "http://web/orvanta/a", Response::text("exact, later"));
    http.route(HttpMethod::Post, "http://web/orvanta/b", Response::text("post only"));
    auto bodyOf = [&](std::string url, platform::HttpPairs query = {}) {
        Outcome out;
        http.get(std::move(url), std::move(query), owner.token(), out.callbacks());
        loop.advance(0);
        // The text is copied into a string because the outcome that holds the reply ends with this
        // call.
        return std::string(out.replies ? out.reply.text() : "failed");
    };
    EXPECT_EQ(bodyOf("http://web/orvanta/a"), "exact, later");
    EXPECT_EQ(bodyOf("http://web/orvanta/a", {{"q", "1"}}), "exact, later") << "exact routes ignore the query";
    // The exact route for this address is for POST, so the GET falls back to the longest matching
    // prefix.
    EXPECT_EQ(bodyOf("http://web/orvanta/b"), "long prefix") << "the method must match";
    EXPECT_EQ(bodyOf("http://web/other"), "short prefix");
}

TEST_F(FakeHttpClientTest, AHandlerThatThrowsDoesNotStopTheLoop) {
    http.route(HttpMethod::Get, "http://web/x", Response::text("x"));
    platform::HttpCallbacks cb;
    cb.onReply = [](const HttpReply&) { throw std::runtime_error("handler bug"); };
    // The capture has to be in place before the loop runs the handler.
    platform::TraceCapture traces;
    http.get("http://web/x", {}, owner.token(), cb);
    // The exception is caught on the way out of the handler and its text is traced, so the loop's
    // caller sees nothing of it.
    EXPECT_NO_THROW(loop.advance(0));
    EXPECT_TRUE(traces.contains("handler bug"));
}

}  // namespace

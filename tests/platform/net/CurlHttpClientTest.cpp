// Real round trips through libcurl against a server on 127.0.0.1, on a real-clock loop. No sleeping: the loop is
// turned until the awaited event, within a bound on the number of turns.

#include "platform/net/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/Signal.h"
#include "platform/net/HttpOutcome.h"
#include "platform/net/LocalHttpServer.h"
#include "platform/net/Xml.h"

namespace {

using platform::CurlHttpClient;
using platform::HttpFailure;
using platform::HttpFailureKind;
using platform::HttpPairs;
using platform::HttpReply;
using testing_net::LocalHttpServer;

// This bounds turns of the loop, not seconds, so the time it allows depends on how fast a turn
// returns. When it runs out, turnUntil gives false and a callback that never came fails the test
// instead of hanging it.
constexpr int kMaxTurns = 20'000'000;

using Outcome = testing_net::HttpOutcome;

// The pairs of "k=v&k=v", decoded: what the server understood.
HttpPairs decodePairs(std::string_view text) {
    // Pairs are appended as they come, so order and duplicates survive and the result can be
    // compared directly with the pairs that were sent.
    HttpPairs out;
    while (!text.empty()) {
        const auto amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        const auto eq = pair.find('=');
        // Only the first '=' splits, so "a=b=c" gives "a" and "b=c". A piece without '=' becomes a
        // key with an empty value: "a=1&b" gives {a, 1} and {b, ""}. Text that cannot be decoded
        // becomes "<bad>", which makes the comparison fail visibly.
        out.emplace_back(platform::percentDecode(pair.substr(0, eq)).value_or("<bad>"),
                         platform::percentDecode(eq == pair.npos ? "" : pair.substr(eq + 1)).value_or("<bad>"));
        // The last piece has to be handled apart: npos + 1 wraps to 0, so substr would return the
        // same text again and the loop would not end.
        text = amp == text.npos ? std::string_view() : text.substr(amp + 1);
    }
    return out;
}

// Members are built in the order declared and destroyed in reverse. The loop has to precede the
// client that is built on it, and the owner goes first at teardown, while client, loop and server
// still exist.
class CurlHttpClientTest : public testing::Test {
protected:
    // The condition is tested before each turn, so one that already holds costs no turn, and once
    // more at the end, so an event in the very last turn still counts.
    bool turnUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kMaxTurns && !done(); ++i) loop.runDue();
        return done();
    }
    // Sends one more request and waits for it, so that whatever was queued before it has had its turns.
    void settle() {
        Outcome marker;
        client.get(server.url("/echo?marker"), {}, owner.token(), marker.callbacks());
        ASSERT_TRUE(turnUntil([&] { return marker.ended(); }));
    }

    LocalHttpServer server;
    platform::Loop loop{platform::Loop::Clock::Real};
    CurlHttpClient client{loop};
    platform::Lifetime owner;
};

TEST_F(CurlHttpClientTest, GetWithAQueryMakesARealRoundTrip) {
    // The values hold what a query must escape: '&' and '=' inside a value, spaces, and text
    // outside ASCII. The last pair checks that an empty value is kept and not dropped.
    const HttpPairs query = {
        {"to", "player@example.org"}, {"subject", "Hi & bye = ok"}, {"message", "مرحبا بكم في اللعبة"}, {"empty", ""}};
    Outcome out;
    client.get(server.url("/echo"), query, owner.token(), out.callbacks());
    // The caller may rely on its handlers running from the loop, after get has returned.
    EXPECT_FALSE(out.ended()) << "never inside get";
    ASSERT_TRUE(turnUntil([&] { return out.ended(); }));
    ASSERT_EQ(out.replies, 1) << out.failure.message;
    EXPECT_EQ(out.reply.status, 200);
    EXPECT_EQ(out.reply.header("Content-Type"), "text/plain");
    const std::string target(out.reply.text());
    ASSERT_TRUE(target.starts_with("/echo?")) << target;
    // The echo answers with the request target, and 6 is the length of "/echo?". Comparing decoded
    // pairs leaves the client free in how it escapes them.
    EXPECT_EQ(decodePairs(target.substr(6)), query);
    // A raw space would end the target early in the HTTP request line.
    EXPECT_EQ(target.find(' '), std::string::npos);
}

TEST_F(CurlHttpClientTest, PostWithAFormMakesARealRoundTrip) {
    const HttpPairs form = {{"fid", "10"}, {"username", "لاعب & co"}, {"device_type", "android"}};
    Outcome out;
    client.post(server.url("/form"), form, owner.token(), out.callbacks());
    ASSERT_TRUE(turnUntil([&] { return out.ended(); }));
    ASSERT_EQ(out.replies, 1) << out.failure.message;
    const std::string text(out.reply.text());
    // The answer of /form is the content type it received, a newline, then the body as received.
    const auto newline = text.find('\n');
    EXPECT_EQ(text.substr(0, newline), "application/x-www-form-urlencoded");
    EXPECT_EQ(decodePairs(text.substr(newline + 1)), form);
}

TEST_F(CurlHttpClientTest, PostOfAnEmptyFormSendsAnEmptyBody) {
    Outcome out;
    client.post(server.url("/form"), HttpPairs{}, owner.token(), out.callbacks());
    ASSERT_TRUE(turnUntil([&] { return out.ended(); }));
    ASSERT_EQ(out.replies, 1) << out.failure.message;
    // Nothing follows the newline, yet the content type is still sent: an empty form remains a
    // form.
    EXPECT_EQ(out.reply.text(), "application/x-www-form-urlencoded\n");
}

TEST_F(CurlHttpClientTest, PostOfBytesKeepsEveryByte) {
    // The zero byte would cut the body short if it were handled as a C string, and the line feed
    // and carriage return would show any newline translation.
    std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0x00, 0x0A, 0x0D, 0xFF, 0xD9};
    jpeg.resize(5000, 0x42);  // larger than curl's threshold for "Expect: 100-continue"
    Outcome out;
    client.post(server.url("/form"), jpeg, "image/jpeg", owner.token(), out.callbacks());
    ASSERT_TRUE(turnUntil([&] { return out.ended(); }));
    ASSERT_EQ(out.replies, 1) << out.failure.message;
    // Building the string from iterators keeps the zero byte. The result is the 11 characters of
    // the first line followed by all 5000 bytes.
    const std::string expected = "image/jpeg\n" + std::string(jpeg.begin(), jpeg.end());
    EXPECT_EQ(out.reply.text(), expected);
}

TEST_F(CurlHttpClientTest, ErrorStatusesReachTheFailureHandler) {
    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        Outcome out;
        client.get(server.url("/status/" + std::to_string(status)), {}, owner.token(), out.callbacks());
        ASSERT_TRUE(turnUntil([&] { return out.ended(); }));
        EXPECT_EQ(out.replies, 0);
        ASSERT_EQ(out.failures, 1);
        EXPECT_EQ(out.failure.kind, HttpFailureKind::Status);
        EXPECT_EQ(out.failure.status, status);
        // The body of an error answer is handed over with the failure, so a caller can still read
        // what the server said.
        EXPECT_EQ(std::string(out.failure.body.begin(), out.failure.body.end()), "status body");
    }
}

TEST_F(CurlHttpClientTest, ARefusedConnectionReachesTheFailureHandler) {
    Outcome out;
    const std::string url = "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/x";
    client.get(url, {{"q", "1"}}, owner.token(), out.callbacks());
    ASSERT_TRUE(turnUntil([&] { return out.ended(); }));
    EXPECT_EQ(out.replies, 0);
    ASSERT_EQ(out.failures, 1);
    // No HTTP answer exists here, so the kind is Transport and not Status.
    EXPECT_EQ(out.failure.kind, HttpFailureKind::Transport);
    EXPECT_FALSE(out.failure.message.empty());
}

TEST_F(CurlHttpClientTest, AnAddressThatIsNotHttpIsRefusedOnTheLoop) {
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "not an address"}) {
        SCOPED_TRACE(url);
        Outcome out;
        client.get(url, {}, owner.token(), out.callbacks());
        // A refusal needs no network, but it still has to wait for the loop like any other
        // outcome.
        EXPECT_FALSE(out.ended()) << "never inside get";
        ASSERT_TRUE(turnUntil([&] { return out.ended(); }));
        EXPECT_EQ(out.failure.kind, HttpFailureKind::Refused);
    }
}

TEST_F(CurlHttpClientTest, AReplyLargerThanTheLimitFails) {
    CurlHttpClient::Options options;
    // The body of /big has 100000 bytes, a hundred times this limit.
    options.maxReplyBytes = 1000;
    CurlHttpClient small(loop, options);
    Outcome out;
    small.get(server.url("/big"), {}, owner.token(), out.callbacks());
    ASSERT_TRUE(turnUntil([&] { return out.ended(); }));
    ASSERT_EQ(out.failures, 1);
    EXPECT_EQ(out.failure.kind, HttpFailureKind::Transport);
    // Transport covers other faults too, so the message is what shows that the size was the cause.
    EXPECT_NE(out.failure.message.find("larger"), std::string::npos) << out.failure.message;
}

TEST_F(CurlHttpClientTest, ProgressEndsWithTheWholeBodyBeforeTheReply) {
    Outcome out;
    bool progressBeforeReply = false;
    auto cb = out.callbacks();
    // The original handler is kept and called from the replacement, otherwise the outcome would
    // not record the reply and the wait below would run to its bound.
    auto onReply = cb.onReply;
    cb.onReply = [&](const HttpReply& r) {
        progressBeforeReply = !out.progress.empty();
        onReply(r);
    };
    client.get(server.url("/big"), {}, owner.token(), cb);
    ASSERT_TRUE(turnUntil([&] { return out.ended(); }));
    ASSERT_EQ(out.replies, 1) << out.failure.message;
    EXPECT_EQ(out.reply.body.size(), 100000u);
    EXPECT_TRUE(progressBeforeReply);
    ASSERT_FALSE(out.progress.empty());
    // The first number of a progress pair is the count of bytes received, so the last report must
    // equal the body size.
    EXPECT_EQ(out.progress.back().first, 100000u);
}

TEST_F(CurlHttpClientTest, AReplyAfterItsOwnerIsDestroyedRunsNothing) {
    // Any shared object can serve as an owner; its value plays no part. The client may not keep it
    // alive, or the reset below would end nothing and the handlers would run.
    auto screen = std::make_shared<int>(0);
    int ran = 0;
    platform::HttpCallbacks cb;
    cb.onReply = [&ran](const HttpReply&) { ++ran; };
    cb.onFailure = [&ran](const HttpFailure&) { ++ran; };
    cb.onProgress = [&ran](std::uint64_t, std::uint64_t) { ++ran; };
    client.get(server.url("/held"), {}, screen, cb);
    // The server holds its answer until the owner has gone.
    ASSERT_TRUE(turnUntil([&] { return server.requestsHandled() >= 1; }));
    // The order matters: the request has reached the server, the owner goes, and only then may the
    // answer leave.
    screen.reset();
    server.releaseHeld();
    ASSERT_TRUE(turnUntil([&] { return client.inFlight() == 0; }));
    settle();
    EXPECT_EQ(ran, 0);
}

TEST_F(CurlHttpClientTest, ACancelledRequestRunsNothing) {
    Outcome out;
    const auto id = client.get(server.url("/echo?cancelled"), {}, owner.token(), out.callbacks());
    EXPECT_TRUE(client.cancel(id));
    // The first cancel forgets the id, so a second one finds nothing to cancel.
    EXPECT_FALSE(client.cancel(id));
    settle();
    EXPECT_FALSE(out.ended());
}

TEST_F(CurlHttpClientTest, DestroyingTheClientRunsNothing) {
    auto doomed = std::make_unique<CurlHttpClient>(loop);
    Outcome out;
    doomed->get(server.url("/echo?doomed"), {}, owner.token(), out.callbacks());
    doomed.reset();
    // The marker goes through the fixture's client on the same loop, giving turns to whatever the
    // destroyed client might have left there.
    settle();
    EXPECT_FALSE(out.ended());
}

TEST_F(CurlHttpClientTest, AMalformedXmlReplyIsAFailure) {
    int documents = 0;
    std::optional<HttpFailure> failure;
    // The transfer itself succeeds; expectXml turns a body that does not parse into a failure of
    // kind Malformed.
    client.get(server.url("/badxml"), {}, owner.token(),
               platform::expectXml([&](const platform::XmlDocument&) { ++documents; },
                                   [&](const HttpFailure& f) { failure = f; }));
    ASSERT_TRUE(turnUntil([&] { return failure.has_value() || documents > 0; }));
    EXPECT_EQ(documents, 0);
    EXPECT_EQ(failure->kind, HttpFailureKind::Malformed);

    client.get(server.url("/xml"), {}, owner.token(),
               platform::expectXml(
                   [&](const platform::XmlDocument& doc) {
                       ++documents;
                       EXPECT_STREQ(doc.root().attribute("version").value(), "4.5.0");
                   },
                   [&](const HttpFailure& f) { failure = f; }));
    // The failure of the first request is still stored, so this wait can look at the document
    // count alone.
    ASSERT_TRUE(turnUntil([&] { return documents > 0; }));
}

// [SECTION] Servers that stop talking

class StalledServerTest : public CurlHttpClientTest {
protected:
    static CurlHttpClient::Options tight() {
        CurlHttpClient::Options o;
        // libcurl samples the speed once a second, so one second would be too coarse to tell slow from stalled.
        o.stallTimeout = 2;
        return o;
    }
    // The base class is built first, so its loop is ready to be used here.
    CurlHttpClient tightClient{loop, tight()};
};

TEST_F(StalledServerTest, AServerThatAcceptsAndNeverAnswersFailsOnceNoByteHasComeForTheStallTimeout) {
    Outcome outcome;
    const platform::Seconds start = loop.now();
    tightClient.get(server.url("/held"), {}, owner.token(), outcome.callbacks());
    // The 10 seconds are a way out if the timeout does not work. ended() counts outcomes, hence
    // the comparison.
    ASSERT_TRUE(turnUntil([&] { return outcome.ended() > 0 || loop.now() - start > 10; }));
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.failure.kind, HttpFailureKind::Timeout);
    // The stall timeout is 2 seconds; 5 leaves room for the coarse sampling.
    EXPECT_LT(loop.now() - start, 5) << "far within the total timeout of " << tight().totalTimeout << " s";
    server.releaseHeld();
}

TEST_F(StalledServerTest, ASlowServerWhoseBytesKeepComingCompletes) {
    Outcome outcome;
    const platform::Seconds start = loop.now();
    tightClient.get(server.url("/drip"), {}, owner.token(), outcome.callbacks());
    ASSERT_TRUE(turnUntil([&] { return outcome.ended() > 0 || loop.now() - start > 10; }));
    ASSERT_EQ(outcome.replies, 1) << outcome.failure.message;
    EXPECT_EQ(outcome.reply.text(), "dripdrip");
    // Taking longer than 2 seconds and still completing shows that the limit applies to silence,
    // not to the whole transfer.
    EXPECT_GT(loop.now() - start, tight().stallTimeout) << "it took longer than the stall timeout";
}

}  // namespace

// Real round trips through both HTTP clients (libcurl's and the plain one) against a server on 127.0.0.1, on a
// real-clock loop, and the router's hand-over from plain http to https. No sleeping: the loop is turned until the
// awaited event, within a bound on the number of turns.

#include "platform/net/CurlHttpClient.h"
#include "platform/net/PlainHttpClient.h"
#include "platform/net/SchemeHttpClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/net/FakeHttpClient.h"
#include "platform/net/HttpOutcome.h"
#include "platform/net/LocalHttpServer.h"
#include "platform/net/Xml.h"
#include "support/WallClockWait.h"

namespace {

using platform::CurlHttpClient;
using platform::HttpFailure;
using platform::HttpFailureKind;
using platform::HttpPairs;
using platform::HttpReply;
using platform::PlainHttpClient;
using testing_net::LocalHttpServer;

using Outcome = testing_net::HttpOutcome;

// The pairs of "k=v&k=v", decoded: what the server understood.
HttpPairs decodePairs(std::string_view text) {
    // Kept in arrival order with duplicates, since the tests compare the whole list with the one
    // they sent.
    HttpPairs out;
    while (!text.empty()) {
        // Without another '&' this is npos, and substr then takes everything that remains.
        const auto amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        const auto eq = pair.find('=');
        // The key ends at the first '=' and the rest is the value, so "subject=a=b" gives
        // "subject" and "a=b". With no '=' the whole piece is the key and the value is empty.
        // "<bad>" marks text that does not decode, so a wrong escape shows up as a difference
        // instead of vanishing.
        out.emplace_back(platform::percentDecode(pair.substr(0, eq)).value_or("<bad>"),
                         platform::percentDecode(eq == pair.npos ? "" : pair.substr(eq + 1)).value_or("<bad>"));
        // An empty view ends the loop. Stepping past npos would wrap to position 0 and read the
        // same piece for ever. A trailing '&' also leaves an empty view, so it adds no pair.
        text = amp == text.npos ? std::string_view() : text.substr(amp + 1);
    }
    return out;
}

// The client type is the parameter, so both clients must offer the same constructor and calls.
// Because the base of a typed test depends on that parameter, the tests have to reach these
// members through this->.
template <typename Client>
class HttpClientRoundTrip : public testing::Test {
protected:
    bool turnUntil(const std::function<bool()>& done) {
        // The helper gets the condition to wait for and the step to repeat; the result tells
        // whether the condition was met, so callers assert on it.
        return support::turnUntilWall(done, [&] { loop.runDue(); });
    }
    // Sends one more request and waits for it, so that whatever was queued before it has had its turns.
    void settle() {
        // The marker has its own outcome, so waiting for it leaves the outcome under test
        // untouched. The function returns void because the ASSERT macros need that; a failed
        // assertion leaves settle and not the calling test.
        Outcome marker;
        client.get(server.url("/echo?marker"), {}, owner.token(), marker.callbacks());
        ASSERT_TRUE(turnUntil([&] { return marker.ended(); }));
    }

    // The order of these members matters. The client is built on the loop and must come after it.
    // Teardown runs backwards: the owner goes first, then the client, and the loop and server
    // outlast both.
    LocalHttpServer server;
    platform::Loop loop{platform::Loop::Clock::Real};
    Client client{loop};
    platform::Lifetime owner;
};

using Clients = testing::Types<CurlHttpClient, PlainHttpClient>;
// Each typed test of this suite is run once for every client in the list, so a behaviour checked
// here is a promise both clients must keep.
TYPED_TEST_SUITE(HttpClientRoundTrip, Clients);

TYPED_TEST(HttpClientRoundTrip, GetWithAQueryMakesARealRoundTrip) {
    // '&' and '=' inside a value would split the pair if sent unescaped, the Arabic text needs its
    // bytes escaped, and the empty value must arrive as a pair of its own.
    const HttpPairs query = {
        {"to", "player@example.org"}, {"subject", "Hi & bye = ok"}, {"message", "مرحبا بكم في اللعبة"}, {"empty", ""}};
    Outcome out;
    this->client.get(this->server.url("/echo"), query, this->owner.token(), out.callbacks());
    // The callbacks must come from a turn of the loop, so a caller can finish its own work after
    // get before anything runs.
    EXPECT_FALSE(out.ended()) << "never inside get";
    ASSERT_TRUE(this->turnUntil([&] { return out.ended(); }));
    // Checked before the reply is read; if the request failed, the message of the failure is
    // printed.
    ASSERT_EQ(out.replies, 1) << out.failure.message;
    EXPECT_EQ(out.reply.status, 200);
    EXPECT_EQ(out.reply.header("Content-Type"), "text/plain");
    const std::string target(out.reply.text());
    ASSERT_TRUE(target.starts_with("/echo?")) << target;
    // Dropping the 6 characters of "/echo?" leaves the query. It is compared after decoding, so
    // the two clients may escape differently as long as the meaning is the same.
    EXPECT_EQ(decodePairs(target.substr(6)), query);
    EXPECT_EQ(target.find(' '), std::string::npos);
}

TYPED_TEST(HttpClientRoundTrip, PostWithAFormMakesARealRoundTrip) {
    const HttpPairs form = {{"fid", "10"}, {"username", "لاعب & co"}, {"device_type", "android"}};
    Outcome out;
    this->client.post(this->server.url("/form"), form, this->owner.token(), out.callbacks());
    ASSERT_TRUE(this->turnUntil([&] { return out.ended(); }));
    ASSERT_EQ(out.replies, 1) << out.failure.message;
    // The server answers with the content type it saw on the first line and the body it saw after
    // it, so one reply checks both.
    const std::string text(out.reply.text());
    const auto newline = text.find('\n');
    EXPECT_EQ(text.substr(0, newline), "application/x-www-form-urlencoded");
    EXPECT_EQ(decodePairs(text.substr(newline + 1)), form);
}

TYPED_TEST(HttpClientRoundTrip, PostOfAnEmptyFormSendsAnEmptyBody) {
    Outcome out;
    this->client.post(this->server.url("/form"), HttpPairs{}, this->owner.token(), out.callbacks());
    ASSERT_TRUE(this->turnUntil([&] { return out.ended(); }));
    ASSERT_EQ(out.replies, 1) << out.failure.message;
    // The text ends at the newline: the body is empty but the form content type is still sent.
    EXPECT_EQ(out.reply.text(), "application/x-www-form-urlencoded\n");
}

TYPED_TEST(HttpClientRoundTrip, PostOfBytesKeepsEveryByte) {
    // The zero byte, line feed and carriage return are there to catch a body treated as text; the
    // zero would end a C string after two bytes.
    std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0x00, 0x0A, 0x0D, 0xFF, 0xD9};
    jpeg.resize(5000, 0x42);  // larger than curl's threshold for "Expect: 100-continue"
    Outcome out;
    this->client.post(this->server.url("/form"), jpeg, "image/jpeg", this->owner.token(), out.callbacks());
    ASSERT_TRUE(this->turnUntil([&] { return out.ended(); }));
    ASSERT_EQ(out.replies, 1) << out.failure.message;
    // The iterator pair copies the zero byte along with the rest, which building from a char
    // pointer would not.
    const std::string expected = "image/jpeg\n" + std::string(jpeg.begin(), jpeg.end());
    EXPECT_EQ(out.reply.text(), expected);
}

TYPED_TEST(HttpClientRoundTrip, ErrorStatusesReachTheFailureHandler) {
    // A complete answer with an error status goes to the failure handler alone, carrying the
    // status and the body, so callers need not check the status in their reply handler.
    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        Outcome out;
        this->client.get(this->server.url("/status/" + std::to_string(status)), {}, this->owner.token(),
                         out.callbacks());
        ASSERT_TRUE(this->turnUntil([&] { return out.ended(); }));
        EXPECT_EQ(out.replies, 0);
        ASSERT_EQ(out.failures, 1);
        EXPECT_EQ(out.failure.kind, HttpFailureKind::Status);
        EXPECT_EQ(out.failure.status, status);
        EXPECT_EQ(std::string(out.failure.body.begin(), out.failure.body.end()), "status body");
    }
}

TYPED_TEST(HttpClientRoundTrip, ARefusedConnectionReachesTheFailureHandler) {
    Outcome out;
    const std::string url = "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/x";
    this->client.get(url, {{"q", "1"}}, this->owner.token(), out.callbacks());
    ASSERT_TRUE(this->turnUntil([&] { return out.ended(); }));
    EXPECT_EQ(out.replies, 0);
    ASSERT_EQ(out.failures, 1);
    // Without an HTTP answer there is no status to report; the message is what describes the
    // fault.
    EXPECT_EQ(out.failure.kind, HttpFailureKind::Transport);
    EXPECT_FALSE(out.failure.message.empty());
}

TYPED_TEST(HttpClientRoundTrip, AnAddressThatIsNotHttpIsRefusedOnTheLoop) {
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "not an address"}) {
        SCOPED_TRACE(url);
        Outcome out;
        this->client.get(url, {}, this->owner.token(), out.callbacks());
        // Although the address can be judged without any network, the failure still waits for the
        // loop.
        EXPECT_FALSE(out.ended()) << "never inside get";
        ASSERT_TRUE(this->turnUntil([&] { return out.ended(); }));
        EXPECT_EQ(out.failure.kind, HttpFailureKind::Refused);
    }
}

TYPED_TEST(HttpClientRoundTrip, RedirectsAreFollowedUpToTheRequestsLimitUnlessRefused) {
    struct Case {
        const char* path;
        platform::Redirects redirects;
        int maxRedirects;
        HttpFailureKind failure;  // Status for none expected: checked by `ok`
        bool ok;
        int status;
    };
    // The number in the path is how many redirects the server makes before its final answer.
    // Exactly the limit is allowed: 5 within 5 succeeds, 6 within 5 fails. The second pair repeats
    // this with a limit of 2, showing that the limit comes from the request. Going over it is a
    // Transport failure with status 0, while a refused redirect is a Status failure that carries
    // the 302 itself.
    const Case cases[] = {
        {"/redirect/5", platform::Redirects::Follow, 5, HttpFailureKind::Status, true, 200},
        {"/redirect/6", platform::Redirects::Follow, 5, HttpFailureKind::Transport, false, 0},
        {"/redirect/2", platform::Redirects::Follow, 2, HttpFailureKind::Status, true, 200},
        {"/redirect/3", platform::Redirects::Follow, 2, HttpFailureKind::Transport, false, 0},
        {"/redirect/1", platform::Redirects::Refuse, 5, HttpFailureKind::Status, false, 302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.maxRedirects));
        platform::HttpRequest request;
        // The request is built by hand and sent with send, because the redirect settings are
        // fields of the request.
        request.url = this->server.url(c.path);
        request.redirects = c.redirects;
        request.maxRedirects = c.maxRedirects;
        Outcome out;
        this->client.send(request, this->owner.token(), out.callbacks());
        ASSERT_TRUE(this->turnUntil([&] { return out.ended(); }));
        if (c.ok) {
            ASSERT_EQ(out.replies, 1) << out.failure.message;
            EXPECT_EQ(out.reply.text(), "redirected");
            // A successful row is checked by its reply alone; the failure kind and the status are
            // compared for the failing rows.
            continue;
        }
        ASSERT_EQ(out.failures, 1);
        EXPECT_EQ(out.failure.kind, c.failure) << out.failure.message;
        EXPECT_EQ(out.failure.status, c.status);
    }
}

TYPED_TEST(HttpClientRoundTrip, APostAnsweredWithSeeOtherGoesOnAsAGet) {
    Outcome out;
    this->client.post(this->server.url("/see-other"), HttpPairs{{"a", "1"}}, this->owner.token(), out.callbacks());
    ASSERT_TRUE(this->turnUntil([&] { return out.ended(); }));
    ASSERT_EQ(out.replies, 1) << out.failure.message;
    // The text is the target of the second request. The form must not go along, since the method
    // has changed to GET.
    EXPECT_EQ(out.reply.text(), "/echo?after-post") << "the echo answers a GET only";
}

TYPED_TEST(HttpClientRoundTrip, AReplyLargerThanTheLimitFails) {
    // Each client has its own Options type, and typename is needed because it depends on the type
    // parameter.
    typename TypeParam::Options options;
    // The 100000 bytes of /big are far beyond this, so the transfer has to be given up and not
    // delivered cut short.
    options.maxReplyBytes = 1000;
    TypeParam small(this->loop, options);
    Outcome out;
    small.get(this->server.url("/big"), {}, this->owner.token(), out.callbacks());
    ASSERT_TRUE(this->turnUntil([&] { return out.ended(); }));
    ASSERT_EQ(out.failures, 1);
    EXPECT_EQ(out.failure.kind, HttpFailureKind::Transport);
    // The kind is shared with other faults of the transfer; the wording tells this one apart.
    EXPECT_NE(out.failure.message.find("larger"), std::string::npos) << out.failure.message;
}

TYPED_TEST(HttpClientRoundTrip, ProgressEndsWithTheWholeBodyBeforeTheReply) {
    Outcome out;
    bool progressBeforeReply = false;
    auto cb = out.callbacks();
    // Copied before it is replaced. The new handler notes whether progress has been seen and then
    // passes the reply on, so the outcome still records it and the wait can end.
    auto onReply = cb.onReply;
    cb.onReply = [&](const HttpReply& r) {
        progressBeforeReply = !out.progress.empty();
        onReply(r);
    };
    this->client.get(this->server.url("/big"), {}, this->owner.token(), cb);
    ASSERT_TRUE(this->turnUntil([&] { return out.ended(); }));
    ASSERT_EQ(out.replies, 1) << out.failure.message;
    EXPECT_EQ(out.reply.body.size(), 100000u);
    EXPECT_TRUE(progressBeforeReply);
    ASSERT_FALSE(out.progress.empty());
    // The last report must show the complete body; its first number is the bytes received so far.
    EXPECT_EQ(out.progress.back().first, 100000u);
}

TYPED_TEST(HttpClientRoundTrip, AReplyAfterItsOwnerIsDestroyedRunsNothing) {
    // The owner is an ordinary shared object. If the client held it strongly, the reset below
    // would not end it and the count would rise.
    auto screen = std::make_shared<int>(0);
    // All three handlers raise the same counter, so a single check covers reply, failure and
    // progress.
    int ran = 0;
    platform::HttpCallbacks cb;
    cb.onReply = [&ran](const HttpReply&) { ++ran; };
    cb.onFailure = [&ran](const HttpFailure&) { ++ran; };
    cb.onProgress = [&ran](std::uint64_t, std::uint64_t) { ++ran; };
    this->client.get(this->server.url("/held"), {}, screen, cb);
    // The this->server holds its answer until the this->owner has gone.
    ASSERT_TRUE(this->turnUntil([&] { return this->server.requestsHandled() >= 1; }));
    // At this point the server has the request and is holding the answer, so the owner goes while
    // the request is truly under way.
    screen.reset();
    this->server.releaseHeld();
    // The request must leave the count even though none of its handlers runs.
    ASSERT_TRUE(this->turnUntil([&] { return this->client.inFlight() == 0; }));
    this->settle();
    EXPECT_EQ(ran, 0);
}

TYPED_TEST(HttpClientRoundTrip, ACancelledRequestRunsNothing) {
    Outcome out;
    const auto id = this->client.get(this->server.url("/echo?cancelled"), {}, this->owner.token(), out.callbacks());
    EXPECT_TRUE(this->client.cancel(id));
    // The id is forgotten by the first cancel, so the second has nothing to act on and says so.
    EXPECT_FALSE(this->client.cancel(id));
    this->settle();
    EXPECT_FALSE(out.ended());
}

TYPED_TEST(HttpClientRoundTrip, DestroyingTheClientRunsNothing) {
    auto doomed = std::make_unique<TypeParam>(this->loop);
    Outcome out;
    doomed->get(this->server.url("/echo?doomed"), {}, this->owner.token(), out.callbacks());
    // The request is still under way here. Its outcome and owner both stay alive, so only the
    // client's end can keep the handlers from running.
    doomed.reset();
    // The fixture's client shares the loop with the destroyed one, so waiting for its marker also
    // gives turns to any work left behind.
    this->settle();
    EXPECT_FALSE(out.ended());
}

TYPED_TEST(HttpClientRoundTrip, AMalformedXmlReplyIsAFailure) {
    int documents = 0;
    std::optional<HttpFailure> failure;
    // The status is fine and the bytes arrive; it is the parse inside expectXml that fails, and
    // the failure handler gets kind Malformed in place of a document.
    this->client.get(this->server.url("/badxml"), {}, this->owner.token(),
                     platform::expectXml([&](const platform::XmlDocument&) { ++documents; },
                                         [&](const HttpFailure& f) { failure = f; }));
    ASSERT_TRUE(this->turnUntil([&] { return failure.has_value() || documents > 0; }));
    EXPECT_EQ(documents, 0);
    EXPECT_EQ(failure->kind, HttpFailureKind::Malformed);

    this->client.get(this->server.url("/xml"), {}, this->owner.token(),
                     platform::expectXml(
                         [&](const platform::XmlDocument& doc) {
                             ++documents;
                             EXPECT_STREQ(doc.root().attribute("version").value(), "4.5.0");
                         },
                         [&](const HttpFailure& f) { failure = f; }));
    // The stored failure dates from the first request, so a wait that also looked at it would end
    // at once.
    ASSERT_TRUE(this->turnUntil([&] { return documents > 0; }));
}

TEST(PlainHttpClient, AnHttpsAddressIsRefusedOnTheLoop) {
    platform::Loop loop{platform::Loop::Clock::Real};
    PlainHttpClient client{loop};
    platform::Lifetime owner;
    Outcome out;
    // The scheme alone decides: the plain client speaks no https, so the kind is Refused and not
    // the Transport of a failed connection.
    client.get("https://127.0.0.1:1/x", {}, owner.token(), out.callbacks());
    EXPECT_FALSE(out.ended()) << "never inside get";
    support::turnUntilWall([&] { return out.ended(); }, [&] { loop.runDue(); });
    ASSERT_EQ(out.failures, 1);
    EXPECT_EQ(out.failure.kind, HttpFailureKind::Refused);
}

// [SECTION] From plain http to https

// The app's router with the real plain client before a recording https client: what a plain address redirects to
// https must reach the https side as the redirect leaves it.
class RedirectToHttps : public testing::Test {
protected:
    // The router takes one factory for the plain client and one for the https client. Both lambdas
    // hold this and use the loop, and the second also uses secureBase and secure, so those members
    // are declared before the client.
    RedirectToHttps()
        : client([this] { return std::make_unique<PlainHttpClient>(loop); },
                 [this] {
                     auto fake = std::make_unique<platform::FakeHttpClient>(loop);
                     // An exact route wins over the prefix routes below. Its delay of 3600 seconds
                     // on a real clock keeps the request in flight for as long as the cancel test
                     // needs.
                     fake->route(platform::HttpMethod::Get, secureBase + "slow", Response::text("late").after(3600));
                     fake->route(platform::HttpMethod::Get, secureBase, Response::text("secure get"),
                                 platform::FakeHttpClient::Match::Prefix);
                     // GET and POST answer with different texts, so the reply itself tells which
                     // method arrived.
                     fake->route(platform::HttpMethod::Post, secureBase, Response::text("secure post"),
                                 platform::FakeHttpClient::Match::Prefix);
                     // The router owns the fake; this pointer merely looks at it, to read its
                     // requests, and is valid while the router keeps it.
                     secure = fake.get();
                     return fake;
                 }) {}
    bool turnUntil(const std::function<bool()>& done) {
        return support::turnUntilWall(done, [&] { loop.runDue(); });
    }

    using Response = platform::FakeHttpClient::Response;
    LocalHttpServer server;
    // The host and port of the local server with the https scheme, which is the address its /moved
    // paths are expected to lead to. Nothing connects there, since the fake answers.
    const std::string secureBase = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    platform::Loop loop{platform::Loop::Clock::Real};
    // Null until the https factory has run, so tests check it before use. It must be declared
    // before the client: an initializer that ran after the client was built could wipe out a
    // pointer already set.
    platform::FakeHttpClient* secure = nullptr;
    platform::SchemeHttpClient client;
    platform::Lifetime owner;
};

TEST_F(RedirectToHttps, TheRequestGoesOnThroughTheHttpsClientAsTheRedirectLeavesIt) {
    using platform::HttpMethod;
    struct Case {
        HttpMethod method;
        std::string path;
        int maxRedirects;
        std::string reached;  // the https address asked, empty when none is
        HttpMethod goesOnAs;
        std::string body;   // what goes on with it
        std::string reply;  // empty: the request fails as a Transport error
    };
    // After 301, 302 and 303 the request goes on as a GET, and a POST loses its body. 307 and 308
    // keep both the method and the body, so "a=1" arrives again. In the last row no redirect is
    // allowed, so the request fails on the plain side.
    const std::vector<Case> cases = {
        {HttpMethod::Get, "/moved/301/x?k=v", 5, "x?k=v", HttpMethod::Get, "", "secure get"},
        {HttpMethod::Post, "/moved/303/form", 5, "form", HttpMethod::Get, "", "secure get"},
        {HttpMethod::Post, "/moved/302/form", 5, "form", HttpMethod::Get, "", "secure get"},
        {HttpMethod::Post, "/moved/307/form", 5, "form", HttpMethod::Post, "a=1", "secure post"},
        {HttpMethod::Post, "/moved/308/form", 5, "form", HttpMethod::Post, "a=1", "secure post"},
        {HttpMethod::Get, "/moved/302/x", 0, "", HttpMethod::Get, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " within " + std::to_string(c.maxRedirects));
        // The router and its fake serve all the rows, so the record has to be emptied for the
        // count of one request below to hold. In the first row the fake may not exist yet.
        if (secure) secure->clearRequests();
        platform::HttpRequest request;
        request.method = c.method;
        request.url = server.url(c.path);
        request.maxRedirects = c.maxRedirects;
        // A request given to send is filled in by the caller, so the form, its encoded bytes and
        // the content type are set here to agree with each other.
        if (c.method == HttpMethod::Post) {
            request.form = {{"a", "1"}};
            request.body = {'a', '=', '1'};
            request.contentType = std::string(platform::HttpClient::kFormType);
        }
        Outcome out;
        client.send(request, owner.token(), out.callbacks());
        ASSERT_TRUE(turnUntil([&] { return out.ended(); }));
        if (c.reply.empty()) {
            ASSERT_EQ(out.failures, 1);
            EXPECT_EQ(out.failure.kind, HttpFailureKind::Transport) << out.failure.message;
            // Holds whether the https client was created by an earlier row or not at all: its
            // record was cleared at the start of this row.
            EXPECT_TRUE(!secure || secure->requests().empty()) << "the https side is not asked";
            continue;
        }
        ASSERT_EQ(out.replies, 1) << out.failure.message;
        EXPECT_EQ(out.reply.text(), c.reply);
        ASSERT_NE(secure, nullptr);
        ASSERT_EQ(secure->requests().size(), 1u);
        const platform::HttpRequest& sent = secure->requests()[0].request;
        // The query has to survive the move as well: "/moved/301/x?k=v" goes on as "x?k=v" under
        // the https base.
        EXPECT_EQ(sent.fullUrl(), secureBase + c.reached);
        EXPECT_EQ(sent.method, c.goesOnAs);
        EXPECT_EQ(sent.bodyText(), c.body);
        // With a limit of 5, the https side is sent 4. Passing on the full limit would let a chain
        // start afresh at each change of scheme.
        EXPECT_EQ(sent.maxRedirects, c.maxRedirects - 1) << "the redirect taken counts against the limit";
        EXPECT_EQ(client.inFlight(), 0u);
    }
}

TEST_F(RedirectToHttps, ACancelReachesTheRequestOnTheHttpsSide) {
    Outcome out;
    const auto id = client.get(server.url("/moved/302/slow"), {}, owner.token(), out.callbacks());
    // Waits for the hand-over to finish, so the cancel meets a request that is already with the
    // https client.
    ASSERT_TRUE(turnUntil([&] { return secure && secure->inFlight() == 1; }));
    // A request handed over is counted once, not on both sides.
    EXPECT_EQ(client.inFlight(), 1u) << "the plain side has let it go";
    // The id given out at the start stays good after the hand-over, so the caller need not know
    // that another client has the request.
    EXPECT_TRUE(client.cancel(id));
    EXPECT_EQ(secure->inFlight(), 0u);
    EXPECT_FALSE(client.cancel(id));
    EXPECT_FALSE(out.ended());
}

TEST(PlainHttpClient, ARedirectToHttpsFailsWhenNoOneTakesItOn) {
    LocalHttpServer server;
    platform::Loop loop{platform::Loop::Clock::Real};
    PlainHttpClient client{loop};
    platform::Lifetime owner;
    Outcome out;
    client.get(server.url("/moved/302/x"), {}, owner.token(), out.callbacks());
    ASSERT_TRUE(support::turnUntilWall([&] { return out.ended(); }, [&] { loop.runDue(); }));
    ASSERT_EQ(out.failures, 1);
    // Used without the router, the client cannot follow the redirect itself. The first address was
    // plain http, so this counts as a failed transfer and not as a refused address.
    EXPECT_EQ(out.failure.kind, HttpFailureKind::Transport) << out.failure.message;
}

// [SECTION] Servers that stop talking

template <typename Client>
class StalledServerTest : public HttpClientRoundTrip<Client> {
protected:
    // Static, so it serves both as the initializer of the client below and as the source of the
    // limits the tests compare with.
    static typename Client::Options tight() {
        typename Client::Options o;
        // libcurl samples the speed once a second, so one second would be too coarse to tell slow from stalled.
        o.stallTimeout = 2;
        return o;
    }
    // The loop belongs to a base that depends on the type parameter, so it has to be named through
    // this->. The base is built first, so the loop exists by now.
    Client tightClient{this->loop, tight()};
};

// The same list again: both clients have to tell a silent server from a slow one.
TYPED_TEST_SUITE(StalledServerTest, Clients);

TYPED_TEST(StalledServerTest, AServerThatAcceptsAndNeverAnswersFailsOnceNoByteHasComeForTheStallTimeout) {
    Outcome outcome;
    const platform::Seconds start = this->loop.now();
    this->tightClient.get(this->server.url("/held"), {}, this->owner.token(), outcome.callbacks());
    // The second condition ends the wait after 10 seconds should no timeout come; the next
    // assertion then reports it.
    ASSERT_TRUE(this->turnUntil([&] { return outcome.ended() > 0 || this->loop.now() - start > 10; }));
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.failure.kind, HttpFailureKind::Timeout);
    // The failure is due about 2 seconds in. Staying below 5 shows that it was the stall timeout
    // that struck and not the total one.
    EXPECT_LT(this->loop.now() - start, 5) << "far within the total timeout of " << this->tight().totalTimeout << " s";
    // The request has already failed; this lets go of the answer the server is still holding.
    this->server.releaseHeld();
}

TYPED_TEST(StalledServerTest, ASlowServerWhoseBytesKeepComingCompletes) {
    Outcome outcome;
    const platform::Seconds start = this->loop.now();
    this->tightClient.get(this->server.url("/drip"), {}, this->owner.token(), outcome.callbacks());
    ASSERT_TRUE(this->turnUntil([&] { return outcome.ended() > 0 || this->loop.now() - start > 10; }));
    // The pauses between the drips have to stay under the stall timeout, for the wait starts over
    // with each arrival.
    ASSERT_EQ(outcome.replies, 1) << outcome.failure.message;
    EXPECT_EQ(outcome.reply.text(), "dripdrip");
    // If the transfer took less than 2 seconds, it would prove nothing about the timeout, so the
    // length is checked as well as the text.
    EXPECT_GT(this->loop.now() - start, this->tight().stallTimeout) << "it took longer than the stall timeout";
}

}  // namespace

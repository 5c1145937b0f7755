// The maker's web services client: the exact requests (method, address, query keys in order, body), the reading
// of the player record and of the game-settings document, the replies that are not read, server addresses that are
// not http(s), and owners that go away. Replies come from the canned HTTP client on a virtual clock.
//
// [SECTION] Fixture
// [SECTION] Requests
// [SECTION] Game settings
// [SECTION] Player record
// [SECTION] Replies that are not read
// [SECTION] Server addresses and owners

#include "shell/WebServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/net/FakeHttpClient.h"

namespace shell {
namespace {

using platform::FakeHttpClient;
using platform::HttpFailure;
using platform::HttpFailureKind;
using platform::HttpMethod;
using platform::HttpPairs;

// [SECTION] Fixture

platform::AppSettings settingsWith(std::string webServer, std::string mailServer) {
    // Only the two server addresses are filled in. Every other setting keeps the default that
    // AppSettings gives it.
    platform::AppSettings settings;
    settings.webServer = std::move(webServer);
    settings.mailServer = std::move(mailServer);
    return settings;
}

// GoogleTest builds a new fixture for each test, so requests, routes and the session never carry
// over from one test to the next. The members are declared in dependency order: http is built on
// loop and web on http, and destruction runs the other way, with owner going first.
class WebServicesTest : public ::testing::Test {
protected:
    // What a request ended in.
    struct Outcome {
        // A count rather than a flag, so that a completion reported twice shows up as 2 instead of
        // passing for one.
        int done = 0;
        std::optional<HttpFailure> failure;
    };
    // The returned callback holds a reference to the Outcome, as does the one from keepFailure.
    // The Outcome must therefore stay alive until the loop has delivered the reply or the request
    // has been dropped.
    WebServices::Done countDone(Outcome& o) {
        return [&o] { ++o.done; };
    }
    WebServices::Failed keepFailure(Outcome& o) {
        return [&o](const HttpFailure& f) { o.failure = f; };
    }
    // ASSERT_EQ cannot be used in a function that returns a value. A wrong count is therefore
    // recorded as a test failure while the function still goes on to return the latest request.
    const FakeHttpClient::Recorded& onlyRequest() {
        EXPECT_EQ(http.requests().size(), 1u);
        return http.requests().back();
    }

    // Time moves only when a test calls advance(), so a test decides exactly when replies are
    // delivered and can check what holds before that.
    platform::Loop loop{platform::Loop::Clock::Virtual};
    FakeHttpClient http{loop};
    WebServices web{http, settingsWith("https://web.test/", "http://mail.test:8081")};
    platform::Lifetime owner;
};

// [SECTION] Requests

struct RequestCase {
    // Doubles as the test's name through the generator at the end of the suite, so it has to be
    // unique within the suite and may hold only letters, digits and underscores.
    const char* what;
    // The parameters are created before any fixture exists, so each case stores a function that is
    // handed the fixture's client and owner token when the test runs.
    std::function<void(WebServices&, platform::Owner)> send;
    HttpMethod method;
    std::string url;
    // The pairs hold plain text before any escaping, as in "سامي & co". The body below is the
    // opposite: it is compared in its final, encoded form.
    HttpPairs query;
    std::string body;
    std::string contentType;
};

// GoogleTest finds this function through the namespace of RequestCase, so it must stay in the same
// namespace as the type. Without it, a failing case would be printed as raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.what;
}

class Requests : public WebServicesTest, public ::testing::WithParamInterface<RequestCase> {};

// The loop is never advanced here. The request must therefore be recorded during the call itself,
// and no reply gets as far as the null callbacks.
TEST_P(Requests, AreSentExactlyAsTheServicesExpectThem) {
    const RequestCase& c = GetParam();
    c.send(web, owner.token());
    const auto& sent = onlyRequest().request;
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.url, c.url);
    EXPECT_EQ(sent.query, c.query);
    // Comparing as std::string takes the length into account, which matters for the upload case,
    // whose body has a zero byte in the middle.
    EXPECT_EQ(std::string(sent.bodyText()), c.body);
    EXPECT_EQ(sent.contentType, c.contentType);
}

// The fifth of the eight bytes is zero. If the body were ever handled as a zero-terminated string,
// only four bytes would be left and the upload case would fail.
const std::vector<std::uint8_t> kJpegBytes = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0xFF, 0xD9};

// Each entry pairs one call with the full request it must produce. Keys are compared letter for
// letter, "reciever" included, so changing a key in the client means changing it here too.
INSTANTIATE_TEST_SUITE_P(
    EveryService, Requests,
    ::testing::Values(
        RequestCase{"GameSetting",
                    [](WebServices& w, platform::Owner o) { w.getGameSetting(o, nullptr, nullptr); },
                    HttpMethod::Get,
                    "https://web.test/orvanta/xml/gameSetting.xml",
                    {},
                    "",
                    ""},
        RequestCase{
            "PlayerWithToken",
            [](WebServices& w, platform::Owner o) {
                // The access token is the one field that is expected outside the query. It travels
                // in the form body, where the space in "secret token" becomes %20 and not a plus
                // sign.
                w.getPlayer({.fid = "1234567",
                             .username = "سامي & co",
                             .device_token = "tok/1",
                             .device_type = "ios",
                             .accessToken = "secret token"},
                            o, nullptr, nullptr);
            },
            HttpMethod::Post, "https://web.test/orvanta/webservice/get_player.php",
            HttpPairs{{"fid", "1234567"}, {"username", "سامي & co"}, {"device_token", "tok/1"}, {"device_type", "ios"}},
            "access_token=secret%20token", "application/x-www-form-urlencoded"},
        RequestCase{"PlayerWithoutToken",
                    [](WebServices& w, platform::Owner o) {
                        // With accessToken left out, both the body and the content type must be
                        // empty. Empty fields such as username are still sent as keys with an
                        // empty value, not dropped.
                        w.getPlayer({.fid = "7", .username = "", .device_token = "", .device_type = "android"}, o,
                                    nullptr, nullptr);
                    },
                    HttpMethod::Post, "https://web.test/orvanta/webservice/get_player.php",
                    HttpPairs{{"fid", "7"}, {"username", ""}, {"device_token", ""}, {"device_type", "android"}}, "",
                    ""},
        RequestCase{"Invite",
                    [](WebServices& w, platform::Owner o) { w.invite("Ali", "Mona", "42", o, nullptr, nullptr); },
                    HttpMethod::Get, "https://web.test/orvanta/webservice/invite.php",
                    HttpPairs{{"sender", "Ali"}, {"reciever", "Mona"}, {"tableid", "42"}}, "", ""},
        RequestCase{"UploadShare",
                    [](WebServices& w, platform::Owner o) { w.uploadShare("Ali", kJpegBytes, o, nullptr, nullptr); },
                    HttpMethod::Post, "https://web.test/orvanta/players-share/upload.php", HttpPairs{{"player", "Ali"}},
                    std::string(kJpegBytes.begin(), kJpegBytes.end()), "image/jpeg"},
        RequestCase{"Mail",
                    [](WebServices& w, platform::Owner o) {
                        // The line break must reach the query pair unchanged.
                        w.sendMail("care@maker.test", "Hello", "line 1\nline 2", o, nullptr, nullptr);
                    },
                    HttpMethod::Get, "http://mail.test:8081/pellunaMail.php",
                    HttpPairs{{"to", "care@maker.test"}, {"subject", "Hello"}, {"message", "line 1\nline 2"}}, "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(WebServicesTest, TheAccessTokenNeverAppearsInTheAddress) {
    web.getPlayer({.fid = "1", .username = "n", .device_token = "", .device_type = "android", .accessToken = "s3cr3t"},
                  owner.token(), nullptr, nullptr);
    // The complete address is searched, since url alone leaves out the query, where a leaked token
    // would be most likely to appear.
    EXPECT_EQ(onlyRequest().request.fullUrl().find("s3cr3t"), std::string::npos);
}

// The account's session goes, as a bearer header, only to the services that act for the account; the player
// record brings it.
TEST_F(WebServicesTest, TheSessionGoesOnlyToTheServicesThatActForTheAccount) {
    http.route(HttpMethod::Post, "https://web.test/orvanta/webservice/get_player.php",
               FakeHttpClient::Response::text(
                   "<r><username>Sami</username><id>12</id><gold>0</gold><star>1</star><session>tok.en</session></r>"));
    web.getPlayer({.fid = "1", .username = "n", .device_token = "", .device_type = "android", .accessToken = "a"},
                  owner.token(), nullptr, nullptr);
    // The session is known only once the player reply has been read, so the loop has to run before
    // the calls below. Without this step invite and uploadShare would have no session to send.
    loop.advance(0.1);
    EXPECT_EQ(web.session(), "tok.en");

    web.invite("12", "13", "7", owner.token(), nullptr, nullptr);
    web.uploadShare("12_5_2_2026_1", kJpegBytes, owner.token(), nullptr, nullptr);
    web.sendMail("care@maker.test", "s", "m", owner.token(), nullptr, nullptr);
    web.getGameSetting(owner.token(), nullptr, nullptr);
    const HttpPairs bearer{{"Authorization", "Bearer tok.en"}};
    // The player request is in this list too. It went out before the session arrived, so it is
    // expected to have no headers, like the mail and settings requests.
    for (const auto& sent : http.requests()) {
        const std::string url = sent.request.url;
        const bool forAccount = url.ends_with("invite.php") || url.ends_with("upload.php");
        EXPECT_EQ(sent.request.headers, forAccount ? bearer : HttpPairs{}) << url;
    }
    // One player request plus the four calls after it. The count also makes sure that the loop
    // above really looked at all of them.
    EXPECT_EQ(http.requests().size(), 5u);
}

// [SECTION] Game settings

TEST_F(WebServicesTest, TheGameSettingsDocumentArrivesParsed) {
    http.route(
        HttpMethod::Get, "https://web.test/orvanta/xml/gameSetting.xml",
        FakeHttpClient::Response::text(R"(<settings help="https://help.test"><Posters period="3"/></settings>)"));
    std::string help;
    Outcome outcome;
    web.getGameSetting(
        owner.token(), [&](const platform::XmlDocument& doc) { help = doc.root().attribute("help").value(); },
        keepFailure(outcome));
    EXPECT_EQ(help, "");  // never inside the call
    loop.advance(0.1);
    EXPECT_EQ(help, "https://help.test");
    EXPECT_FALSE(outcome.failure);
}

// One reply that must not produce a document, with the kind of failure it is expected to be
// reported as.
struct SettingsFailureCase {
    const char* what;
    FakeHttpClient::Response response;
    HttpFailureKind kind;
};

void PrintTo(const SettingsFailureCase& c, std::ostream* os) {
    *os << c.what;
}

class GameSettingsFailures : public WebServicesTest, public ::testing::WithParamInterface<SettingsFailureCase> {};

// The success callback counts its calls, so a reply that was reported both as a document and as a
// failure would be caught.
TEST_P(GameSettingsFailures, EndInTheFailureCallbackOnly) {
    http.route(HttpMethod::Get, "https://web.test/orvanta/xml/gameSetting.xml", GetParam().response);
    int documents = 0;
    Outcome outcome;
    web.getGameSetting(
        owner.token(), [&](const platform::XmlDocument&) { ++documents; }, keepFailure(outcome));
    loop.advance(0.1);
    EXPECT_EQ(documents, 0);
    // This has to be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->kind, GetParam().kind);
}

// ServerError pairs status 500 with a body that is well-formed XML. The expected kind is Status,
// so the status must decide before the body is considered.
INSTANTIATE_TEST_SUITE_P(
    Replies, GameSettingsFailures,
    ::testing::Values(
        SettingsFailureCase{"BrokenXml", FakeHttpClient::Response::text("<settings><Posters>"),
                            HttpFailureKind::Malformed},
        SettingsFailureCase{"NoElement", FakeHttpClient::Response::text("just text"), HttpFailureKind::Malformed},
        SettingsFailureCase{"ServerError", FakeHttpClient::Response::text("<error/>", 500), HttpFailureKind::Status},
        SettingsFailureCase{"NoConnection", FakeHttpClient::Response::fail(HttpFailureKind::Transport),
                            HttpFailureKind::Transport}),
    [](const auto& info) { return std::string(info.param.what); });

// [SECTION] Player record

struct PlayerCase {
    const char* what;
    std::string reply;
    // When false, the fields below are not looked at and the table fills them with empty strings
    // and zeros.
    bool accepted;
    std::string username, id;
    int gold, star;
};

void PrintTo(const PlayerCase& c, std::ostream* os) {
    *os << c.what;
}

class PlayerReplies : public WebServicesTest, public ::testing::WithParamInterface<PlayerCase> {};

// A reply yields either a complete record or a Malformed failure, never a record with some fields
// missing. A refusal must also leave at least one trace line, which is why the capture is set up
// before the loop runs.
TEST_P(PlayerReplies, AreReadOrRefusedAsAWhole) {
    const PlayerCase& c = GetParam();
    http.route(HttpMethod::Post, "https://web.test/orvanta/webservice/get_player.php",
               FakeHttpClient::Response::text(c.reply), FakeHttpClient::Match::Prefix);
    std::optional<PlayerRecord> record;
    Outcome outcome;
    platform::TraceCapture traces;
    web.getPlayer(
        {.fid = "1", .username = "n", .device_token = "", .device_type = "android"}, owner.token(),
        [&](const PlayerRecord& r) { record = r; }, keepFailure(outcome));
    loop.advance(0.1);
    if (c.accepted) {
        ASSERT_TRUE(record);
        EXPECT_FALSE(outcome.failure);
        EXPECT_EQ(record->username, c.username);
        EXPECT_EQ(record->id, c.id);
        EXPECT_EQ(record->gold, c.gold);
        EXPECT_EQ(record->star, c.star);
    } else {
        EXPECT_FALSE(record);
        ASSERT_TRUE(outcome.failure);
        EXPECT_EQ(outcome.failure->kind, HttpFailureKind::Malformed);
        EXPECT_FALSE(traces.lines().empty());
    }
}

// White space around values is dropped: " 9 " gives the id "9" and "\n 30 \n" gives 30. Signs are
// accepted, so "+2" is 2 and "-5" is -5. Numbers are never bent to fit: 2.5 is refused rather than
// cut to 2, and a value too large for an int is refused rather than clamped. An empty username is
// valid, but an id of only white space is not. Values count only as child elements, not as
// attributes.
INSTANTIATE_TEST_SUITE_P(
    Replies, PlayerReplies,
    ::testing::Values(
        PlayerCase{"Good", "<player><username>Sami</username><id>77</id><gold>1250</gold><star>12</star></player>",
                   true, "Sami", "77", 1250, 12},
        PlayerCase{"AnyRootNameAndOrder",
                   "<r><star>0</star><gold>-5</gold><id> 9 </id><username>سامي</username><extra/></r>", true, "سامي",
                   "9", -5, 0},
        PlayerCase{"NumbersWithWhiteSpace",
                   "<r><username>A</username><id>1</id><gold>\n 30 \n</gold><star>+2</star></r>", true, "A", "1", 30,
                   2},
        PlayerCase{"EmptyNameIsAName", "<r><username/><id>1</id><gold>0</gold><star>0</star></r>", true, "", "1", 0, 0},
        PlayerCase{"MissingStar", "<r><username>A</username><id>1</id><gold>3</gold></r>", false, "", "", 0, 0},
        PlayerCase{"MissingId", "<r><username>A</username><gold>3</gold><star>1</star></r>", false, "", "", 0, 0},
        PlayerCase{"EmptyId", "<r><username>A</username><id> </id><gold>3</gold><star>1</star></r>", false, "", "", 0,
                   0},
        PlayerCase{"GoldNotANumber", "<r><username>A</username><id>1</id><gold>lots</gold><star>1</star></r>", false,
                   "", "", 0, 0},
        PlayerCase{"StarWithAFraction", "<r><username>A</username><id>1</id><gold>1</gold><star>2.5</star></r>", false,
                   "", "", 0, 0},
        PlayerCase{"GoldOutOfRange",
                   "<r><username>A</username><id>1</id><gold>99999999999999999999</gold><star>1</star></r>", false, "",
                   "", 0, 0},
        PlayerCase{"KeysAsAttributesOnly", R"(<r username="A" id="1" gold="1" star="1"/>)", false, "", "", 0, 0},
        PlayerCase{"BrokenXml", "<r><username>A</username><id>1</id>", false, "", "", 0, 0},
        PlayerCase{"NotXml", "OK", false, "", "", 0, 0}, PlayerCase{"Empty", "", false, "", "", 0, 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(WebServicesTest, ThePlayerRecordKeepsTheWholeReply) {
    http.route(HttpMethod::Post, "https://web.test/orvanta/webservice/get_player.php",
               FakeHttpClient::Response::text(
                   "<r><username>A</username><id>1</id><gold>3</gold><star>1</star><points>250</points></r>"),
               FakeHttpClient::Match::Prefix);
    std::string points;
    // The element is read through the document that the record carries, and its text is copied out
    // while the callback is still running.
    web.getPlayer(
        {.fid = "1", .username = "A", .device_token = "", .device_type = "android"}, owner.token(),
        [&](const PlayerRecord& r) { points = r.document.root().child("points").text().get(); }, nullptr);
    loop.advance(0.1);
    EXPECT_EQ(points, "250");
}

// [SECTION] Replies that are not read

TEST_F(WebServicesTest, RepliesThatAreNotReadOnlyReportCompletionOrFailure) {
    // The body cannot be parsed as XML, yet invite must count as done, because only the status
    // matters for this service. The space after \x01 also ends the hex escape.
    http.route(HttpMethod::Get, "https://web.test/orvanta/webservice/invite.php",
               FakeHttpClient::Response::text("\x01 not xml at all"), FakeHttpClient::Match::Prefix);
    http.route(HttpMethod::Post, "https://web.test/orvanta/players-share/upload.php",
               FakeHttpClient::Response::text("", 503), FakeHttpClient::Match::Prefix);
    http.route(HttpMethod::Get, "http://mail.test:8081/pellunaMail.php",
               FakeHttpClient::Response::fail(HttpFailureKind::Timeout), FakeHttpClient::Match::Prefix);
    // All three requests are pending at the same time, each with its own Outcome, so a result
    // delivered to the wrong caller would show.
    Outcome invited, uploaded, mailed;
    web.invite("a", "b", "1", owner.token(), countDone(invited), keepFailure(invited));
    web.uploadShare("a", kJpegBytes, owner.token(), countDone(uploaded), keepFailure(uploaded));
    web.sendMail("t", "s", "m", owner.token(), countDone(mailed), keepFailure(mailed));
    loop.advance(0.1);

    EXPECT_EQ(invited.done, 1);
    EXPECT_FALSE(invited.failure);
    EXPECT_EQ(uploaded.done, 0);
    ASSERT_TRUE(uploaded.failure);
    EXPECT_EQ(uploaded.failure->status, 503);
    EXPECT_EQ(mailed.done, 0);
    ASSERT_TRUE(mailed.failure);
    EXPECT_EQ(mailed.failure->kind, HttpFailureKind::Timeout);
}

// [SECTION] Server addresses and owners

class ServerAddresses : public ::testing::TestWithParam<const char*> {};

// The fixture is not used because the client has to be built with the address under test. The same
// address serves as web and mail server, so the three calls below cover both settings.
TEST_P(ServerAddresses, ThatAreNotHttpGetEveryRequestRefusedLater) {
    platform::Loop loop{platform::Loop::Clock::Virtual};
    FakeHttpClient http{loop};
    // The capture must exist before the client, since the complaint about the address is traced
    // while the client is being constructed.
    platform::TraceCapture traces;
    WebServices web{http, settingsWith(GetParam(), GetParam())};
    EXPECT_TRUE(traces.contains("not an http(s) server address"));
    platform::Lifetime owner;
    std::vector<HttpFailureKind> kinds;
    auto failed = [&](const HttpFailure& f) { kinds.push_back(f.kind); };
    web.getGameSetting(owner.token(), nullptr, failed);
    web.getPlayer({}, owner.token(), nullptr, failed);
    web.sendMail("t", "s", "m", owner.token(), nullptr, failed);
    // A refusal is known at once but must still arrive through the loop, so callers never have
    // their callback run inside the call that made the request.
    EXPECT_TRUE(kinds.empty());
    loop.advance(0.1);
    // Checks number and kind together: exactly one Refused for each of the three calls.
    EXPECT_EQ(kinds, std::vector<HttpFailureKind>(3, HttpFailureKind::Refused));
}

INSTANTIATE_TEST_SUITE_P(Settings, ServerAddresses,
                         ::testing::Values("ftp://web.test", "file:///etc", "web.test:8080", "",
                                           "http://web.test/?page=1", "javascript:alert(1)"));

TEST_F(WebServicesTest, ARequestWhoseOwnerIsGoneRunsNothing) {
    http.route(HttpMethod::Get, "https://web.test/orvanta/xml/gameSetting.xml",
               FakeHttpClient::Response::text("<settings/>").after(1));
    // Held by pointer so that the owner can be destroyed in the middle of the test, while its
    // request is still waiting.
    auto caller = std::make_unique<platform::Lifetime>();
    int calls = 0;
    web.getGameSetting(
        caller->token(), [&](const platform::XmlDocument&) { ++calls; }, [&](const HttpFailure&) { ++calls; });
    // The reply is due after 1 second. The owner goes away at 0.5 and the clock then runs on to
    // 1.5, past the moment when the reply would have been delivered. Both callbacks add to the
    // same counter, so 0 means that neither ran.
    loop.advance(0.5);
    caller.reset();
    loop.advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(http.inFlight(), 0u);
}

// A cancelled request ends in silence: cancelling is not reported as a failure either. The call
// returns true here because the request is still pending, as the loop has not run yet.
TEST_F(WebServicesTest, ACancelledRequestRunsNothing) {
    http.route(HttpMethod::Get, "https://web.test/orvanta/webservice/invite.php", FakeHttpClient::Response::text(""),
               FakeHttpClient::Match::Prefix);
    Outcome outcome;
    const auto id = web.invite("a", "b", "1", owner.token(), countDone(outcome), keepFailure(outcome));
    EXPECT_TRUE(web.cancel(id));
    loop.advance(0.1);
    EXPECT_EQ(outcome.done, 0);
    EXPECT_FALSE(outcome.failure);
}

TEST_F(WebServicesTest, AThrowingCallbackStaysInsideItsHandler) {
    http.route(HttpMethod::Get, "https://web.test/orvanta/webservice/invite.php", FakeHttpClient::Response::text(""),
               FakeHttpClient::Match::Prefix);
    platform::TraceCapture traces;
    // The exception is thrown from inside the loop's own run. It must be stopped before it reaches
    // advance(), and its message must end up in the trace so that the error is not lost.
    web.invite(
        "a", "b", "1", owner.token(), [] { throw std::runtime_error("boom"); }, nullptr);
    EXPECT_NO_THROW(loop.advance(0.1));
    EXPECT_TRUE(traces.contains("boom"));
}

}  // namespace
}  // namespace shell

// The road from the Menu's multiplayer button to Login or Home: push registration, the stored login state, an
// invitation from a notification, and the social-network login through the player record to Home.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] The multiplayer road
//   [SECTION] Invitations from notifications
//   [SECTION] Social-network login
//   [SECTION] A notification's road on the real web services

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SettingsServer.h"
#include "ShellApp.h"
#include "accounts/Login.h"
#include "lobby/Home.h"
#include "platform/core/Trace.h"
#include "platform/storage/MemoryStorage.h"
#include "shell/DialogIds.h"
#include "shell/Menu.h"

namespace {

namespace ids = shell::dialog_ids;
using platform::SocialError;
using platform::SocialFailure;
using platform::SocialFriend;
using platform::SocialProfile;
using shelltest::Response;
using shelltest::ShellApp;
using Strings = std::vector<std::string>;

// [SECTION] Fixture

std::string playerAddress() {
    // The address is built from a default AppSettings, so it matches the app only while the app
    // runs on the default web server. The tests use it twice: as the prefix of the faked route and
    // as the key for looking up the recorded requests.
    return platform::AppSettings{}.webServer + std::string(shell::WebServices::kGetPlayerPath);
}

// The fixed values come back in the assertions on Home: gold 1200 as userGold, star 3 as
// userLevel, "Sami W" as the player name and inside TableName. Change one here and those
// expectations must change with it.
std::string playerReply(std::string_view id = "42", std::string_view session = "s-1") {
    return "<player><username>Sami W</username><id>" + std::string(id) +
           "</id><gold>1200</gold><star>3</star><session>" + std::string(session) + "</session></player>";
}

// The app with the test doubles; a case table makes one per case.
struct RoadApp {
    // The app on the Menu, its settings document loaded and the version accepted.
    void startOnMenu() {
        // The document is routed before the start, so a request made while the app starts already
        // finds its answer. The one-millisecond turn then lets the Menu come up.
        shelltest::serveSettings(t.harness.http(), shelltest::referenceDocument());
        t.start();
        t.harness.advance(0.001);
        // A failed ASSERT returns from this helper only. The test is marked as failed, but its
        // body goes on after the call.
        ASSERT_EQ(t.app->current_layout, "Menu");
    }
    void tapMultiplayer() {
        t.harness.tap("multiPlayerBtn");
        t.harness.advance(0.001);
    }
    // The cast to a reference throws std::bad_cast if the harness holds another kind of store, so
    // a wrong set-up stops the test. The concrete type is needed for flushCount().
    platform::MemoryStore& store() { return dynamic_cast<platform::MemoryStore&>(t.store()); }
    shell::orvanta_web9& app() { return *t.app; }
    platform::RecordingPush& push() { return t.harness.push(); }
    Strings toasts() {
        Strings out;
        for (const auto& toast : t.harness.dialogs().toasts()) out.push_back(toast.text);
        return out;
    }

    ShellApp t;
};

// RoadApp is kept apart from testing::Test so that a table test can build a new one for each case,
// while a plain test uses the one it inherits.
class MultiplayerRoad : public ::testing::Test, public RoadApp {};
class PushInvitation : public ::testing::Test, public RoadApp {};

// [SECTION] The multiplayer road

TEST_F(MultiplayerRoad, EveryEntryEndsOnLoginOrHome) {
    // None and Silence differ: None expects that no registration is made at all, while Silence
    // expects one that stays unanswered past the time limit.
    enum class Answer { None, Token, Failure, Silence };
    // A storedToken of nullopt leaves the key out of the store. The fields layout, tokenAfter and
    // toast are the expected outcome, the others the starting state.
    const struct Case {
        const char* name;
        std::optional<std::string> storedToken;
        bool pushSupported;
        const char* loginType;
        Answer answer;
        const char* layout;
        const char* tokenAfter;
        bool toast;
    } cases[] = {
        {"first entry registers, and Login opens even when logged in", std::nullopt, true, "logedin", Answer::Token,
         "Login", "tok-1", false},
        {"a stored token and an e-mail login of this run go Home", "tok-1", true, "logedin", Answer::None, "home",
         "tok-1", false},
        {"a stored token without a login goes to Login", "tok-1", true, "none", Answer::None, "Login", "tok-1", false},
        {"no push support: a toast, then the login state", std::nullopt, false, "logedin", Answer::None, "home", "",
         true},
        {"a failed registration opens Login", "", true, "logedin", Answer::Failure, "Login", "", false},
        {"an unanswered registration counts as failed", std::nullopt, true, "none", Answer::Silence, "Login", "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoadApp r;
        // The token goes in before the app starts, so it is there for whatever reads the store at
        // start. The login state below is written only once the Menu is up, before the tap.
        if (c.storedToken) r.t.store().setText("deviceToken", *c.storedToken);
        r.push().setSupported(c.pushSupported);
        r.startOnMenu();
        r.store().setText("loginType", c.loginType);
        r.store().setText("playerFbName", "Sami");
        r.store().setText("playerFbId", "42");
        r.store().setText("playerMail", "sami@example.com");
        // Set to true on purpose: the check after the road that it is false then shows that the
        // road itself cleared it.
        r.app().gsv_class->IsOffline = true;
        // Taken just before the tap, so that writes made while setting up don't count as the flush
        // of the new token.
        const int flushes = r.store().flushCount();
        r.tapMultiplayer();

        const bool registers = c.answer != Answer::None;
        // This must stop the test on a mismatch, because registrations()[0] is read below.
        ASSERT_EQ(r.push().registrations().size(), registers ? 1u : 0u);
        if (registers) {
            // Nothing happens until the service answers.
            EXPECT_EQ(r.app().current_layout, "Menu");
            EXPECT_EQ(r.push().registrations()[0].senderId, r.t.harness.services().settings().pushSenderId);
        }
        switch (c.answer) {
            case Answer::Token:
                r.push().answerToken("tok-1");
                break;
            case Answer::Failure:
                r.push().failRegistration("no service");
                break;
            case Answer::Silence:
                // The tap has already used 0.001 s, so this stops 0.099 s short of the limit, with
                // the Menu still on display. The next 0.1 s ends 0.001 s past it, and the road
                // must have given up waiting.
                r.t.harness.advance(shell::LoginManager::kRegistrationTimeout - 0.1);
                EXPECT_EQ(r.app().current_layout, "Menu");
                r.t.harness.advance(0.1);
                // A token that comes once the road has moved on changes nothing.
                r.push().answerToken("late");
                break;
            case Answer::None:
                break;
        }
        // One more turn of the loop, so that a screen change asked for by the answer is carried
        // out before the layout is read.
        r.t.harness.advance(0.001);

        EXPECT_EQ(r.app().current_layout, c.layout);
        EXPECT_FALSE(r.app().gsv_class->IsOffline);
        EXPECT_EQ(r.app().nativeManager->deviceToken, c.tokenAfter);
        // The expected value is an optional that holds a string, so a missing key fails the
        // comparison. Even a case that began with nothing stored must end with a value under
        // deviceToken.
        EXPECT_EQ(r.store().getText("deviceToken"), std::optional<std::string>(c.tokenAfter));
        if (c.answer == Answer::Token) {
            EXPECT_GT(r.store().flushCount(), flushes);
        }
        // The whole list is compared, so an extra toast fails a case just as a missing one does.
        EXPECT_EQ(r.toasts(), c.toast ? Strings{"your device does not support ,notifications"} : Strings{});
        if (std::string(c.layout) == "home") {
            EXPECT_EQ(r.app().playerFbName, "Sami");
            EXPECT_EQ(r.app().playerFbId, "42");
            EXPECT_EQ(r.app().playerMail, "sami@example.com");
        }
    }
}

TEST_F(MultiplayerRoad, ALaterEntryAfterAFailedRegistrationRegistersAgain) {
    startOnMenu();
    tapMultiplayer();
    push().failRegistration("no service");
    t.harness.advance(0.001);
    ASSERT_EQ(app().current_layout, "Login");
    app().addScreen("Menu");
    t.harness.advance(0.001);
    // Called directly instead of through the button, right after the return to the Menu. The count
    // of 2 includes the failed first attempt, so the failure must not be remembered as a finished
    // registration.
    app().nativeManager->createNativeSystem();
    EXPECT_EQ(push().registrations().size(), 2u);
}

// [SECTION] Invitations from notifications

TEST_F(PushInvitation, OnlyAWholePositiveTableIdInvites) {
    // The refused ids cover zero, a negative number, trailing characters, a missing key and a
    // number too large: 99999999999 is beyond the 2147483647 a 32-bit int can hold. A refused
    // payload must leave invitedTableID at 0, not at a partly read value such as the 7 of "7x".
    const struct {
        const char* payload;
        bool invited;
        int table;
    } cases[] = {
        {"tableId=7", true, 7},   {"tableId=0", false, 0}, {"tableId=-3", false, 0},
        {"tableId=7x", false, 0}, {"from=Sami", false, 0}, {"tableId=99999999999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        RoadApp r;
        r.startOnMenu();
        // The start has already fetched the settings, so only the growth from here counts: one
        // more request for an invitation, none for a refused payload.
        const std::size_t fetches = r.t.harness.http().requestsTo(shelltest::settingsAddress()).size();
        // The capture begins after the start, so a line in it comes from handling the payload and
        // not from the app's opening.
        platform::TraceCapture traces;
        // The parse result is dereferenced, so each payload in the table must parse, even those
        // that don't invite. The refusal being tested happens later, when the app reads tableId.
        r.push().deliverPayload(*platform::parsePushPayload(c.payload));
        r.t.harness.advance(0.001);
        EXPECT_EQ(r.app().comeFromInvitation, c.invited);
        EXPECT_EQ(r.app().invitedTableID, c.table);
        EXPECT_EQ(r.t.harness.http().requestsTo(shelltest::settingsAddress()).size(), fetches + (c.invited ? 1 : 0));
        if (!c.invited) {
            EXPECT_FALSE(traces.lines().empty());
        }
    }
}

TEST_F(PushInvitation, AnInvitationOnTheMenuDimsItAndGoesOnline) {
    // With a token stored the road needs no push registration, so the settings reply is all that
    // the Menu waits for.
    t.store().setText("deviceToken", "tok-1");
    startOnMenu();
    auto* menu = app().screenAs<shell::Menu>("Menu");
    ASSERT_NE(menu, nullptr);
    t.harness.http().clearRoutes();
    // The routes are replaced so that the second fetch is answered late. At 0.001 s the reply is
    // still out and the button is dimmed; at 1.001 s it has arrived and the road has reached
    // Login.
    shelltest::serveSettings(t.harness.http(), shelltest::referenceDocument(), 1);
    push().deliverPayload({.values = {{"tableId", "7"}}});
    t.harness.advance(0.001);
    auto multi = menu->introScreen->control<platform::Button>("multiPlayerBtn");
    ASSERT_NE(multi, nullptr);
    EXPECT_LT(multi->alpha(), 1);
    EXPECT_EQ(app().current_layout, "Menu");
    t.harness.advance(1);
    EXPECT_EQ(app().current_layout, "Login");
    EXPECT_TRUE(app().comeFromInvitation);
    EXPECT_EQ(app().invitedTableID, 7);
}

TEST_F(PushInvitation, TheNotificationTheAppWasOpenedFromWaitsForTheMenu) {
    t.store().setText("deviceToken", "tok-1");
    // The payload must be held before the start, as the app takes it while it comes up.
    push().holdLaunchPayload({.values = {{"tableId", "7"}}});
    t.harness.http().route(platform::HttpMethod::Post, playerAddress(), Response::text(playerReply()),
                           platform::FakeHttpClient::Match::Prefix);
    // startOnMenu() can't be used here: it insists on the Menu after the first turn, and by then
    // the held invitation has already led on to Login.
    shelltest::serveSettings(t.harness.http(), shelltest::referenceDocument());
    t.start();
    t.harness.advance(0.001);
    // Taking the payload empties it, so a second take that finds nothing shows that the app has
    // already had it.
    EXPECT_FALSE(push().takeLaunchPayload()) << "delivered once";
    // The Menu took the invitation and went on along the road, to the social login and Home.
    ASSERT_EQ(app().current_layout, "Login");
    EXPECT_TRUE(app().comeFromInvitation);
    EXPECT_EQ(app().invitedTableID, 7);
    // With a session in place the tap skips the network's login and asks for the profile at once.
    t.harness.social().setSession(true);
    t.harness.tap("facebookBtn");
    t.harness.advance(0.001);
    t.harness.social().answerProfile({.id = "100001", .name = "Sami", .email = std::nullopt});
    t.harness.advance(0.001);
    t.harness.social().answerFriends({});
    t.harness.advance(0.001);
    EXPECT_EQ(app().current_layout, "home");
    EXPECT_EQ(app().invitedTableID, 7);
}

TEST_F(PushInvitation, AnInvitationElsewhereSetsOnlyTheFlagsAndFetches) {
    startOnMenu();
    app().addScreen("Login");
    t.harness.advance(0.001);
    push().deliverPayload({.values = {{"tableId", "12"}}});
    t.harness.advance(0.001);
    EXPECT_EQ(app().current_layout, "Login");
    EXPECT_TRUE(app().comeFromInvitation);
    EXPECT_EQ(app().invitedTableID, 12);
    // No token is stored in this test, so going along the multiplayer road would have asked for a
    // registration. An empty list shows that the invitation did not start the road.
    EXPECT_TRUE(push().registrations().empty());
}

// [SECTION] Social-network login

// On the Login screen, with the player record served.
struct SocialApp : RoadApp {
    // The stored token lets the tap skip registration, and with no login state stored the road
    // ends on Login. A test that needs another player reply must clear the routes after this.
    void open() {
        t.store().setText("deviceToken", "tok-1");
        startOnMenu();
        tapMultiplayer();
        ASSERT_EQ(app().current_layout, "Login");
        t.harness.http().route(platform::HttpMethod::Post, playerAddress(), Response::text(playerReply()),
                               platform::FakeHttpClient::Match::Prefix);
    }
    accounts::Login* login() { return app().screenAs<accounts::Login>("Login"); }
    platform::RecordingSocialNetwork& social() { return t.harness.social(); }
    void tapSocial() {
        // Cleared before the tap, so that toasts and alerts read afterwards belong to this login
        // attempt and not to the road that led here.
        t.harness.dialogs().clear();
        t.harness.tap("facebookBtn");
        t.harness.advance(0.001);
    }
    // The order is fixed: the profile first, a turn of the loop, then the friends. When this
    // returns, the request for the player record has been sent, so its route has to be set up
    // before the call.
    void answerProfileAndFriends(std::vector<SocialFriend> friends = {{"100002", "Lina"}, {"100003", "Omar"}}) {
        social().answerProfile({.id = "100001", .name = "Sami", .email = std::nullopt});
        t.harness.advance(0.001);
        social().answerFriends(std::move(friends));
        t.harness.advance(0.001);
    }
    std::vector<platform::FakeHttpClient::Recorded> playerRequests() {
        return t.harness.http().requestsTo(playerAddress());
    }
    // The Login screen is ready again: its buttons armed and the screen undimmed.
    void expectLoginReady() {
        // Readiness is judged by two signs: the screen's alpha is back at 1 and the progress
        // dialog is closed.
        ASSERT_NE(login(), nullptr);
        EXPECT_DOUBLE_EQ(login()->alpha(), 1);
        EXPECT_FALSE(t.harness.dialogs().isOpen(ids::kProgress));
    }
};

class SocialLogin : public ::testing::Test, public SocialApp {
protected:
    // The opening is a plain method of SocialApp, so the failure table can repeat it for each
    // case's own app.
    void SetUp() override { open(); }
};

TEST_F(SocialLogin, ALoginThroughTheProfileFriendsAndPlayerRecordReachesHome) {
    tapSocial();
    EXPECT_EQ(toasts(), (Strings{"loading...", "login to your facebook account"}));
    EXPECT_TRUE(app().socialKitCreated);
    EXPECT_EQ(social().inits(), Strings{t.harness.services().settings().socialApplicationId});
    ASSERT_EQ(social().logins().size(), 1u);
    EXPECT_EQ(social().logins()[0], (Strings{"email", "public_profile", "user_friends"}));

    // The session has to exist before the login is reported complete, as the app goes straight on
    // to the profile.
    social().setSession(true);
    social().completeLogin();
    t.harness.advance(0.001);
    EXPECT_EQ(social().profileRequests(), 1);
    answerProfileAndFriends();
    EXPECT_EQ(app().buddyListArray, (Strings{"100002", "100003"}));
    // Two ids are in play: the network's 100001 is stored as playerSocialId, while playerFbId
    // later takes the 42 of the player record.
    EXPECT_EQ(t.store().getText("playerSocialId"), "100001");

    const auto requests = playerRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The reference points into the local copy of the recorded requests, so it stays valid for as
    // long as that vector does.
    const platform::HttpRequest& sent = requests[0].request;
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // The pairs are compared as a vector, so their order counts as well as their content.
    EXPECT_EQ(sent.query,
              (Pairs{{"fid", "100001"}, {"username", "Sami"}, {"device_token", "tok-1"}, {"device_type", "android"}}));
    // The access token travels in the body only.
    EXPECT_EQ(std::string(sent.body.begin(), sent.body.end()), "access_token=test-token");
    EXPECT_EQ(sent.url.find("test-token"), std::string::npos);

    t.harness.advance(0.001);
    EXPECT_EQ(app().current_layout, "home");
    // The record's name replaces the "Sami" that the profile gave, and the table is named after
    // the record too.
    EXPECT_EQ(app().playerFbName, "Sami W");
    EXPECT_EQ(app().playerFbId, "42");
    EXPECT_EQ(app().userGold, 1200);
    EXPECT_EQ(app().userLevel, 3);
    EXPECT_EQ(app().TableName, "Table Sami W");
    EXPECT_EQ(app().gsv_class->sessionToken, "s-1");
    EXPECT_EQ(t.store().getText("playerFbName"), "Sami W");
    EXPECT_EQ(t.store().getText("playerFbId"), "42");
    ASSERT_TRUE(app().nativeManager->wsXML);
}

TEST_F(SocialLogin, WithASessionThereIsNoLoginAndEmptyFriendsStillAskForThePlayer) {
    social().setSession(true);
    tapSocial();
    EXPECT_EQ(toasts(), Strings{"loading..."});
    EXPECT_TRUE(social().logins().empty());
    EXPECT_EQ(social().profileRequests(), 1);
    social().answerProfile({.id = "100001", .name = "Sami", .email = std::nullopt});
    t.harness.advance(0.001);
    // The profile alone already sets a provisional name and table name, before the player record
    // has been asked for.
    EXPECT_EQ(app().TableName, "Table Sami");
    EXPECT_EQ(app().playerFbName, "Sami");
    social().answerFriends({});
    t.harness.advance(0.001);
    EXPECT_TRUE(app().buddyListArray.empty());
    EXPECT_EQ(playerRequests().size(), 1u);
}

TEST_F(SocialLogin, FailuresLeaveLoginReadyAndAlertOnlyForTheLoginAndTheRecord) {
    // The first three steps fail on the social side. From Transport on, the social side succeeds
    // and what comes back for the player record is at fault.
    enum class Step { Login, Profile, Friends, Transport, NoId, NoSession, NotXml, BadGold };
    const struct {
        const char* name;
        Step step;
        const char* alertTitle;  // null: no alert
    } cases[] = {
        {"not configured", Step::Login, "facebook login error"},
        {"profile failed", Step::Profile, nullptr},
        {"friends failed", Step::Friends, nullptr},
        {"transport failure", Step::Transport, "server error"},
        {"no id", Step::NoId, "server error"},
        {"no session", Step::NoSession, "server error"},
        {"not XML", Step::NotXml, "server error"},
        {"gold not a number", Step::BadGold, "server error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own app, so one failure can't colour the next. The app opened by
        // SetUp plays no part in the cases.
        SocialApp s;
        s.open();
        auto& http = s.t.harness.http();
        // Drops the good player reply that open() has routed, so that the case's own reply is the
        // one served.
        http.clearRoutes();
        std::string replyText;
        switch (c.step) {
            case Step::NoId:
                // The other fields are present and well formed, so the missing id is the only
                // reason to refuse the record.
                replyText = "<player><username>S</username><gold>1</gold><star>1</star><session>s</session></player>";
                break;
            case Step::NoSession:
                replyText = playerReply("42", "");
                break;
            case Step::NotXml:
                replyText = "not xml <";
                break;
            case Step::BadGold:
                replyText =
                    "<player><username>S</username><id>4</id><gold>x</gold><star>1</star><session>s</session>"
                    "</player>";
                break;
            default:
                break;
        }
        if (c.step == Step::Transport)
            http.route(platform::HttpMethod::Post, playerAddress(),
                       Response::fail(platform::HttpFailureKind::Transport), platform::FakeHttpClient::Match::Prefix);
        else
            http.route(platform::HttpMethod::Post, playerAddress(), Response::text(replyText),
                       platform::FakeHttpClient::Match::Prefix);

        // Without a session the tap leads to the network's login, which is the step that fails in
        // that case. The other cases have to get past it.
        if (c.step != Step::Login) s.social().setSession(true);
        s.tapSocial();
        switch (c.step) {
            case Step::Login:
                s.social().failLogin({SocialFailure::NotConfigured, "no file"});
                break;
            case Step::Profile:
                s.social().failProfile({SocialFailure::Failed, "down"});
                break;
            case Step::Friends:
                s.social().answerProfile({.id = "100001", .name = "Sami", .email = std::nullopt});
                // The friends can fail only after the profile's answer has been handled, hence the
                // turn of the loop in between.
                s.t.harness.advance(0.001);
                s.social().failFriends({SocialFailure::Failed, "down"});
                break;
            default:
                s.answerProfileAndFriends();
                break;
        }
        s.t.harness.advance(0.001);
        EXPECT_EQ(s.app().current_layout, "Login");
        s.expectLoginReady();
        const auto* alert = s.t.harness.dialogs().last(ids::kError);
        if (c.alertTitle) {
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->title, c.alertTitle);
        } else {
            EXPECT_EQ(alert, nullptr);
        }
        // Some of the refused replies do carry an id, 4 in the gold case for instance. It must
        // still not reach the app: a record is taken whole or not at all.
        EXPECT_TRUE(s.app().playerFbId.empty());
    }
}

TEST_F(SocialLogin, TheAlertsInArabic) {
    // Here 2 selects the Arabic texts. It is set before the failure, as the alert is worded when
    // it is raised.
    app().lang = 2;
    tapSocial();
    // A login that the player cancels raises an alert as well, just as one that is not configured
    // does.
    social().failLogin({SocialFailure::Cancelled, ""});
    t.harness.advance(0.001);
    const auto* alert = t.harness.dialogs().last(ids::kError);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "خطأ ..");
    EXPECT_EQ(alert->message, "خطأ في الاتصال بالفيس بوك");
    EXPECT_EQ(alert->buttons, Strings{"موافق"});
}

TEST_F(SocialLogin, AReplyAfterLoginWasLeftIsIgnored) {
    // Clearing drops the settings route too, so both are served again, this time with the player
    // reply held back for a second.
    t.harness.http().clearRoutes();
    shelltest::serveSettings(t.harness.http(), shelltest::referenceDocument());
    t.harness.http().route(platform::HttpMethod::Post, playerAddress(), Response::text(playerReply()).after(1),
                           platform::FakeHttpClient::Match::Prefix);
    social().setSession(true);
    tapSocial();
    answerProfileAndFriends();
    ASSERT_EQ(playerRequests().size(), 1u);
    // Login is left a few milliseconds after the request went out. The two seconds that follow
    // carry the clock past the reply's one second, so the reply does arrive, with its screen gone.
    login()->goHomeScreen();
    t.harness.advance(2);
    EXPECT_EQ(app().current_layout, "Menu");
    // The late reply is a valid one with id 42, so an empty id shows that it was dropped and not
    // merely refused. No alert may appear either.
    EXPECT_TRUE(app().playerFbId.empty());
    EXPECT_EQ(t.harness.dialogs().last(ids::kError), nullptr);
}

}  // namespace

// [SECTION] A notification's road on the real web services

#include "support/RealServices.h"
#include "tests/server/web/WebFixture.h"

namespace {

class PushInvitationOnServer : public webtest::WebFixture {
protected:
    // The social network's desktop stand-in knows one player, whose token the app's social double hands out.
    web::WebSettings settings() override {
        web::WebSettings s = WebFixture::settings();
        s.socialFile = data / "social.json";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the settings that name it are returned. Its name differs from the "Sami" of the
        // app's social double, which lets the test tell whose name ends up on Home.
        std::ofstream(s.socialFile)
            << R"({"profile": {"id": "100001", "name": "Sami Haddad"}, "accessToken": "test-token"})";
        return s;
    }
    void SetUp() override {
        WebFixture::SetUp();
        // The app is made only after the server's set-up, because its options need the port. That
        // is why the member is an optional.
        t.emplace(support::realServicesOptions(port));
    }
    void TearDown() override {
        // The app goes first, while the server it talks to is still there.
        t.reset();
        WebFixture::TearDown();
    }
    // Replies come over real connections here, so the tests turn the loop until a condition holds
    // instead of advancing by a fixed time.
    bool turnUntil(const std::function<bool()>& done) { return support::turnUntil(t->harness, done); }
    bool reach(std::string_view layout) {
        // The app pointer is tested first, so the condition can also be asked before the app
        // exists.
        return turnUntil([&] { return t->app && t->app->current_layout == layout; });
    }

    std::optional<ShellApp> t;
};

TEST_F(PushInvitationOnServer, TheAppOpenedFromANotificationGoesThroughTheServicesToHomeWithTheTable) {
    t->store().setText("deviceToken", "tok-1");
    // What --notification tableId=7 hands the desktop push service before the app starts.
    t->harness.push().holdLaunchPayload({.values = {{"tableId", "7"}}});
    t->start();
    ASSERT_TRUE(reach("Menu"));
    ASSERT_TRUE(turnUntil([&] { return t->app->comeFromInvitation; })) << "delivered once the Menu shows";
    EXPECT_EQ(t->app->invitedTableID, 7);
    // The Menu waits for the settings document with the multiplayer button dimmed.
    auto* menu = t->app->screenAs<shell::Menu>("Menu");
    ASSERT_NE(menu, nullptr);
    auto multi = menu->introScreen->control<platform::Button>("multiPlayerBtn");
    ASSERT_NE(multi, nullptr);
    // Looked at now, while the Menu is still on display: once the document has arrived the road
    // moves on to Login.
    EXPECT_LT(multi->alpha(), 1);

    // The document came from the services and passed the version gate; the road leads to Login.
    ASSERT_TRUE(reach("Login"));
    EXPECT_TRUE(t->app->appIsAvaliable);
    t->harness.social().setSession(true);
    t->harness.tap("facebookBtn");
    t->harness.advance(0.001);
    t->harness.social().answerProfile({.id = "100001", .name = "Sami", .email = std::nullopt});
    t->harness.advance(0.001);
    t->harness.social().answerFriends({});
    // No turn is needed after the friends' answer, as reach() turns the loop itself while the real
    // player request is under way.
    ASSERT_TRUE(reach("home"));
    EXPECT_EQ(t->app->playerFbName, "Sami Haddad") << "the name the services know";
    EXPECT_FALSE(t->app->playerFbId.empty());
    // Ties the two halves of the reply together: the session token must belong to the same account
    // as the id the app shows. The id also has to be numeric, as std::stoll throws otherwise.
    EXPECT_EQ(sessionAccount(t->app->gsv_class->sessionToken), std::stoll(t->app->playerFbId));
    EXPECT_TRUE(t->app->comeFromInvitation);
    // The invitation has to survive the login and the change of screens, so that Home still knows
    // which table it was for.
    EXPECT_EQ(t->app->invitedTableID, 7);
}

}  // namespace

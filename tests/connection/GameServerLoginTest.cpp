// The connection object's login chain, keep-alive, failure message, lost connection and teardown: against the real
// zone on the in-memory transport, and on a recording client where the test plays the server's timing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "lobby/Home.h"
#include "shell/ShellApp.h"

namespace connection_test {
namespace {

using Server = OnlineFixture::Server;

// Counts what the client has recorded so far, so a later call includes the earlier keep-alives and
// the tests compare running totals. "t" is the keep-alive's command.
int keepAlives(const gsv::RecordingClient& client) {
    const auto commands = client.extensionCommands();
    return static_cast<int>(std::count(commands.begin(), commands.end(), "t"));
}

// [SECTION] Against the real zone

TEST(GameServerLogin, ReachesTheLobbyRoomOnTheRealZoneWithTheSessionToken) {
    OnlineFixture f(Server::Zone);
    // The token has to be in place before go_game(), because the login sends it as the password.
    f.gsv.sessionToken = f.zone->tokenFor("dev1");
    f.gsv.go_game();
    f.advance(1);

    ASSERT_NE(f.gsv.gsv, nullptr);
    EXPECT_TRUE(f.gsv.connectionLost);  // logged in, despite the name
    EXPECT_EQ(f.gsv.username, "dev1");
    ASSERT_TRUE(f.gsv.gsv->lastJoinedRoom());
    EXPECT_EQ(f.gsv.gsv->lastJoinedRoom()->name, "homeChat");
    EXPECT_TRUE(f.gsv.gsv->buddyListReady());
    EXPECT_TRUE(f.gsv.gsv->myBuddyOnline());
    // The zone publishes the account's own display name, whatever the app asked for.
    EXPECT_EQ(f.gsv.gsv->myBuddyVariables().getText(gsv::kBuddyNickname), "Player 1");
    EXPECT_TRUE(f.app.messages.empty());
    // Exactly one entry: the lobby hears of the room join and of none of the steps that led there.
    EXPECT_EQ(f.lobby().received, std::vector<std::string>{"onRoomJoin homeChat"});
}

TEST(GameServerLogin, ARefusedTokenShowsHomesMessageInTheLanguageOfTheApp) {
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        OnlineFixture f(Server::Zone);
        f.app.lang = lang;
        // The fixture logs in as dev1, so a token that is valid for another account still has to
        // be refused.
        f.gsv.sessionToken = f.zone->tokenFor("dev2");  // another account's token
        f.gsv.go_game();
        f.advance(1);
        EXPECT_FALSE(f.gsv.connectionLost);
        ASSERT_EQ(f.app.messages.size(), 1u);
        EXPECT_EQ(f.app.messages[0], lang == 2 ? connection::Start_gsv::kConnectFailedArabic
                                               : connection::Start_gsv::kConnectFailedEnglish);
        EXPECT_TRUE(f.lobby().received.empty());
    }
}

TEST(GameServerLogin, AnEmptyTokenLogsNobodyIn) {
    OnlineFixture f(Server::Zone);
    f.gsv.go_game();
    f.advance(1);
    EXPECT_FALSE(f.gsv.connectionLost);
    EXPECT_EQ(f.app.messages.size(), 1u);
}

TEST(GameServerLogin, BackFromATableOnlyRejoinsTheLobbyRoom) {
    OnlineFixture f(Server::Zone);
    f.gsv.sessionToken = f.zone->tokenFor("dev1");
    f.gsv.go_game();
    f.advance(1);
    // Kept to show that the second go_game() works on the same client. A new object could be given
    // the old address, which is why the number of clients made is checked as well.
    gsv::Client* first = f.gsv.gsv.get();
    // Leaving first clears the last joined room, so finding homeChat afterwards proves a new join.
    ASSERT_TRUE(f.gsv.gsv->leaveRoom());
    f.advance(0.1);
    ASSERT_FALSE(f.gsv.gsv->lastJoinedRoom());

    f.gsv.go_game();  // the next Home, still logged in
    f.advance(1);
    EXPECT_EQ(f.gsv.gsv.get(), first);
    EXPECT_EQ(f.app.clientsMade, 1);
    ASSERT_TRUE(f.gsv.gsv->lastJoinedRoom());
    EXPECT_EQ(f.gsv.gsv->lastJoinedRoom()->name, "homeChat");
}

// [SECTION] The chain's order and the failures, as the server's replies come

TEST(GameServerLogin, SendsEachStepOnlyAfterTheReplyBefore) {
    // The recording client answers nothing by itself. Each reply is pushed by the test, so a
    // request that shows up too early can be caught.
    OnlineFixture f;
    f.gsv.sessionToken = "token-1";
    f.gsv.go_game();
    f.advance(0);
    auto& c = *f.app.recording;
    EXPECT_EQ(c.requestNames(), std::vector<std::string>{"loadConfig"});
    c.push(gsv::ConfigLoaded{});
    // Configuration and connection are reported together, and still only the login is added to the
    // requests.
    c.push(gsv::ConnectionResult{true, {}});
    f.advance(0);
    ASSERT_EQ(c.requestNames(), (std::vector<std::string>{"loadConfig", "login"}));
    const auto login = *c.lastSent<gsv::LoginRequest>();
    EXPECT_EQ(login.userName, "dev1");
    EXPECT_EQ(login.password, "token-1");
    EXPECT_EQ(login.zone, "myOrvantaDemo");
    EXPECT_FALSE(f.gsv.connectionLost);

    // This reply alone turns connectionLost true, before the buddy list and the lobby room. Code
    // that takes the flag as "logged in" must not conclude that a room has been joined.
    c.push(gsv::LoginOk{gsv::User{11, "dev1"}, "myOrvantaDemo", {}});
    f.advance(0);
    EXPECT_TRUE(f.gsv.connectionLost);
    EXPECT_EQ(c.requestNames().back(), "initBuddyList");
    c.push(gsv::BuddyListInit{});
    f.advance(0);
    // The last three requests follow from the one buddy list reply, with the join at the end, so
    // the presence and the variables are sent before the player enters the lobby room.
    EXPECT_EQ(c.requestNames(), (std::vector<std::string>{"loadConfig", "login", "initBuddyList", "buddyPresence",
                                                          "setBuddyVariables", "joinRoom"}));
    // The room is a variant; std::get throws if the request was made with an id instead of the
    // name.
    EXPECT_EQ(std::get<std::string>(c.lastSent<gsv::JoinRoomRequest>()->room), "homeChat");
}

TEST(GameServerLogin, AFailedConnectionOrConfigurationShowsTheMessageOnlyOnHome) {
    struct Case {
        const char* what;
        gsv::Event failure;
        const char* layout;
        bool shown;
    };
    const Case cases[] = {
        {"server down", gsv::ConnectionResult{false, "refused"}, "home", true},
        {"no configuration", gsv::ConfigLoadFailed{"missing"}, "home", true},
        {"server down, Home left", gsv::ConnectionResult{false, "refused"}, "Menu", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OnlineFixture f;
        f.gsv.go_game();
        f.app.layout = c.layout;
        f.app.recording->push(c.failure);
        f.advance(0);
        EXPECT_EQ(f.app.messages.size(), c.shown ? 1u : 0u);
        EXPECT_FALSE(f.gsv.connectionLost);
        // After the failure no login follows and the configuration is not requested again; a new
        // attempt takes another go_game().
        EXPECT_EQ(f.app.recording->requestNames(), std::vector<std::string>{"loadConfig"});
    }
}

// [SECTION] Keep-alive

TEST(GameServerLogin, FirstKeepAliveGoesNineSecondsAfterTheLoadEvenMidLogin) {
    OnlineFixture f;
    f.gsv.go_game();
    f.advance(0);
    auto& c = *f.app.recording;
    // No connection result is ever pushed, so the login cannot happen during this test.
    c.push(gsv::ConfigLoaded{});
    // At 8.9 seconds nothing has gone out, at 9.1 the first keep-alive has, and at 18.1 the
    // second, which fits one every nine seconds.
    f.advance(8.9);
    EXPECT_EQ(keepAlives(c), 0);
    f.advance(0.2);  // still not logged in: the keep-alive runs on the load, not the login
    EXPECT_EQ(keepAlives(c), 1);
    EXPECT_FALSE(c.lastSent<gsv::ExtensionRequest>()->roomId);  // to the zone
    f.advance(9);
    EXPECT_EQ(keepAlives(c), 2);
}

TEST(GameServerLogin, KeepAliveOnlyOnHomeAndTableAndNeverAfterALoss) {
    OnlineFixture f;
    auto& c = f.logInRecorded();
    // Each layout lasts a full nine-second period, long enough for a keep-alive to fall due in it,
    // so the zero below means that these screens hold it back.
    for (const char* layout : {"Menu", "Login", "Avatar"}) {
        f.app.layout = layout;
        f.advance(9);
    }
    EXPECT_EQ(keepAlives(c), 0);
    f.app.layout = "table";
    f.advance(9);
    EXPECT_EQ(keepAlives(c), 1);

    f.app.layout = "Avatar";  // a loss away from Home and the table changes no screen
    c.push(gsv::ConnectionLost{"network"});
    f.advance(0);
    EXPECT_EQ(f.app.layout, "Avatar");
    EXPECT_FALSE(f.gsv.connectionLost);
    f.app.layout = "home";
    // Three periods on Home, a screen that does send keep-alives. The total stays at 1, so the
    // loss itself has ended them.
    f.advance(27);
    EXPECT_EQ(keepAlives(c), 1);
    EXPECT_TRUE(f.app.sinks.empty());
}

// [SECTION] Lost connection and teardown

TEST(GameServerLogin, ALossOnHomeRunsHomesBackOnceAndTheNextHomeConnectsAnew) {
    // After a disconnect a client may report the drop or stay silent. Both have to end in the same
    // state: waiting for the report would hang in the silent case, and reacting to it again would
    // run Home's back twice.
    for (auto report :
         {gsv::RecordingClient::DisconnectReport::ConnectionLost, gsv::RecordingClient::DisconnectReport::Silent}) {
        SCOPED_TRACE(report == gsv::RecordingClient::DisconnectReport::Silent ? "drop never reported"
                                                                              : "drop reported");
        OnlineFixture f;
        f.app.report = report;
        auto& c = f.logInRecorded();
        c.push(gsv::ConnectionLost{"network"});
        f.advance(1);
        EXPECT_EQ(std::count(f.app.sinks.begin(), f.app.sinks.end(), "homeBack"), 1);
        EXPECT_EQ(f.app.layout, "Menu");
        EXPECT_FALSE(f.gsv.connectionLost);
        // The client is let go here, so `c` must not be used below this point. f.app.recording is
        // read instead, and after the next go_game() it is the second client.
        EXPECT_EQ(f.gsv.gsv, nullptr);

        f.app.layout = "home";
        f.gsv.go_game();
        f.advance(0);
        EXPECT_EQ(f.app.clientsMade, 2);
        EXPECT_EQ(f.app.recording->requestNames(), std::vector<std::string>{"loadConfig"});
    }
}

TEST(GameServerLogin, HomesBackLeavesNoClientLoggedInWhetherTheDropIsReportedLateOrNever) {
    for (auto report :
         {gsv::RecordingClient::DisconnectReport::ConnectionLost, gsv::RecordingClient::DisconnectReport::Silent}) {
        OnlineFixture f;
        f.app.report = report;
        auto& c = f.logInRecorded();
        // Clears the login's requests, so that the list below holds only those of the teardown.
        c.clearRequests();
        f.app.homeBack();  // leaves, disconnects, destroyGSV, Menu
        // Read straight after homeBack() and before time moves on, while `c` can still be read.
        // The room is left before the connection is closed.
        EXPECT_EQ(c.requestNames(), (std::vector<std::string>{"leaveRoom", "disconnect"}));
        EXPECT_FALSE(f.gsv.connectionLost);
        // Long enough for a late report to come in; the count must still be 1.
        f.advance(30);
        EXPECT_EQ(std::count(f.app.sinks.begin(), f.app.sinks.end(), "homeBack"), 1);

        f.app.layout = "home";
        f.gsv.go_game();
        EXPECT_EQ(f.app.clientsMade, 2);
    }
}

// At the table the loss goes to the table's own handler. The sink list is compared whole, so a
// "homeBack" next to it would fail the test.
TEST(GameServerLogin, ALossAtTheTableRunsTheTablesLeaveAndNotHomes) {
    OnlineFixture f;
    auto& c = f.logInRecorded();
    f.app.layout = "table";
    c.push(gsv::ConnectionLost{"network"});
    f.advance(0);
    EXPECT_EQ(f.app.sinks, std::vector<std::string>{"tableLostConnection"});
    EXPECT_EQ(f.app.layout, "Menu");
}

}  // namespace
}  // namespace connection_test

// [SECTION] Home's part, on the real app

namespace connection_test {
namespace {

// The real app with Home shown and the login accepted. No buddy list reply is pushed, so the chain
// stops there: logged in, but without a lobby room.
struct HomeOnline {
    HomeOnline() {
        app = &t.start();
        // Set before Home is added, because showing Home already starts the connection.
        app->playerFbId = "dev1";
        app->addScreen("Home");
        auto& c = *t.harness.gsv();
        c.push(gsv::ConfigLoaded{});
        c.push(gsv::ConnectionResult{true, {}});
        c.push(gsv::LoginOk{gsv::User{11, "dev1"}, "myOrvantaDemo", {}});
        t.harness.advance(0);
        // Drops the sounds made while starting up, so that a test sees only those that follow.
        t.harness.sounds().clear();
    }
    // Owns the app that the pointer below refers to, so `app` is valid only as long as this member
    // lives.
    shelltest::ShellApp t;
    shell::orvanta_web9* app = nullptr;
};

TEST(GameServerLogin, HomeConnectsOnEveryShowingAndItsBackRunsOnceOnALoss) {
    HomeOnline h;
    EXPECT_EQ(h.t.harness.services().gsvClientsMade(), 1);
    ASSERT_TRUE(h.app->gsv_class->connectionLost);
    h.t.harness.gsv()->push(gsv::ConnectionLost{"network"});
    h.t.harness.advance(1);
    EXPECT_EQ(h.app->current_layout, "Menu");
    // Back plays one click, so exactly one entry shows that it ran once, even though leaving
    // closes the connection again.
    EXPECT_EQ(h.t.harness.sounds().played(), std::vector<std::string>{"click"});
    EXPECT_FALSE(h.app->gsv_class->connectionLost);
    EXPECT_EQ(h.app->gameClient(), nullptr);

    // Showing Home again is enough to connect: the test makes no call to go_game() of its own, and
    // a second client appears.
    h.app->addScreen("Home");
    h.t.harness.advance(0);
    EXPECT_EQ(h.t.harness.services().gsvClientsMade(), 2);
}

TEST(GameServerLogin, HomesFailureMessageShowsInItsBox) {
    shelltest::ShellApp t;
    shell::orvanta_web9& app = t.start();
    app.addScreen("Home");
    // The failure arrives with no configuration reply before it; the message does not depend on
    // how far the connection had come.
    t.harness.gsv()->push(gsv::ConnectionResult{false, "refused"});
    t.harness.advance(0);
    // The layout is looked up as "home", while the screen is added as "Home".
    auto* home = app.screenAs<lobby::Home>("home");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->messageShown());
    EXPECT_EQ(home->messageText(), connection::Start_gsv::kConnectFailedEnglish);
}

}  // namespace
}  // namespace connection_test

// The whole online road in one process: the app (its Home and table screens) and three scripted seats on the real
// zone with the table extension, each over the in-memory transport, on one virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "LoopbackTable.h"
#include "platform/AppSettings.h"
#include "platform/net/FakeHttpClient.h"
#include "shell/WebServices.h"

namespace connection_test {
namespace {

using OnlineTableLoopback = LoopbackTable;

TEST_F(OnlineTableLoopback, LoginCreateGreetingsRecordStartAndTheDashQuestion) {
    const int room = createTable();
    ASSERT_NE(room, 0);
    ASSERT_NE(table(), nullptr);
    EXPECT_FALSE(gsv().IsOffline);
    harness.advance(3);  // the greeting answered through the pump
    EXPECT_EQ(gsv()._UserData->bd2, "no");

    seatThree(room);
    bool asked = false;
    for (int step = 0; step < 40 && !asked; ++step) {
        harness.advance(0.5);
        asked = table() && table()->panel_dash_call_mc->visible();
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(gsv()._UserData->bd2, "yes");
    EXPECT_EQ(gsv().myChair, 0);
    ASSERT_NE(app->rounds, nullptr);
    EXPECT_EQ(gsv().krootOf(1).size(), 13u);
}

TEST_F(OnlineTableLoopback, ASecondAppTakesAFreedSeatMidGameAndResumes) {
    const int room = createTable();
    seatThree(room);
    harness.advance(20);  // the game runs; the scripted seats answer every turn of theirs
    ASSERT_EQ(gsv()._UserData->bd2, "yes");

    seats[1]->leave();  // seat 3 gets up
    harness.advance(1);
    SecondApp omar(harness, zone);
    sit(omar, room, "position3");
    OnlineApp& other = omar.app;
    connection::Start_gsv& latecomer = omar.gsv;

    EXPECT_EQ(other.layout, "table");
    EXPECT_EQ(latecomer.myChair, 2);
    EXPECT_EQ(latecomer._UserData->bd2, "yes");
    EXPECT_EQ(other.roundsStarted, 1);
    EXPECT_TRUE(velmora::core::readHand(latecomer.string_array_cards_player_3).has_value());
    EXPECT_FALSE(latecomer.string_array_cards_player_3.empty());
}

TEST_F(OnlineTableLoopback, AStoppedServerSendsTheTableToTheMenu) {
    const int room = createTable();
    seatThree(room);
    harness.advance(2);
    ASSERT_EQ(app->current_layout, "table");
    zone.zone.closeAll("server stopping");
    harness.advance(1);
    EXPECT_EQ(app->current_layout, "Menu");
    EXPECT_FALSE(gsv().connectionLost);
}

// [SECTION] Start with computers

using StartVote = OnlineTableLoopback;

TEST_F(StartVote, EverySeatedPlayerVotesAtATableWithComputersThenTheGameStarts) {
    const int room = createTable(/*allowAI=*/1);
    ASSERT_NE(room, 0);
    harness.advance(3);
    seatUpTo(room, 3);  // two players join: seats 1 to 3 taken, the fourth empty
    harness.advance(2);
    ASSERT_NE(table(), nullptr);
    ASSERT_EQ(gsv()._UserData->AllowComputer, 1);
    ASSERT_EQ(gsv().myChair, 0);
    table::Table& screen = *table();
    auto glowsOf = [&](int panel) {
        return static_cast<table::SeatPanel*>(screen.seatPanel(panel))->playerImage()->filters().size();
    };
    auto* vote = screen.panel0->getChildByName("autoStartBtn").get();
    ASSERT_TRUE(vote->hasEventListener(platform::events::click));

    harness.tap("Table.panel0.autoStartBtn");
    EXPECT_DOUBLE_EQ(vote->alpha(), 0.2);
    seats[0]->client().sendExtensionRequest("FT", gsv::GsvObject{}.putInt("ch", 1), gsv::RequestTarget::room(room));
    harness.advance(1);
    EXPECT_EQ(glowsOf(0), 1u) << "the own vote, lit by the server's answer";
    EXPECT_EQ(glowsOf(1), 1u);
    EXPECT_EQ(glowsOf(2), 0u) << "seat 3 has not voted yet";
    EXPECT_EQ(gsv()._UserData->bd2, "no");
    EXPECT_EQ(app->rounds, nullptr);

    seats[1]->client().sendExtensionRequest("FT", gsv::GsvObject{}.putInt("ch", 2), gsv::RequestTarget::room(room));
    bool dealt = false;
    for (int step = 0; step < 20 && !dealt; ++step) {
        harness.advance(0.5);
        dealt = app->rounds != nullptr;
    }
    EXPECT_TRUE(dealt) << "the game started with a computer in the empty seat";
    EXPECT_EQ(gsv()._UserData->bd2, "yes");
    harness.advance(0.5);
    for (int panel = 0; panel < 4; ++panel) EXPECT_EQ(glowsOf(panel), 0u) << "panel " << panel;
    EXPECT_FALSE(vote->hasEventListener(platform::events::click)) << "the round took the vote's tap";
    EXPECT_DOUBLE_EQ(vote->alpha(), 0.2) << "the vote stays dimmed once the game starts";
    EXPECT_EQ(gsv().krootOf(1).size(), 13u);
}

// [SECTION] Friends and invitations between two apps

class FriendsAndInvites : public OnlineTableLoopback {
protected:
    void seatOmar(int room) {
        sit(second, room, "position2");
        ASSERT_EQ(omar.layout, "table");
    }
    std::vector<std::string> buddyNames(gsv::Client& client) {
        std::vector<std::string> out;
        for (const auto& b : client.buddies()) out.push_back(b.name);
        return out;
    }

    SecondApp second{harness, zone};
    OnlineApp& omar = second.app;
    connection::Start_gsv& omarGsv = second.gsv;
};

TEST_F(FriendsAndInvites, ARequestAcceptedMakesThemBuddiesThenAnInvitationReachesHome) {
    harness.http().route(
        platform::HttpMethod::Get, platform::AppSettings{}.webServer + std::string(shell::WebServices::kInvitePath),
        platform::FakeHttpClient::Response::text("<result/>"), platform::FakeHttpClient::Match::Prefix);
    const int room = createTable();
    harness.advance(3);
    seatOmar(room);
    table::Table& screen = *table();
    // Omar's seat as the panel drawing of the seat updates leaves it: his user name kept, the button armed.
    const int omarsPanel = screen.panelForChair(1);
    ASSERT_EQ(omarsPanel, 1);
    screen.panel1->setPanelData(true, "dev5");
    screen.preparePanel("sit", omarsPanel);

    harness.tap("panel1.avatar_chat");
    harness.advance(1);
    EXPECT_EQ(harness.dialogs().toasts().size(), 1u);
    ASSERT_EQ(omar.pending.size(), 3u) << "the request reached the other app";
    EXPECT_EQ(omar.pending[1], "dev1");
    // The name asked with is the one the server vouches for.
    EXPECT_NE(std::find(omar.sinks.begin(), omar.sinks.end(), "friendRequest " + omar.pending[0]), omar.sinks.end());

    // Omar says "OK" to the request: the dialog adds the asker and tells him.
    omarGsv.gsv->addBuddy("dev1");
    omarGsv.gsv->sendPrivateMessage("Accept Buddy&Omar", std::stoi(omar.pending[2]));
    harness.advance(1);
    EXPECT_EQ(buddyNames(*gsv().gsv), std::vector<std::string>{"dev5"});
    EXPECT_EQ(buddyNames(*omarGsv.gsv), std::vector<std::string>{"dev1"});

    // A buddy already: re-armed, the tap only tells so.
    screen.preparePanel("sit", omarsPanel);
    const auto sentBefore = omar.pending;
    omar.pending.clear();
    harness.tap("panel1.avatar_chat");
    harness.advance(1);
    EXPECT_TRUE(omar.pending.empty()) << "nothing sent to a buddy";
    EXPECT_FALSE(screen.canAddBuddy);

    // Omar gets up and goes back to Home; the list, as a table built now would draw it, has his row.
    omarGsv.gsv->leaveRoom(room);
    omar.layout = "home";
    harness.advance(1);
    screen.drawBuddiesList(gsv().gsv->buddies());
    screen.updateBuddyScroll();
    table::BuddyItemPlay* row = screen.buddyRow("dev5");
    ASSERT_NE(row, nullptr);
    const auto nickname = gsv().gsv->buddyByName("dev5")->nickname();
    ASSERT_TRUE(nickname.has_value());
    EXPECT_EQ(row->txtBox->text(), *nickname);
    EXPECT_EQ(row->status()->currentFrame(), 1);

    harness.tap("panel0.avatar_chat");
    harness.tap("inviteBuddiesMc.dev5.buddybg.joinBtn");
    harness.tap("inviteBuddiesMc.dev5.buddybg.joinBtn");
    harness.advance(1);
    EXPECT_EQ(std::count(omar.sinks.begin(), omar.sinks.end(), "invitationArrived"), 1);
    const auto records =
        harness.http().requestsTo(platform::AppSettings{}.webServer + std::string(shell::WebServices::kInvitePath));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].request.query,
              (platform::HttpPairs{{"sender", "dev1"}, {"reciever", "dev5"}, {"tableid", std::to_string(room)}}));

    // Omar leaves the server: his row goes to its offline frames.
    omarGsv.gsv->disconnect();
    harness.advance(1);
    EXPECT_EQ(row->status()->currentFrame(), 2);
}

}  // namespace
}  // namespace connection_test

// The table screen as the host of the app's round: the round controller the app object builds over the table on
// display, the Dash panel's answers and the bid panel's taps reaching its controllers, the panel left without tap
// actions when it closes, and no round outliving the table it plays on.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] The host the app finds
//   [SECTION] Dash panel
//   [SECTION] Bid panel
//   [SECTION] Leaving the table

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "badges/CALL.h"
#include "connection/Start_gsv.h"
#include "offline/StartGame.h"
#include "platform/gsv/GsvObject.h"
#include "rounds/Rounds.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace {

using shelltest::ShellApp;

// [SECTION] Fixture

// The offline table on display with a round started by the app object in the phase `phase`.
class TableRound : public testing::Test {
protected:
    void open(const std::string& phase = "dashCall") {
        screen = t.openTable(shelltest::ShellApp::Game::Offline);
        app = t.app.get();
        ASSERT_NE(screen, nullptr);
        // The offline game starts on the next loop turn; the round of each test is built after that.
        t.harness.advance(0);
        connection::Start_gsv& gsv = *app->gsv_class;
        gsv.myChair = 0;
        gsv.current_state = phase;
        gsv._UserData->CurrentState = phase;
        app->startRound();
        ASSERT_NE(app->rounds, nullptr);
    }

    rounds::Rounds& round() { return *app->rounds; }
    connection::Start_gsv& gsv() { return *app->gsv_class; }
    platform::Container& bidContent() { return *screen->bidPanelContent(); }
    platform::DisplayObject& control(const std::string& name) { return *bidContent().getChildByName(name); }
    static std::string path(const std::string& name) { return "panel_bid_mc.panel_content." + name; }
    // The local player's bid turn on the opening selection, the panel live.
    rounds::BidRound& openBidTurn() {
        round().bidRound = std::make_unique<rounds::BidRound>(round().players, round().index, 0, *screen);
        round().bidRound->play();
        t.harness.advance(0.2);
        return *round().bidRound;
    }
    bool anyTapAction() {
        for (const auto& child : bidContent().children())
            if (child->hasEventListener(platform::events::click)) return true;
        return false;
    }

    ShellApp t;
    shell::orvanta_web9* app = nullptr;
    table::Table* screen = nullptr;
};

// [SECTION] The host the app finds

TEST_F(TableRound, TheAppBuildsTheRoundOverTheTableOnDisplay) {
    open();
    rounds::RoundHost* host = screen;
    EXPECT_EQ(&host->gsv(), &gsv());
    EXPECT_EQ(host->panels().bidPanelContent(), screen->panel_bid_mc->content());
    EXPECT_NE(host->panels().bidPanelContent(), nullptr) << "the art's bid panel has its content";
    EXPECT_EQ(host->offlineEngine(), static_cast<rounds::OfflineEngine*>(screen->_OFFLINEGame.get()));
    EXPECT_EQ(host->trickPlay(), static_cast<rounds::TrickPlay*>(screen->_TRICKS.get()));
    // The round's start settings land on the table's own parts.
    EXPECT_FALSE(screen->_Computer->AutoPlay);
    screen->OneTouchPLay = true;
    EXPECT_TRUE(host->panels().OneTouchPLay());
}

TEST_F(TableRound, OverUnderButtonShowsItsTextOrHides) {
    open();
    screen->panels().showOverUnder(std::string("+2"));
    EXPECT_TRUE(screen->btn_overUnder->visible());
    auto* text = dynamic_cast<platform::TextField*>(screen->btn_overUnder->find("icon.txt"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "+2");
    screen->panels().showOverUnder(std::nullopt);
    EXPECT_FALSE(screen->btn_overUnder->visible());
}

// [SECTION] Dash panel

struct DashCase {
    const char* button;
    const char* player1Dash;
};

void PrintTo(const DashCase& c, std::ostream* os) {
    *os << c.button;
}

class TableDashAnswer : public TableRound, public testing::WithParamInterface<DashCase> {};

TEST_P(TableDashAnswer, ReachesTheDashControllerOnce) {
    open("dashCall");
    round().checkRound();
    ASSERT_NE(round().dash, nullptr);
    EXPECT_TRUE(screen->panel_dash_call_mc->visible());
    t.harness.tap(std::string("panel_dash_call_mc.panel_content.") + GetParam().button);
    EXPECT_EQ(gsv().player1Dash, GetParam().player1Dash);
    EXPECT_EQ(gsv().current_state, "bid") << "the offline answer opens the auction";
    EXPECT_FALSE(screen->panel_dash_call_mc->visible());
    EXPECT_NE(round().bidRound, nullptr);
    auto* yes = screen->panel_dash_call_mc->find("panel_content.yes");
    ASSERT_NE(yes, nullptr);
    EXPECT_FALSE(yes->hasEventListener(platform::events::click)) << "a closed Dash panel answers no taps";
}

INSTANTIATE_TEST_SUITE_P(Table, TableDashAnswer, testing::Values(DashCase{"yes", "true"}, DashCase{"no", "false"}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(TableRound, DashPanelShownTwiceStillAnswers) {
    open("dashCall");
    screen->activate_dash_call(true);
    screen->activate_dash_call(true);
    round().dash = std::make_unique<rounds::DashRound>(round().players, round().index, *screen, round());
    t.harness.tap("panel_dash_call_mc.panel_content.no");
    EXPECT_EQ(gsv().player1Dash, "false");
    EXPECT_EQ(gsv().player2Dash, "false");
}

// [SECTION] Bid panel

TEST_F(TableRound, NumberAndSuitTapsMoveTheMarkers) {
    open("bid");
    rounds::BidRound& bid = openBidTurn();
    EXPECT_TRUE(screen->panel_bid_mc->visible());
    t.harness.tap(path("btn9"));
    t.harness.tap(path("type3"));
    EXPECT_EQ(bid.callTricks, 9);
    EXPECT_EQ(bid.callTrump, 3);
    t.harness.advance(0.2);
    EXPECT_DOUBLE_EQ(control("selection_number").x(), control("btn9").x());
    EXPECT_DOUBLE_EQ(control("selection_suit").x(), control("type3").x());
}

TEST_F(TableRound, CallButtonSubmitsAValidBidAndClosesThePanelBare) {
    open("bid");
    rounds::BidRound& bid = openBidTurn();
    t.harness.tap(path("btn7"));
    t.harness.tap(path("type1"));
    t.harness.tap(path("btn_call"));
    EXPECT_TRUE(bid.validBid);
    EXPECT_FALSE(screen->panel_bid_mc->visible());
    EXPECT_FALSE(anyTapAction()) << "the closed panel keeps no tap action";
}

TEST_F(TableRound, PassButtonPassesForTheLocalPlayer) {
    open("bid");
    openBidTurn();
    t.harness.tap(path("btn_pass"));
    EXPECT_EQ(gsv().player1Call, "pass");
    EXPECT_FALSE(screen->panel_bid_mc->visible());
    EXPECT_FALSE(anyTapAction());
}

TEST_F(TableRound, ClosingTheBidPanelTakesEveryTapActionOff) {
    open("bid");
    openBidTurn();
    ASSERT_TRUE(anyTapAction());
    screen->activate_bid(false);
    EXPECT_FALSE(anyTapAction());
    EXPECT_EQ(control("btn2").alpha(), 1) << "the dimmed numbers come back";
}

// The "Call" reply of the last caller, with the local player (1) to lead.
platform::gsv::GsvObject lastCallReply() {
    platform::gsv::GsvObject reply;
    for (int player = 1; player <= 4; ++player) reply.putInt(std::to_string(player) + "FC", 3);
    reply.putBool("IsBW", false).putInt("trn", 1).putBool("IsLC", true);
    return reply;
}

TEST_F(TableRound, TheEndOfTheCallsStartsTheHandControllerOfTheRound) {
    open("call");
    gsv().final_suit = 2;
    screen->_CALL->UpdateCallData(lastCallReply());
    EXPECT_NE(round().orvantaRound, nullptr) << "the badges reach the app's round through the table";
    EXPECT_EQ(gsv().current_state, "PLAYING");
}

TEST_F(TableRound, TheEndOfTheCallsWithNoRoundChangesNoController) {
    open("call");
    app->rounds.reset();
    gsv().final_suit = 2;
    screen->_CALL->UpdateCallData(lastCallReply());
    EXPECT_EQ(gsv().current_state, "PLAYING") << "the reply itself is taken";
    EXPECT_EQ(app->rounds, nullptr);
}

// [SECTION] Leaving the table

TEST_F(TableRound, LeavingTheTableMidRoundEndsTheRound) {
    open("call");
    round().checkRound();  // the call phase starts on a delay that must not outlive the table
    openBidTurn();
    app->addScreen("Menu");
    t.harness.advance(1);
    EXPECT_EQ(app->screenAs<table::Table>("table"), nullptr);
    EXPECT_EQ(app->rounds, nullptr);
}

TEST_F(TableRound, QuitFromTheTableEndsTheRound) {
    open("dashCall");
    round().checkRound();
    screen->QuitMessageActivated();
    t.harness.tap("_QuitMessageMc.yes");
    t.harness.advance(1);
    EXPECT_EQ(app->rounds, nullptr);
}

}  // namespace

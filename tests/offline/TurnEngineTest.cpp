// The offline table's turn engine on the virtual clock: the seats' turns in the auction, the delays between them,
// the local seat's turns (after a Dash, after a pass), the end of the auction with its bid winner, the badges the
// auction and the calls draw, and the three ways the calls end and play opens.
//
// The fixture opens the offline table through the app, then answers the Dash question and passes for the local
// seat as the round's Dash and bid controllers do, and gives the computer seats hands that make them bid or pass.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] After a Dash
//   [SECTION] After a pass
//   [SECTION] The local seat wins
//   [SECTION] Tapped on the panels
//   [SECTION] Play opens
//   [SECTION] Leaving the table

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cards/visual/VisualCard.h"
#include "connection/Start_gsv.h"
#include "offline/Bid.h"
#include "offline/OfflineTable.h"
#include "offline/StartGame.h"
#include "offline/StrategyCards.h"
#include "rounds/BidRound.h"
#include "rounds/Rounds.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace {

// [SECTION] Fixture

// A hand the bid strategy passes with, and one it keeps bidding with.
constexpr const char* kWeakHand = "C:2345 D:2345 H:2345 S:2";
constexpr const char* kStrongHand = "C:AKQJT98 D:AKQ H:AK S:A";

enum class Dash { Yes, No };

class TurnEngine : public offline_test::OfflineTableTest {
public:
    void giveHand(int seat, const char* text) {
        std::vector<rounds::CardView> views;
        for (const auto& card : strategy_test::hand(text))
            views.push_back(std::make_shared<velmora::visual::VisualCard>(card));
        gsv().krootOf(seat) = std::move(views);
    }

    // The Dash answer as the round's Dash controller gives it offline, then the auction's first step.
    void answerDash(Dash dash) {
        connection::Start_gsv& g = gsv();
        for (int seat = 1; seat <= 4; ++seat) g.dashOf(seat) = "false";
        if (dash == Dash::Yes) {
            g.player1Dash = "true";
            g.player1Call = "pass";
            engine().countPass();
            engine().countCall();
            g.player1_final_call = 0;
            g.minimumCall = 4;
            g.minimumSuit = 0;
        }
        g.current_state = "bid";
        g._UserData->CurrentState = "bid";
        g.who_is_turn = connection::Start_gsv::bidTurnOf(g.current_round);
        app->rounds->bidRound = std::make_unique<rounds::BidRound>(app->rounds->players, 0, 0, *screen);
        engine().CheckState();
    }

    // The local pass as the bid controller makes it: out of the auction, one pass counted, the turn on 0.5 s later.
    void passLocal() {
        screen->activate_bid(false);
        gsv().player1Call = "pass";
        engine().countPass();
        screen->tweens().delayedCall(0.5, [this] { engine().SwitchTurn(); });
    }
};

// [SECTION] After a Dash

TEST_F(TurnEngine, ADashedLocalSeatWaitsOneSecondAndEachComputerTurnTakesAFifth) {
    for (int seat = 2; seat <= 4; ++seat) giveHand(seat, kWeakHand);
    answerDash(Dash::Yes);
    // Round 1 opens with the local seat, who is out of the auction after his Dash.
    EXPECT_EQ(gsv().who_is_turn, 1);
    EXPECT_FALSE(bidPanelShown());
    t.harness.advance(0.95);
    EXPECT_EQ(gsv().who_is_turn, 1) << "the dashed seat's turn lasts 1 s";
    EXPECT_EQ(gsv().player2Call, "call");
    t.harness.advance(0.1);
    EXPECT_EQ(gsv().who_is_turn, 2);
    EXPECT_EQ(gsv().player2Call, "pass") << "a computer seat acts as soon as its turn comes";
    t.harness.advance(0.1);
    EXPECT_EQ(gsv().who_is_turn, 2);
    t.harness.advance(0.1);
    EXPECT_EQ(gsv().who_is_turn, 3);
    EXPECT_EQ(gsv().player3Call, "pass");
    EXPECT_EQ(engine().PassCounter, 3);
    EXPECT_EQ(gsv().current_state, "bid") << "the auction ends at the step after the third pass";
    t.harness.advance(0.2);
    // Seat 4 never passes: it is left over and wins at the standing bid, 4 Clubs.
    EXPECT_EQ(gsv().current_state, "call");
    EXPECT_EQ(gsv().BidWinner, 4);
    EXPECT_EQ(gsv().final_call, 4);
    EXPECT_EQ(gsv().final_suit, 0);
    EXPECT_EQ(gsv().player4_final_call, 4);
    EXPECT_EQ(engine().CallCounter, 2) << "the Dash and the bid winner are fixed calls";
    EXPECT_EQ(gsv().who_is_turn, 1) << "the seat after the bid winner calls first";
}

// [SECTION] After a pass

TEST_F(TurnEngine, APassedLocalSeatIsSkippedAtOnceAndTheAuctionEndsWithAComputerWinner) {
    for (int seat = 2; seat <= 4; ++seat) giveHand(seat, kStrongHand);
    answerDash(Dash::No);
    EXPECT_EQ(gsv().who_is_turn, 1);
    EXPECT_TRUE(bidPanelShown()) << "the local seat's bid turn opens the panel";
    EXPECT_EQ(gsv().minimumCall, 4) << "the panel opens on 4 Clubs at the first round";

    passLocal();
    EXPECT_FALSE(bidPanelShown());
    t.harness.advance(0.45);
    EXPECT_EQ(gsv().who_is_turn, 1);
    t.harness.advance(0.1);
    EXPECT_EQ(gsv().who_is_turn, 2);
    EXPECT_GT(gsv().player2_bid, 0) << "seat 2 bids at once";
    t.harness.advance(0.4);
    EXPECT_EQ(gsv().who_is_turn, 4);
    t.harness.advance(0.2);
    EXPECT_EQ(gsv().who_is_turn, 2) << "the passed local seat hands his turn on in the same step";
    EXPECT_FALSE(bidPanelShown());

    // Every bid stands above the one before it, and once the local seat is out the computers stop after six.
    offline::Bid standing{gsv().minimumCall, gsv().minimumSuit};
    for (int step = 0; step < 100 && gsv().current_state == "bid"; ++step) {
        t.harness.advance(0.1);
        const offline::Bid now{gsv().minimumCall, gsv().minimumSuit};
        EXPECT_TRUE(offline::CheckTrueBid(now, standing)) << "the standing bid went down at step " << step;
        standing = now;
    }
    EXPECT_EQ(gsv().current_state, "call");
    EXPECT_EQ(engine().PassCounter, 3);
    EXPECT_GE(gsv().BidWinner, 2);
    EXPECT_LE(gsv().BidWinner, 4);
    EXPECT_EQ(gsv().final_call, gsv().minimumCall);
    EXPECT_EQ(gsv().final_suit, gsv().minimumSuit);
    EXPECT_EQ(gsv().finalCallOf(gsv().BidWinner), gsv().minimumCall);
    EXPECT_EQ(engine()._CPU->LoopCounter, 8) << "six bids stood, the seventh and eighth became passes";
}

// [SECTION] The local seat wins

TEST_F(TurnEngine, ALocalBidStandsAndItsWinnerGetsTheFinalBidPanelOneSecondAfterTheAuction) {
    for (int seat = 2; seat <= 4; ++seat) giveHand(seat, kWeakHand);
    answerDash(Dash::No);
    // The bid as the bid controller hands it over: its selection, then the panel closed.
    rounds::BidRound& panel = *app->rounds->bidRound;
    panel.callTricks = 5;
    panel.callTrump = 3;
    engine().MakeHumanCall();
    screen->activate_bid(false);
    EXPECT_EQ(gsv().player1_bid, 5);
    EXPECT_EQ(gsv().player1_suit, 3);
    EXPECT_EQ(gsv().minimumCall, 5) << "the local bid is the standing bid";
    EXPECT_EQ(gsv().minimumSuit, 3);
    EXPECT_EQ(gsv().who_is_turn, 2) << "the turn moves on at once after a bid";

    t.harness.advance(0.65);
    EXPECT_EQ(gsv().current_state, "call");
    EXPECT_EQ(gsv().BidWinner, 1);
    EXPECT_EQ(gsv().who_is_turn, 1);
    EXPECT_FALSE(bidPanelShown());
    t.harness.advance(0.9);
    EXPECT_FALSE(bidPanelShown()) << "the final-bid panel waits 1 s";
    t.harness.advance(0.2);
    EXPECT_TRUE(bidPanelShown());
}

// [SECTION] Tapped on the panels

// The same turns with the local choices tapped on the Dash and bid panels, through the round's controllers.
TEST_F(TurnEngine, ADashTappedOnThePanelLeavesTheAuctionToTheComputers) {
    for (int seat = 2; seat <= 4; ++seat) giveHand(seat, kWeakHand);
    t.harness.tap("panel_dash_call_mc.panel_content.yes");
    EXPECT_EQ(gsv().current_state, "bid");
    EXPECT_EQ(engine().PassCounter, 1) << "the Dash counts as a pass";
    EXPECT_EQ(engine().CallCounter, 1) << "and as a call fixed at 0";
    t.harness.advance(0.95);
    EXPECT_EQ(gsv().who_is_turn, 1);
    t.harness.advance(0.5);
    EXPECT_EQ(gsv().current_state, "call");
    EXPECT_EQ(gsv().BidWinner, 4);
}

TEST_F(TurnEngine, APassTappedOnTheBidPanelHandsTheTurnOnHalfASecondLater) {
    for (int seat = 2; seat <= 4; ++seat) giveHand(seat, kStrongHand);
    t.harness.tap("panel_dash_call_mc.panel_content.no");
    ASSERT_EQ(gsv().current_state, "bid");
    EXPECT_TRUE(bidPanelShown());
    t.harness.tap("panel_bid_mc.panel_content.btn_pass");
    EXPECT_EQ(gsv().player1Call, "pass");
    EXPECT_EQ(engine().PassCounter, 1);
    t.harness.advance(0.45);
    EXPECT_EQ(gsv().who_is_turn, 1);
    t.harness.advance(0.1);
    EXPECT_EQ(gsv().who_is_turn, 2);
    t.harness.advance(10);
    EXPECT_EQ(gsv().current_state, "call");
    EXPECT_GE(gsv().BidWinner, 2);
}

TEST_F(TurnEngine, EveryBidAndPassOfTheAuctionShowsOnItsSeatsBadge) {
    const std::string marks[] = {"clubs", "diamonds", "hearts", "spades", "sans"};
    giveHand(2, kStrongHand);
    giveHand(3, kWeakHand);
    giveHand(4, kWeakHand);
    t.harness.tap("panel_dash_call_mc.panel_content.no");
    for (int panel = 0; panel < 4; ++panel) EXPECT_EQ(badgeOf(panel), "hidden") << panel;
    // The local seat bids the standing 4 Clubs; seat 2 bids over it in the same step.
    t.harness.tap("panel_bid_mc.panel_content.type0");
    t.harness.tap("panel_bid_mc.panel_content.btn4");
    t.harness.tap("panel_bid_mc.panel_content.btn_call");
    EXPECT_EQ(badgeOf(0), "mark=clubs #4") << "the local bid";
    ASSERT_GT(gsv().player2_bid, 0);
    EXPECT_EQ(badgeOf(1), "mark=" + marks[gsv().player2_suit] + " #" + std::to_string(gsv().player2_bid));
    t.harness.advance(0.25);
    EXPECT_EQ(gsv().player3Call, "pass");
    EXPECT_EQ(badgeOf(2), "mark=nocall #pass word=pass") << "a computer's pass";
    t.harness.advance(0.2);
    EXPECT_EQ(badgeOf(3), "mark=nocall #pass word=pass");
}

TEST_F(TurnEngine, TheCallsGoRoundFromTheSeatAfterTheWinnerAndTheLocalLastCallOpensPlay) {
    giveHand(2, kStrongHand);
    giveHand(3, kWeakHand);
    giveHand(4, kWeakHand);
    t.harness.tap("panel_dash_call_mc.panel_content.no");
    t.harness.tap("panel_bid_mc.panel_content.btn_pass");
    // Seat 2 bids at 0.5 s, seats 3 and 4 pass, and at 1.1 s the auction ends with seat 2 still in it.
    t.harness.advance(1.15);
    ASSERT_EQ(gsv().current_state, "call");
    EXPECT_EQ(gsv().BidWinner, 2);
    EXPECT_EQ(gsv().final_call, gsv().minimumCall);
    // Seats 3 and 4 call at once, in that order, and the local seat is left as the last caller.
    EXPECT_GE(gsv().player3_final_call, 0);
    EXPECT_GE(gsv().player4_final_call, 0);
    EXPECT_EQ(engine().CallCounter, 3);
    EXPECT_EQ(gsv().last_caller, 1);
    EXPECT_EQ(gsv().who_is_turn, 1);
    EXPECT_TRUE(bidPanelShown()) << "the call panel waits for the local call";

    const int others = gsv().player2_final_call + gsv().player3_final_call + gsv().player4_final_call;
    const int call = others == 13 ? 1 : 0;
    t.harness.tap("panel_bid_mc.panel_content.btn" + std::to_string(call));
    t.harness.tap("panel_bid_mc.panel_content.btn_call");
    EXPECT_FALSE(bidPanelShown());
    EXPECT_EQ(gsv().player1_final_call, call);
    EXPECT_EQ(gsv().current_state, "PLAYING");
    EXPECT_EQ(gsv().who_is_turn, 2) << "the bid winner leads";
    EXPECT_NE(app->rounds->orvantaRound, nullptr);
}

TEST_F(TurnEngine, ADashedLocalSeatWaitsOneSecondOnHisCallTurnAndAComputerLastCallerNeverMakesThirteen) {
    giveHand(2, kWeakHand);
    giveHand(3, kStrongHand);
    giveHand(4, kWeakHand);
    t.harness.tap("panel_dash_call_mc.panel_content.yes");
    // 1 s for the dashed seat, then seat 2 passes, seat 3 bids, seat 4 passes, and the auction ends at 1.6 s.
    t.harness.advance(1.65);
    ASSERT_EQ(gsv().current_state, "call");
    EXPECT_EQ(gsv().BidWinner, 3);
    EXPECT_GE(gsv().player4_final_call, 0) << "seat 4 calls at once";
    EXPECT_EQ(engine().CallCounter, 3) << "the Dash, the bid winner and seat 4";
    EXPECT_EQ(gsv().who_is_turn, 1);
    t.harness.advance(0.9);
    EXPECT_EQ(gsv().current_state, "call") << "the dashed seat's call turn lasts 1 s";
    t.harness.advance(0.1);
    EXPECT_EQ(gsv().current_state, "PLAYING");
    EXPECT_EQ(gsv().last_caller, 2);
    EXPECT_EQ(gsv().who_is_turn, 3) << "the bid winner leads";
    EXPECT_EQ(gsv().player1_final_call, 0);
    EXPECT_EQ(engine().p2FinalBid, gsv().player2_final_call);
    const int others = gsv().player1_final_call + gsv().player3_final_call + gsv().player4_final_call;
    EXPECT_EQ(engine().CannotCall, 13 - others);
    EXPECT_NE(gsv().player2_final_call, engine().CannotCall) << "the four calls never add up to 13";
}

// [SECTION] Play opens

// How the calls end, for a computer bid winner who then leads: the state just before the last call, and the
// last call itself.
struct PlayOpening {
    const char* name;
    int bidWinner;
    // When the bid winner's first card comes, after the last call.
    double delay;
    void (*lastCall)(TurnEngine&);

    friend void PrintTo(const PlayOpening& c, std::ostream* os) { *os << c.name; }
};

class PlayOpens : public TurnEngine, public testing::WithParamInterface<PlayOpening> {
public:
    // The calls as they stand when `lastCaller` is the one seat left: the bid winner's final bid of 5 Hearts and the
    // seats already called, each counted.
    void callsBeforeTheLast(int bidWinner, int lastCaller, int otherCall) {
        connection::Start_gsv& g = gsv();
        for (int seat = 1; seat <= 4; ++seat) g.dashOf(seat) = "false";
        g.player1Dash = "false";
        g.current_state = "call";
        g._UserData->CurrentState = "call";
        g.BidWinner = bidWinner;
        g.final_call = g.minimumCall = 5;
        g.final_suit = g.minimumSuit = 2;
        for (int seat = 1; seat <= 4; ++seat)
            g.finalCallOf(seat) = seat == bidWinner ? 5 : seat == lastCaller ? 0 : otherCall;
        for (int k = 0; k < 3; ++k) engine().countCall();
        g.who_is_turn = lastCaller;
        app->rounds->bidRound = std::make_unique<rounds::BidRound>(app->rounds->players, 0, 0, *screen);
    }
};

TEST_P(PlayOpens, TheBidWinnerLeadsAndItsFirstCardComesAsTheWayTheCallsEndedWants) {
    const PlayOpening& c = GetParam();
    c.lastCall(*this);
    EXPECT_EQ(gsv().current_state, "PLAYING") << "play opens at the last call";
    EXPECT_EQ(gsv().who_is_turn, c.bidWinner) << "the bid winner leads";
    EXPECT_NE(app->rounds->orvantaRound, nullptr);
    if (c.delay == 0) {
        EXPECT_EQ(gsv().trick_count, 1) << "the bid winner's card comes at once";
    } else {
        EXPECT_EQ(gsv().trick_count, 0);
        t.harness.advance(c.delay - 0.05);
        EXPECT_EQ(gsv().trick_count, 0) << "the first card waits " << c.delay << " s";
        t.harness.advance(0.1);
        EXPECT_EQ(gsv().trick_count, 1);
    }
    ASSERT_EQ(gsv().array_trick_cards.size(), 4u);
    EXPECT_NE(gsv().array_trick_cards[static_cast<std::size_t>(c.bidWinner - 1)], nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    TurnEngine, PlayOpens,
    testing::Values(
        // Seats 3 and 4 have called; the local seat is left and calls 0 on the panel.
        PlayOpening{"AfterTheLocalLastCall", 2, 1.0,
                    [](TurnEngine& f) {
                        auto& test = static_cast<PlayOpens&>(f);
                        test.callsBeforeTheLast(2, 1, 2);
                        test.engine().CheckState();
                        ASSERT_TRUE(test.bidPanelShown()) << "the last caller's call panel";
                        EXPECT_EQ(test.gsv().last_caller, 1);
                        test.t.harness.tap("panel_bid_mc.panel_content.btn0");
                        test.t.harness.tap("panel_bid_mc.panel_content.btn_call");
                        EXPECT_FALSE(test.bidPanelShown());
                        EXPECT_EQ(test.gsv().player1_final_call, 0);
                        EXPECT_EQ(test.badgeOf(0), "#zero") << "the local call's badge";
                    }},
        // Seats 4 and 1 have called; seat 2 is left and makes its call at once.
        PlayOpening{"AfterAComputersLastCall", 3, 0.0,
                    [](TurnEngine& f) {
                        auto& test = static_cast<PlayOpens&>(f);
                        test.callsBeforeTheLast(3, 2, 1);
                        test.engine().CheckState();
                        EXPECT_EQ(test.gsv().last_caller, 2);
                        EXPECT_GE(test.gsv().player2_final_call, 0);
                        EXPECT_NE(test.badgeOf(1), "hidden") << "the computer's last call is shown";
                    }},
        // The local seat dashed and seats 2 and 3 bid the trump: nobody is left to call once seat 4 wins.
        PlayOpening{"WithNobodyLeftToCall", 4, 0.0,
                    [](TurnEngine& f) {
                        connection::Start_gsv& g = f.gsv();
                        for (int seat = 1; seat <= 4; ++seat) g.dashOf(seat) = "false";
                        g.player1Dash = "true";
                        g._UserData->DashArray = {"true", "false", "false", "false"};
                        g.player1Call = g.player2Call = g.player3Call = "pass";
                        g.bidOf(2) = 5;
                        g.bidOf(3) = 6;
                        g.bidOf(4) = 7;
                        g.suitOf(2) = g.suitOf(3) = g.suitOf(4) = 2;
                        g.minimumCall = 7;
                        g.minimumSuit = 2;
                        g.current_state = "bid";
                        g._UserData->CurrentState = "bid";
                        for (int k = 0; k < 3; ++k) f.engine().countPass();
                        g.who_is_turn = 4;
                        f.engine().CheckState();
                        EXPECT_TRUE(f.engine().SpeialCaseWith);
                        EXPECT_EQ(f.badgeOf(0), "#zero word=call") << "the Dash keeps its zero badge";
                        EXPECT_EQ(f.badgeOf(1), "#5 ring") << "a With seat's call is its bid";
                        EXPECT_EQ(f.badgeOf(2), "#6 ring");
                        EXPECT_EQ(f.badgeOf(3), "mark=hearts #7 word=hearts") << "the bid winner's final bid";
                    }}),
    [](const testing::TestParamInfo<PlayOpening>& info) { return std::string(info.param.name); });

// [SECTION] Leaving the table

TEST_F(TurnEngine, LeavingTheTableDropsTheEnginesPendingTurns) {
    for (int seat = 2; seat <= 4; ++seat) giveHand(seat, kWeakHand);
    answerDash(Dash::Yes);
    app->addScreen("Menu");
    t.harness.advance(0.5);
    ASSERT_EQ(app->screenAs<table::Table>("table"), nullptr);
    gsv().current_state = "bid";
    gsv().player2Call = "call";
    t.harness.advance(2);
    EXPECT_EQ(gsv().player2Call, "call") << "no turn of the engine runs after the table is gone";
}

}  // namespace

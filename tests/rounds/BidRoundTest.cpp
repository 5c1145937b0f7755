// The bid panel in its three uses, through taps on the table double's panel on the virtual clock: the auction
// (markers, dimmed numbers, bid and pass, the exact "Bid" records, the turn keys and bad ones), the winner's final
// bid, and the other seats' calls with the last caller's forbidden number (the exact "Call" records).

#include "rounds/BidRound.h"

#include <gtest/gtest.h>

#include "RoundBench.h"
#include "platform/core/Trace.h"
#include "platform/library/Library.h"

namespace {

using rounds_test::GsvObject;
using rounds_test::RoundBench;
using rounds_test::TableDouble;

// Plays the bid panel by taps and checks what comes of it: the selection held by the controller,
// the lines in the table double's log and the requests sent. A panel is opened either by turn
// keys, as built here, or by setting the game state and calling the controller's entry directly.
// The fixtures install the controller after the round has started and then clear the log, so log
// checks see just what the test causes. Online a choice ends in a request or in set_final_bid;
// offline it ends in an engine step. A bid winner of 5 means that there is none yet.
GsvObject turnKeys(int trn, int mc, int ms, bool fb, int bw = 5) {
    GsvObject r;
    r.putInt("trn", trn).putInt("MC", mc).putInt("MS", ms).putBool("FB", fb).putInt("BW", bw);
    return r;
}

// Taps need the full path from the stage down to the control, while the table double's own lookups
// take the bare control name.
std::string path(const std::string& control) {
    return "panel_bid_mc.panel_content." + control;
}

// The live numbers of the panel as 14 marks: '+' live, '.' dimmed.
std::string numbers(TableDouble& table) {
    // The position in the string is the number itself, so "....++++++++++" reads as 0 to 3 dimmed
    // and 4 to 13 live.
    std::string marks;
    for (int n = 0; n <= 13; ++n) marks += table.live("btn" + std::to_string(n)) ? '+' : '.';
    return marks;
}

class BidOnline : public ::testing::Test {
protected:
    BidOnline() {
        bench.newRound("bid");
        bench.startRound();
        // The round owns the controller; the fixture's pointer is borrowed and holds good as long
        // as this controller stays in place.
        bench.rounds->bidRound = std::make_unique<rounds::BidRound>(bench.gsv.players, 0, 0, bench.table);
        bid = bench.rounds->bidRound.get();
        // Drops whatever was logged during setup, so that tests may compare the whole log or
        // expect it to be empty.
        bench.table.log.clear();
    }
    // The local player's turn (player 1) with the minimum mc/ms.
    void myTurn(int mc, int ms) {
        // With FB false this is a turn in the auction, not the final bid.
        bench.rounds->check_bid_turn(turnKeys(1, mc, ms, false));
        // The markers travel for a tenth of a second; 0.2 s lets them arrive, so their positions
        // can be compared exactly.
        bench.harness.advance(0.2);
    }
    double markerX(const char* marker) { return bench.table.control(marker).x(); }
    double markerY(const char* marker) { return bench.table.control(marker).y(); }

    RoundBench bench;
    rounds::BidRound* bid = nullptr;
};

TEST_F(BidOnline, TurnOpensOnTheMinimumWithZeroToThreeDimmed) {
    myTurn(6, 2);
    EXPECT_TRUE(bench.table.bidPanel->visible());
    EXPECT_EQ(bid->callTricks, 6);
    EXPECT_EQ(bid->callTrump, 2);
    EXPECT_EQ(markerX("selection_number"), TableDouble::numberX(6));
    EXPECT_EQ(markerX("selection_suit"), TableDouble::suitX(2));
    EXPECT_EQ(markerY("selection_suit"), TableDouble::kSuitY);
    // Dimming follows the lowest possible bid, 4, and not the minimum of 6: numbers 4 and 5 stay
    // live and are refused on submitting.
    EXPECT_EQ(numbers(bench.table), "....++++++++++");
    EXPECT_EQ(bench.table.control("btn2").alpha(), 0.5);
    for (int s = 0; s < 5; ++s) EXPECT_TRUE(bench.table.live("type" + std::to_string(s)));
    EXPECT_TRUE(bench.table.live("btn_call"));
    EXPECT_TRUE(bench.table.live("btn_pass"));
    // The countdown is the last step of opening, after the panel has been set up.
    EXPECT_EQ(bench.table.log.back(), "StartTimer");
}

TEST_F(BidOnline, MinimumBelowFourOpensOnFourClubs) {
    // The suit is not kept from the minimum: 0 with suit 3 becomes 4 with suit 0, not 4 with suit
    // 3.
    myTurn(0, 3);
    EXPECT_EQ(bid->callTricks, 4);
    EXPECT_EQ(bid->callTrump, 0);
    EXPECT_EQ(markerX("selection_number"), TableDouble::numberX(4));
}

TEST_F(BidOnline, TapsMoveTheMarkersInATenthOfASecond) {
    myTurn(4, 0);
    bench.harness.tap(path("btn9"));
    bench.harness.tap(path("type3"));
    // The selection changes with the tap itself; just the marker needs time to follow.
    EXPECT_EQ(bid->callTricks, 9);
    EXPECT_EQ(bid->callTrump, 3);
    // Half of the travel time; the next 0.06 s brings the total to 0.11 s, just past the arrival.
    bench.harness.advance(0.05);
    EXPECT_GT(markerX("selection_number"), TableDouble::numberX(4)) << "on its way";
    EXPECT_LT(markerX("selection_number"), TableDouble::numberX(9));
    bench.harness.advance(0.06);
    EXPECT_EQ(markerX("selection_number"), TableDouble::numberX(9));
    EXPECT_EQ(markerX("selection_suit"), TableDouble::suitX(3));
    EXPECT_EQ(markerY("selection_suit"), TableDouble::kSuitY);
}

TEST_F(BidOnline, DimmedNumbersTakeNoTap) {
    myTurn(4, 0);
    // The tap goes to a spot within the dimmed button, as a finger would, and must find no action
    // there.
    bench.harness.tapAt(TableDouble::numberX(2) + 25, TableDouble::kNumberY + 25);
    bench.harness.advance(0.2);
    EXPECT_EQ(bid->callTricks, 4);
    EXPECT_EQ(markerX("selection_number"), TableDouble::numberX(4));
}

TEST_F(BidOnline, ValidBidSendsTheExactBidRecordAndClosesThePanel) {
    // Chair 2 makes the local player seat 3. The seat shows up twice in the record, in the key
    // "3C" and in Pl, and a test with seat 1 alone would not tell it from a constant.
    bench.gsv.myChair = 2;
    bench.rounds->check_bid_turn(turnKeys(3, 5, 2, false));
    // No time is advanced after the opening: taps count even while the markers are still moving.
    bench.harness.tap(path("btn7"));
    bench.harness.tap(path("type1"));
    bench.harness.tap(path("btn_call"));
    const auto sent = bench.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, "Bid");
    EXPECT_EQ(sent[0].params.describe(), "{3C:s \"call\", Pl:i 3, IsBid:b true, MC:i 7, MS:i 1}");
    EXPECT_FALSE(bench.table.bidPanel->visible());
    EXPECT_TRUE(bench.table.logged("stopTimer"));
    EXPECT_FALSE(bench.table.live("btn7")) << "hiding the panel takes every tap action off";
    EXPECT_EQ(bench.table.control("btn2").alpha(), 1) << "and gives the dimmed numbers alpha 1 again";
    bench.harness.tapAt(100 + 25, 220 + 25);
    EXPECT_EQ(bench.sent().size(), 1u) << "a second tap cannot submit twice";
}

TEST_F(BidOnline, BidBelowTheMinimumSendsNothingAndKeepsThePanelOpen) {
    myTurn(5, 2);
    bench.harness.tap(path("type1"));  // 5 Diamonds over 5 Hearts
    bench.harness.tap(path("btn_call"));
    EXPECT_TRUE(bench.sent().empty());
    EXPECT_FALSE(bid->validBid);
    EXPECT_TRUE(bench.table.bidPanel->visible());
    EXPECT_FALSE(bench.table.logged("stopTimer")) << "the countdown runs on";
    // A refusal leaves the controls working: the suit can be raised from 1 to 4, and 5 with suit 4
    // beats the minimum of 5 with suit 2.
    bench.harness.tap(path("type4"));
    bench.harness.tap(path("btn_call"));
    EXPECT_EQ(bench.sent().size(), 1u) << "5 Sans is accepted";
}

TEST_F(BidOnline, PassSendsTheMinimumBackUnchanged) {
    myTurn(6, 3);
    // A selection made before passing must not leak into the record, which carries the minimum 6
    // and 3 and not the 9.
    bench.harness.tap(path("btn9"));
    bench.harness.tap(path("btn_pass"));
    const auto sent = bench.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params.describe(), "{1C:s \"pass\", Pl:i 1, IsBid:b false, MC:i 6, MS:i 3}");
    EXPECT_FALSE(bench.table.bidPanel->visible());
}

TEST_F(BidOnline, AuctionsEndNamingAnotherSeatOnlyUpdatesTheState) {
    // FB true ends the auction, and the winner is seat 3 while the local player is seat 1, so
    // there is nothing to choose here.
    bench.rounds->check_bid_turn(turnKeys(3, 6, 1, true, 3));
    EXPECT_EQ(bench.gsv.who_is_turn, 3);
    EXPECT_EQ(bench.gsv.minimumCall, 6);
    EXPECT_EQ(bench.gsv.minimumSuit, 1);
    EXPECT_EQ(bench.gsv.BidWinner, 3);
    EXPECT_FALSE(bench.table.bidPanel->visible());
    // Comparing the whole log also proves that no panel was opened and no countdown started.
    EXPECT_EQ(bench.table.log, (std::vector<std::string>{"check_player2 3"}));
}

TEST_F(BidOnline, BadTurnKeysChangeNothingAndAreTraced) {
    // The first seven rows each put one key out of range: numbers run from 0 to 13, suits from 0
    // to 4, seats from 1 to 4, and a winner of 7 is neither a seat nor the 5 for none. The last
    // two lack FB or carry the number as text.
    const std::vector<GsvObject> bad = {
        turnKeys(1, 14, 0, false),
        turnKeys(1, -1, 0, false),
        turnKeys(1, 5, 5, false),
        turnKeys(1, 5, -1, false),
        turnKeys(0, 5, 0, false),
        turnKeys(5, 5, 0, false),
        turnKeys(1, 5, 0, true, 7),
        GsvObject().putInt("trn", 1).putInt("MC", 5).putInt("MS", 0),  // no FB
        GsvObject().putInt("trn", 1).putText("MC", "5").putInt("MS", 0).putBool("FB", false),
    };
    for (const auto& reply : bad) {
        // A fresh capture for each row, so a trace left by an earlier row cannot satisfy the
        // check.
        platform::TraceCapture traces;
        bench.rounds->check_bid_turn(reply);
        EXPECT_TRUE(traces.contains("turn keys dropped")) << reply.describe();
        EXPECT_EQ(bench.gsv.who_is_turn, 1) << reply.describe();
        // These are the values from the start of the round. No row carries a minimum of 4, so a
        // reply that was applied in part would show here.
        EXPECT_EQ(bench.gsv.minimumCall, 4) << reply.describe();
        EXPECT_EQ(bench.gsv.minimumSuit, 0) << reply.describe();
        EXPECT_EQ(bench.gsv.BidWinner, 5) << reply.describe();
        EXPECT_TRUE(bench.table.log.empty()) << reply.describe();
    }
}

// Uses a bare bench because the fixture would install the very controller whose absence is tested.
TEST(BidMissingController, TurnKeysWithoutABidControllerAreTracedAndDropped) {
    RoundBench bench;
    bench.newRound("bid");
    bench.startRound();
    platform::TraceCapture traces;
    // The keys themselves are valid, so the unchanged minimum of 4 shows that they are not stored
    // either when no controller can act on them.
    bench.rounds->check_bid_turn(turnKeys(1, 5, 0, false));
    bench.rounds->play_call();
    EXPECT_TRUE(traces.contains("no bid controller"));
    EXPECT_EQ(bench.gsv.minimumCall, 4);
    EXPECT_FALSE(bench.table.bidPanel->visible());
}

// [SECTION] Final bid

class FinalBid : public BidOnline {
protected:
    // Player 1 won the auction with 5 Hearts.
    void open() {
        // FB true with the local seat as winner is what opens the panel for the final bid.
        bench.rounds->check_bid_turn(turnKeys(1, 5, 2, true, 1));
        bench.harness.advance(0.2);
    }
};

TEST_F(FinalBid, PanelPresetsTheWinningBidWithoutPass) {
    open();
    EXPECT_TRUE(bench.table.bidPanel->visible());
    EXPECT_FALSE(bench.table.control("btn_pass").visible()) << "the bid winner cannot pass";
    EXPECT_EQ(bid->callTricks, 5);
    EXPECT_EQ(bid->callTrump, 2);
    EXPECT_EQ(markerX("selection_number"), TableDouble::numberX(5));
    EXPECT_EQ(markerX("selection_suit"), TableDouble::suitX(2));
    // The lower bound is now the winning number: 4 is dimmed too, unlike in the auction.
    EXPECT_EQ(numbers(bench.table), ".....+++++++++");
    // The suits stay live because a lower one is fine with a higher number; 5 with suit 0 is
    // refused on submitting, 6 with suit 0 is not.
    for (int s = 0; s < 5; ++s) EXPECT_TRUE(bench.table.live("type" + std::to_string(s))) << "all five suits";
    EXPECT_EQ(bench.table.log.back(), "StartTimer");
}

TEST_F(FinalBid, SubmittingFollowsTheFinalBidRule) {
    struct Case {
        const char* number;
        const char* suit;
        bool accepted;
    };
    // The cases lie around the winning bid of 5 with suit 2: suits 0 and 1 fall below it, suit 2
    // equals it, and 6 wins with any suit.
    for (const Case c : {Case{"btn5", "type0", false}, Case{"btn5", "type1", false}, Case{"btn5", "type2", true},
                         Case{"btn5", "type3", true}, Case{"btn5", "type4", true}, Case{"btn6", "type0", true}}) {
        // Opening again presets 5 and 2, so no case inherits the selection of the one before.
        open();
        // Removes the lines of the opening, since an accepted bid is compared with the complete
        // log.
        bench.table.log.clear();
        bench.harness.tap(path(c.number));
        bench.harness.tap(path(c.suit));
        bench.harness.tap(path("btn_call"));
        EXPECT_EQ(!bench.table.linesStartingWith("set_final_bid").empty(), c.accepted) << c.number << c.suit;
        EXPECT_EQ(bench.table.bidPanel->visible(), !c.accepted) << c.number << c.suit;
        if (c.accepted) {
            EXPECT_EQ(bench.gsv.final_call, bid->callTricks);
            EXPECT_EQ(bench.gsv.final_suit, bid->callTrump);
            // The order matters here: the panel closes and the countdown stops before the final
            // bid is handed to the table.
            EXPECT_EQ(bench.table.log, (std::vector<std::string>{"activate_bid false", "stopTimer",
                                                                 "set_final_bid " + std::to_string(bid->callTricks) +
                                                                     " " + std::to_string(bid->callTrump)}));
        }
        // A refused case leaves its panel open, so it is closed by hand before the next opening.
        bench.table.activate_bid(false);
    }
}

TEST_F(FinalBid, ExpiryWithTheUntouchedPresetSubmitsTheWinningBid) {
    open();
    bench.table.log.clear();
    // The end of the countdown goes through the same method as the button; the trigger tells them
    // apart.
    bid->makeCallFinal(rounds::Trigger::Expiry);
    EXPECT_TRUE(bench.table.logged("set_final_bid 5 2"));
}

TEST_F(FinalBid, ExpiryWithAnInvalidSelectionSubmitsTheWinningBidSoTheTableNeverStalls) {
    open();
    bench.harness.tap(path("type0"));  // 5 Clubs: below 5 Hearts
    bench.table.log.clear();
    bid->makeCallFinal(rounds::Trigger::Tap);
    EXPECT_TRUE(bench.table.log.empty()) << "a tap on an invalid final bid does nothing";
    // The selection is still 5 with suit 0, but on expiry it is replaced by the winning bid, 5
    // with suit 2, instead of being refused.
    bid->makeCallFinal(rounds::Trigger::Expiry);
    EXPECT_TRUE(bench.table.logged("set_final_bid 5 2"));
    EXPECT_EQ(bench.gsv.final_call, 5);
    EXPECT_EQ(bench.gsv.final_suit, 2);
}

// [SECTION] Calls

class Calls : public BidOnline {
protected:
    // Final bid `finalCall` in `trump`; player 1 to call, the last caller `last`, the other seats' calls given.
    void open(int finalCall, int trump, int last, std::array<int, 4> calls) {
        // The state has to be complete before play_call, which takes the bound, the trump and the
        // last caller from it.
        bench.gsv.final_call = finalCall;
        bench.gsv.final_suit = trump;
        bench.gsv.who_is_turn = 1;
        bench.gsv.last_caller = last;
        // Seats count from 1 and the array from 0; -1 stands for a seat that has not called yet.
        for (int p = 1; p <= 4; ++p) bench.gsv.finalCallOf(p) = calls[static_cast<std::size_t>(p - 1)];
        bench.rounds->play_call();
        bench.harness.advance(0.2);
    }
};

TEST_F(Calls, CallerWhoIsNotLastGetsZeroToTheFinalBidUnderTheTrump) {
    // Seat 4 calls last, so no number is forbidden to seat 1, whatever the others have called.
    open(7, 3, 4, {-1, 7, 0, -1});
    EXPECT_EQ(numbers(bench.table), "++++++++......");
    for (int s = 0; s < 5; ++s) {
        EXPECT_FALSE(bench.table.live("type" + std::to_string(s))) << "the suits cannot change";
        // The trump keeps full alpha to show which suit was fixed, though like the others it takes
        // no tap.
        EXPECT_EQ(bench.table.control("type" + std::to_string(s)).alpha(), s == 3 ? 1 : 0.5);
    }
    EXPECT_FALSE(bench.table.control("btn_pass").visible());
    EXPECT_TRUE(bench.table.live("btn_call"));
    EXPECT_EQ(bid->callTricks, 0);
    EXPECT_EQ(markerX("selection_number"), TableDouble::numberX(0));
    EXPECT_EQ(markerX("selection_suit"), TableDouble::suitX(3));
    EXPECT_EQ(bench.table.log.back(), "StartTimer");
    bench.harness.tap(path("btn3"));
    bench.harness.tap(path("btn_call"));
    const auto sent = bench.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, "Call");
    EXPECT_EQ(sent[0].params.describe(), "{IsLC:b false, IsBW:b false, FC:i 3, Pl:i 1}");
    EXPECT_FALSE(bench.table.bidPanel->visible());
    // Suit 0 was at half alpha while this panel was open, so closing must restore the suits as
    // well as the numbers.
    EXPECT_EQ(bench.table.control("type0").alpha(), 1) << "the next opening starts from a clean panel";
}

TEST_F(Calls, LastCallerHasTheForbiddenNumberDimmedAndTheMatchingPreset) {
    struct Case {
        std::array<int, 4> calls;  // player 1 is the last caller
        int finalCall;
        const char* live;
        int cannotCall;
        int preset;
    };
    // The forbidden number is 13 less the calls of the other three: 13 - (7 + 3 + 2) = 1, then 13
    // - 13 = 0, which moves the preset to 1, then 13 - 15 = -2, which forbids nothing, and 13 - 4
    // = 9, which lies above the final bid of 4.
    const std::vector<Case> cases = {
        {{-1, 7, 3, 2}, 7, "+.++++++......", 1, 0},
        {{-1, 8, 3, 2}, 8, ".++++++++.....", 0, 1},
        {{-1, 9, 4, 2}, 9, "++++++++++....", -2, 0},
        {{-1, 4, 0, 0}, 4, "+++++.........", 9, 0},
    };
    for (const auto& c : cases) {
        open(c.finalCall, 2, 1, c.calls);
        EXPECT_EQ(numbers(bench.table), c.live) << "final " << c.finalCall;
        EXPECT_EQ(bid->CannotCall, c.cannotCall);
        EXPECT_EQ(bid->callTricks, c.preset);
        EXPECT_EQ(markerX("selection_number"), TableDouble::numberX(c.preset));
        // A value such as -2 has no button on the panel, so there is no place to tap.
        if (c.cannotCall >= 0 && c.cannotCall <= 13) {
            bench.harness.tapAt(TableDouble::numberX(c.cannotCall) + 25, TableDouble::kNumberY + 25);
            EXPECT_EQ(bid->callTricks, c.preset) << "the forbidden number takes no tap";
        }
        // Forgets the previous case's request, so that exactly one is expected each time.
        bench.client.clearRequests();
        bench.harness.tap(path("btn_call"));
        const auto sent = bench.sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].params.describe(),
                  "{IsLC:b true, IsBW:b false, FC:i " + std::to_string(c.preset) + ", Pl:i 1}");
    }
}

// The same panel on an offline bench: choices go to the engine, whose steps appear in the table's
// log, and no request may be sent.
class CallsOffline : public ::testing::Test {
protected:
    CallsOffline() : bench(true) {
        bench.newRound("call");
        bench.startRound();
        bench.rounds->bidRound = std::make_unique<rounds::BidRound>(bench.gsv.players, 0, 0, bench.table);
        bench.table.log.clear();
    }
    RoundBench bench;
};

TEST_F(CallsOffline, CallButtonHandsTheCallToTheEngineWithoutCountdown) {
    struct Case {
        int lastCaller;
        const char* step;
    };
    // The engine step depends on who calls last: with seat 2 the calling goes on, with seat 1 the
    // human has just made the final call.
    for (const Case c : {Case{2, "engine call_nextOFFLINE"}, Case{1, "engine LastCallerHumanOffline"}}) {
        bench.gsv.final_call = 6;
        bench.gsv.final_suit = 1;
        bench.gsv.who_is_turn = 1;
        bench.gsv.last_caller = c.lastCaller;
        bench.table.log.clear();
        bench.rounds->play_call();
        // The preset is submitted as it stands; no number needs to be tapped first.
        bench.harness.tap(path("btn_call"));
        EXPECT_EQ(bench.table.log.back(), c.step);
        EXPECT_FALSE(bench.table.logged("StartTimer"));
        EXPECT_TRUE(bench.sent().empty());
        // Closes the panel by hand so that the second case opens it afresh.
        bench.table.activate_bid(false);
    }
}

TEST_F(CallsOffline, FinalBidGoesToTheEngineAndPassSwitchesTurnHalfASecondLater) {
    bench.gsv.minimumCall = 5;
    bench.gsv.minimumSuit = 2;
    bench.gsv.BidWinner = 1;
    // Starts the final bid directly from the state set above, without turn keys.
    bench.rounds->bidRound->start_call_phase();
    bench.harness.tap(path("btn6"));
    bench.harness.tap(path("btn_call"));
    EXPECT_EQ(bench.table.log.back(), "engine set_final_human_bid");
    EXPECT_FALSE(bench.table.logged("StartTimer"));
    EXPECT_EQ(bench.gsv.final_call, 6);

    // Back to no winner: seat 1 as bid winner would not be allowed to pass.
    bench.gsv.BidWinner = 5;
    bench.gsv.minimumCall = 4;
    bench.table.log.clear();
    bench.rounds->bidRound->play();
    bench.harness.tap(path("btn_pass"));
    // The word, the counter and the icon change at once; the change of turn alone is delayed.
    EXPECT_EQ(bench.gsv.player1Call, "pass");
    EXPECT_EQ(bench.table.passCounter, 1);
    EXPECT_TRUE(bench.table.logged("update_pass_icon"));
    EXPECT_FALSE(bench.table.logged("engine SwitchTurn"));
    // 0.49 s and then 0.02 s more bracket the half second from both sides.
    bench.harness.advance(0.49);
    EXPECT_FALSE(bench.table.logged("engine SwitchTurn"));
    bench.harness.advance(0.02);
    EXPECT_TRUE(bench.table.logged("engine SwitchTurn"));
}

TEST_F(CallsOffline, ValidBidGoesToTheEngine) {
    bench.gsv.minimumCall = 4;
    bench.rounds->bidRound->play();
    bench.harness.tap(path("btn5"));
    bench.harness.tap(path("btn_call"));
    // The engine gets the bid while the panel is still open, and the panel closes afterwards. The
    // complete log also shows that the countdown is neither started nor stopped.
    EXPECT_EQ(bench.table.log,
              (std::vector<std::string>{"activate_bid true", "engine MakeHumanCall", "activate_bid false"}));
    EXPECT_TRUE(bench.sent().empty());
}

}  // namespace

namespace {

// The shipped art of the bid panel carries every control the controller binds, under the same instance names, and
// a tap on a control's label reaches the control's action.
TEST(BidPanelArt, ControllerBindsTheShippedPanel) {
    RoundBench bench;
    bench.newRound("bid");
    platform::Library library;
    auto art = library.make("panel_bid");
    ASSERT_NE(art, nullptr);
    auto content = art->child<platform::Container>("panel_content");
    ASSERT_NE(content, nullptr);
    // The art replaces the double's panel before the round starts and before the controller is
    // built, because the controller binds the controls it finds at that time.
    bench.harness.stage().removeChild(bench.table.bidPanel.get());
    bench.harness.stage().addChild(art);
    bench.table.bidPanel = art;
    bench.table.content = content;
    bench.startRound();
    bench.rounds->bidRound = std::make_unique<rounds::BidRound>(bench.gsv.players, 0, 0, bench.table);
    auto& bid = *bench.rounds->bidRound;
    // Asserted rather than expected, since a number's position is read by index further down.
    ASSERT_EQ(bid.array_buttons_numbers.size(), 14u);
    ASSERT_EQ(bid.array_suits_x.size(), 5u);
    bench.rounds->check_bid_turn(turnKeys(1, 4, 0, false));
    auto tapControl = [&](const char* name) {
        // The centre is worked out in stage coordinates, so the tap meets whatever lies on top
        // there, a label included, and must still reach the control.
        const platform::Rect r = content->getChildByName(name)->getBounds(&bench.harness.stage());
        bench.harness.tapAt(r.x + r.width / 2, r.y + r.height / 2);
    };
    tapControl("btn8");
    tapControl("type2");
    bench.harness.advance(0.2);
    EXPECT_EQ(bid.callTricks, 8);
    EXPECT_EQ(bid.callTrump, 2);
    // The art has its own layout, so the marker is compared with the position the controller
    // recorded for number 8 and not with the double's.
    EXPECT_EQ(content->getChildByName("selection_number")->x(), bid.array_numbers_x[8]);
    tapControl("btn_call");
    ASSERT_EQ(bench.sent().size(), 1u);
    EXPECT_EQ(bench.sent()[0].params.describe(), "{1C:s \"call\", Pl:i 1, IsBid:b true, MC:i 8, MS:i 2}");
}

}  // namespace

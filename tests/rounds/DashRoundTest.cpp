// The Dash question: the panel and the countdown, the exact "Dash" requests, the "Dash" replies (the last one
// ends the phase and starts the auction), bad replies, and the offline answers that start the auction at once.

#include "rounds/DashRound.h"

#include <gtest/gtest.h>

#include "RoundBench.h"
#include "platform/core/Trace.h"

namespace {

using rounds_test::GsvObject;
using rounds_test::RoundBench;

// With last set, the record also carries what the auction starts from: stat "bid" and trn 2, which
// LastReplyEndsThePhaseAndOpensTheAuction expects back as current_state and who_is_turn. A reply
// with F true but no stat is dropped.
GsvObject dashReply(int pl, const std::string& d, bool last) {
    GsvObject r;
    r.putInt("Pl", pl).putText("D", d).putBool("F", last);
    if (last) r.putText("stat", "bid").putInt("trn", 2).putInt("MC", 4).putInt("MS", 0).putBool("FB", false);
    return r;
}

// Each test starts with the question already open for chair 0, which goes out as Pl 1, because
// chairs count from zero and players from one.
class DashOnline : public ::testing::Test {
protected:
    DashOnline() {
        bench.startRound().checkRound();
        // Opening the question logs lines of its own. They are cleared so that a test can compare
        // the whole log with what its own step caused.
        bench.table.log.clear();
    }
    RoundBench bench;
};

TEST_F(DashOnline, OpeningShowsThePanelAndStartsTheCountdown) {
    // The fixture has already cleared the log of its own opening, so a second bench is needed to
    // see those lines.
    RoundBench fresh;
    fresh.startRound().checkRound();
    ASSERT_NE(fresh.rounds->dash, nullptr);
    EXPECT_EQ(fresh.table.linesStartingWith("showOverUnder").back(), "showOverUnder (hidden)");
    EXPECT_TRUE(fresh.table.dashPanel->visible());
    EXPECT_TRUE(fresh.table.logged("StartTimer"));
}

TEST_F(DashOnline, AnswersSendExactlyTheDashRecord) {
    struct Case {
        const char* button;
        const char* record;
    };
    // Chair 2 must go out as Pl 3. D is the text "true" or "false", not a boolean, as the s in the
    // described record shows.
    for (const Case c : {Case{"yes", "{D:s \"true\", Pl:i 3}"}, Case{"no", "{D:s \"false\", Pl:i 3}"}}) {
        RoundBench b;
        // startRound passes myChair to the Rounds constructor, so the chair is set before it.
        b.gsv.myChair = 2;
        b.startRound().checkRound();
        b.harness.tap(std::string("panel_dash_call_mc.panel_content.") + c.button);
        const auto sent = b.sent();
        ASSERT_EQ(sent.size(), 1u) << c.button;
        EXPECT_EQ(sent[0].command, "Dash");
        EXPECT_EQ(sent[0].params.describe(), c.record);
        EXPECT_EQ(sent[0].params.keys(), (std::vector<std::string>{"D", "Pl"}));
        EXPECT_EQ(sent[0].roomId, 42) << "to the table room";
        EXPECT_FALSE(b.table.dashPanel->visible());
        EXPECT_TRUE(b.table.logged("stopTimer"));
        // Index 2 is player 3, the one who answered. The slot changes only when DashReceivedOnline
        // stores the server's reply.
        EXPECT_EQ(b.gsv._UserData->DashArray[2], "empty") << "no local echo before the server's reply";
    }
}

TEST_F(DashOnline, TimeOutAnswersNoExactlyAsTheButton) {
    // The no button of the table double calls this same method, so a time-out and a tap must
    // produce one and the same record.
    bench.rounds->dash->noDashClicked();
    const auto sent = bench.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params.describe(), "{D:s \"false\", Pl:i 1}");
}

TEST_F(DashOnline, TheQuestionTakesOneAnswer) {
    bench.harness.tap("panel_dash_call_mc.panel_content.no");
    // The point is the centre of the no control, a 50 by 50 square placed at (300, 600). By now
    // the first answer has hidden the panel.
    bench.harness.tapAt(325, 625);
    // These two calls go past the panel, so hiding it is not enough: the controller itself has to
    // remember that the question was answered.
    bench.rounds->dash->noDashClicked();  // a countdown expiry arriving late
    bench.rounds->dash->dashClicked();
    ASSERT_EQ(bench.sent().size(), 1u);
    EXPECT_EQ(bench.sent()[0].params.describe(), "{D:s \"false\", Pl:i 1}");
}

TEST_F(DashOnline, ReplyThatIsNotTheLastOnlyStoresTheAnswer) {
    // Pl 3 lands at index 2 of DashArray, and F false keeps the phase open for further replies.
    bench.rounds->DashReceivedOnline(dashReply(3, "true", false));
    EXPECT_EQ(bench.gsv._UserData->DashArray, (std::array<std::string, 4>{"empty", "empty", "true", "empty"}));
    EXPECT_TRUE(bench.table.log.empty()) << "no badge, no panel, no phase change";
    EXPECT_EQ(bench.gsv._UserData->CurrentState, "dashCall");
    EXPECT_EQ(bench.rounds->bidRound, nullptr);
}

TEST_F(DashOnline, LastReplyEndsThePhaseAndOpensTheAuction) {
    bench.gsv.myChair = 1;  // player 2, named by "trn"
    bench.rounds->DashReceivedOnline(dashReply(4, "false", true));
    EXPECT_EQ(bench.gsv._UserData->DashArray[3], "false");
    EXPECT_EQ(bench.gsv.current_state, "bid");
    EXPECT_EQ(bench.gsv._UserData->CurrentState, "bid");
    EXPECT_EQ(bench.gsv.who_is_turn, 2);
    ASSERT_NE(bench.rounds->bidRound, nullptr);
    // The whole log is compared, so an extra, missing or reordered table call fails the test.
    // Chair 1 is on turn here, hence the bid panel and the countdown at the end.
    const std::vector<std::string> expected = {
        "GetDashIcons", "activate_dash_call false", "check_player2 1",   "resetTurnClock",
        "stopTimer",    "check_player2 2",          "activate_bid true", "StartTimer"};
    EXPECT_EQ(bench.table.log, expected) << "the badges first, the phase started last with the same record";
}

TEST_F(DashOnline, BadRepliesChangeNothingAndAreTraced) {
    // Each record breaks one rule: Pl outside 1 to 4 or sent as text, D neither "true" nor
    // "false", F missing, stat missing, trn naming no seat, or a stat other than "bid". The last
    // three have a good Pl and D, so they also show that the whole record is checked before the
    // answer is stored.
    const std::vector<GsvObject> bad = {
        GsvObject().putInt("Pl", 5).putText("D", "true").putBool("F", false),
        GsvObject().putInt("Pl", 0).putText("D", "true").putBool("F", false),
        GsvObject().putText("Pl", "1").putText("D", "true").putBool("F", false),
        GsvObject().putInt("Pl", 1).putText("D", "maybe").putBool("F", false),
        GsvObject().putInt("Pl", 1).putText("D", "true"),
        GsvObject().putInt("Pl", 1).putText("D", "true").putBool("F", true).putInt("trn", 2),  // no stat
        GsvObject().putInt("Pl", 1).putText("D", "true").putBool("F", true).putText("stat", "bid").putInt("trn", 9),
        GsvObject()
            .putInt("Pl", 1)
            .putText("D", "true")
            .putBool("F", true)
            .putText("stat", "dashCall")
            .putInt("trn", 2),
    };
    // One bench serves all the records, so a reply that left something behind would also fail the
    // passes after it.
    for (const auto& reply : bad) {
        // A new capture for each record keeps an earlier trace from satisfying the check.
        platform::TraceCapture traces;
        bench.rounds->DashReceivedOnline(reply);
        EXPECT_TRUE(traces.contains("Dash reply dropped")) << reply.describe();
        EXPECT_EQ(bench.gsv._UserData->DashArray, (std::array<std::string, 4>{"empty", "empty", "empty", "empty"}))
            << reply.describe();
        EXPECT_EQ(bench.gsv._UserData->CurrentState, "dashCall");
        EXPECT_TRUE(bench.table.log.empty()) << reply.describe();
    }
}

TEST(DashSpectator, GetsNoPanelNoCountdownButTheOverUnderIsHidden) {
    RoundBench bench;
    bench.gsv._LOBBY->IamSpectator = true;
    // Chair 5 is outside the four seats, 0 to 3.
    bench.gsv.myChair = 5;
    bench.startRound().checkRound();
    EXPECT_NE(bench.rounds->dash, nullptr) << "the spectator still gets the controller";
    EXPECT_FALSE(bench.table.dashPanel->visible());
    EXPECT_FALSE(bench.table.logged("StartTimer"));
    EXPECT_TRUE(bench.table.logged("showOverUnder (hidden)"));
}

// The offline counterpart of DashOnline: no server replies, so a single tap has to settle all four
// seats and open the auction.
class DashOffline : public ::testing::Test {
protected:
    DashOffline() : bench(true) {
        bench.gsv.current_round = 3;  // player 3 opens round 3
        bench.startRound().checkRound();
        bench.table.log.clear();
    }
    RoundBench bench;
};

TEST_F(DashOffline, NoStartsTheAuctionWithTheRoundsFirstBidder) {
    bench.harness.tap("panel_dash_call_mc.panel_content.no");
    EXPECT_TRUE(bench.sent().empty());
    // The answers are held twice, per player from 1 and in DashArray from 0, and both must agree.
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(bench.gsv.dashOf(p), "false");
    EXPECT_EQ(bench.gsv._UserData->DashArray, (std::array<std::string, 4>{"false", "false", "false", "false"}));
    EXPECT_EQ(bench.gsv.current_state, "bid");
    EXPECT_EQ(bench.gsv._UserData->CurrentState, "bid");
    EXPECT_EQ(bench.gsv.who_is_turn, 3);
    EXPECT_EQ(bench.gsv.minimumCall, 4) << "a no leaves the minimum alone";
    EXPECT_EQ(bench.table.passCounter, 0);
    ASSERT_NE(bench.rounds->bidRound, nullptr);
    EXPECT_EQ(bench.rounds->bidRound->callTricks, 4);
    EXPECT_EQ(bench.rounds->bidRound->callTrump, 0);
    // The engine takes over last, once the question has been closed.
    EXPECT_EQ(bench.table.log.back(), "engine CheckState");
    EXPECT_FALSE(bench.table.logged("StartTimer")) << "no countdown offline";
}

TEST_F(DashOffline, YesCallsZeroAndCountsAsAPassAndACall) {
    // A minimum of 7 differs from the expected 4, so the check below proves that a yes resets it.
    // In the no test the 4 was there from the start.
    bench.gsv.minimumCall = 7;
    bench.harness.tap("panel_dash_call_mc.panel_content.yes");
    EXPECT_TRUE(bench.sent().empty());
    EXPECT_EQ(bench.gsv.player1Dash, "true");
    EXPECT_EQ(bench.gsv.player2Dash, "false");
    EXPECT_EQ(bench.gsv._UserData->DashArray, (std::array<std::string, 4>{"true", "false", "false", "false"}));
    // A yes is stored both as a "pass" in the bidding and as a final call of 0, which is why both
    // counters go up by one.
    EXPECT_EQ(bench.gsv.player1Call, "pass");
    EXPECT_EQ(bench.gsv.player1_final_call, 0);
    EXPECT_EQ(bench.table.passCounter, 1);
    EXPECT_EQ(bench.table.callCounter, 1);
    EXPECT_EQ(bench.gsv.minimumCall, 4);
    EXPECT_EQ(bench.gsv.minimumSuit, 0);
    EXPECT_EQ(bench.gsv.who_is_turn, 3);
    EXPECT_EQ(bench.table.log,
              (std::vector<std::string>{"activate_dash_call false", "drawZeroBadge 1", "engine CheckState"}));
}

}  // namespace

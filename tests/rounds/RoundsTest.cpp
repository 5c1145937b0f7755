// The round controller: the settings every round starts with, and the controller each phase gets, for seated
// players and spectators, online and offline.

#include "rounds/Rounds.h"

#include <gtest/gtest.h>

#include "RoundBench.h"
#include "platform/core/Trace.h"

namespace {

using rounds_test::GsvObject;
using rounds_test::RoundBench;

// Both modes run through the same construction, and autoPlay is first set to true so that the
// false seen afterwards can only come from the round start.
TEST(RoundsTest, ConstructionAppliesTheRoundStartSettings) {
    for (bool offline : {false, true}) {
        RoundBench bench(offline);
        bench.gsv._UserData->GameTimer = 25;
        bench.table.autoPlay = true;
        bench.startRound();
        EXPECT_EQ(bench.table.chosenTime, 25);
        EXPECT_FALSE(bench.table.autoPlay) << "auto-play is off at every round start";
        // The whole log is compared, so an extra call or a changed order during construction fails
        // here. Only the last entry depends on the mode.
        EXPECT_EQ(bench.table.log,
                  (std::vector<std::string>{"TurnOffGlow", "closeStartVote", offline ? "CheckAvoid" : "GetAvoids"}));
        EXPECT_EQ(bench.rounds->index, 0);
        EXPECT_EQ(bench.rounds->noneDashed, 0);
    }
}

TEST(RoundsTest, OfflineTurnTimeIsTheDefaultTen) {
    RoundBench bench(true);
    bench.startRound();
    // Unlike the test above, this one assigns no GameTimer, so 10 is what an offline bench yields
    // on its own.
    EXPECT_EQ(bench.table.chosenTime, 10);
}

TEST(RoundsTest, WithoutATableTheRoundHoldsItsFieldsAndDoesNothing) {
    RoundBench bench;
    platform::TraceCapture traces;
    // This round is built from seats and an index alone, with no table bound, so checkRound has to
    // trace and return without reaching for panels or a countdown.
    rounds::Rounds bare(bench.gsv.players, 2);
    bare.checkRound();
    EXPECT_EQ(bare.players, bench.gsv.players);
    EXPECT_EQ(bare.index, 2);
    EXPECT_EQ(bare.dash, nullptr);
    EXPECT_TRUE(traces.contains("no table"));
}

TEST(RoundsTest, EachPhaseGetsItsController) {
    struct Case {
        const char* phase;
        bool offline;
        bool spectator;
        bool dash;
        bool bid;
    };
    // The columns are phase, offline, spectator, then whether a Dash controller and a bid
    // controller are expected. An online spectator still gets the Dash controller but no bid
    // controller in "bid" or "call". "PLAYING" and an unknown phase name get neither.
    const std::vector<Case> cases = {
        {"dashCall", false, false, true, false}, {"dashCall", false, true, true, false},
        {"bid", false, false, false, true},      {"bid", false, true, false, false},
        {"bid", true, false, false, true},       {"call", false, false, false, true},
        {"call", false, true, false, false},     {"call", true, false, false, true},
        {"PLAYING", false, false, false, false}, {"anything", true, false, false, false},
    };
    for (const auto& c : cases) {
        RoundBench bench(c.offline);
        bench.gsv._LOBBY->IamSpectator = c.spectator;
        bench.newRound(c.phase);
        // One record serves all rows. It goes in by pointer, and other tests here call checkRound
        // without any.
        const GsvObject keys = GsvObject().putInt("trn", 3).putInt("MC", 4).putInt("MS", 0).putBool("FB", false);
        bench.startRound().checkRound(&keys);
        // The "call" phase makes its controller 0.1 seconds late. Without this advance the rows
        // that expect one would still see null.
        bench.harness.advance(0.2);
        EXPECT_EQ(bench.rounds->dash != nullptr, c.dash) << c.phase << " offline " << c.offline;
        EXPECT_EQ(bench.rounds->bidRound != nullptr, c.bid)
            << c.phase << " offline " << c.offline << " spectator " << c.spectator;
        EXPECT_EQ(bench.rounds->orvantaRound, nullptr);
    }
}

TEST(RoundsTest, CallPhaseStartsATenthOfASecondLater) {
    RoundBench bench(true);
    bench.newRound("call");
    bench.startRound().checkRound();
    EXPECT_EQ(bench.rounds->bidRound, nullptr);
    // 0.09 falls just short of the 0.1 delay and the next 0.02 brings the total to 0.11, so
    // neither check sits exactly on the due time.
    bench.harness.advance(0.09);
    EXPECT_EQ(bench.rounds->bidRound, nullptr);
    bench.harness.advance(0.02);
    ASSERT_NE(bench.rounds->bidRound, nullptr);
    EXPECT_TRUE(bench.table.logged("engine CheckState"));
}

TEST(RoundsTest, DelayedCallPhaseDiesWithTheRound) {
    RoundBench bench(true);
    bench.newRound("call");
    bench.startRound().checkRound();
    // The table double keeps a plain pointer to the round, so it is cleared before the round is
    // destroyed and cannot dangle.
    bench.table.rounds = nullptr;
    bench.rounds.reset();
    // This runs past the 0.1 delay. A call that outlived its round would act on a destroyed
    // object, or log the engine's CheckState.
    bench.harness.advance(0.2);
    EXPECT_FALSE(bench.table.logged("engine CheckState"));
}

TEST(RoundsTest, OfflineAuctionWithoutAnEngineIsTraced) {
    RoundBench bench(true);
    // With this flag off the double's offlineEngine() returns null. The bid controller is still
    // created, and the lack of an engine shows only in the trace.
    bench.table.withEngine = false;
    bench.newRound("bid");
    platform::TraceCapture traces;
    bench.startRound().checkRound();
    EXPECT_NE(bench.rounds->bidRound, nullptr);
    EXPECT_TRUE(traces.contains("no offline engine"));
}

TEST(RoundsTest, DashReplyWithoutADashControllerIsTracedAndDropped) {
    RoundBench bench;
    bench.newRound("bid");
    // checkRound is deliberately not called, so no phase has made a Dash controller when the reply
    // arrives.
    bench.startRound();
    platform::TraceCapture traces;
    bench.rounds->DashReceivedOnline(GsvObject().putInt("Pl", 2).putText("D", "true").putBool("F", false));
    EXPECT_TRUE(traces.contains("no Dash controller"));
    // The reply names seat 2, whose slot is index 1. It still reads "empty", so the reply was
    // dropped before anything was stored.
    EXPECT_EQ(bench.gsv._UserData->DashArray[1], "empty");
}

}  // namespace

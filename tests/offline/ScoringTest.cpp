/*
 * Checks how a finished round turns into points, first for single seats and then over a running
 * game. A table of hand-built rounds goes through roundOf to GetScoreData, whose flags for the
 * whole round then feed seatAmount for the one seat checked. The later tests give rounds to a
 * GameScore, which adds up totals, keeps a row for each round and carries a factor from one round
 * to the next. Seats are numbered 1 to 4 as arguments, while the arrays of calls, tricks, flags
 * and totals are indexed from 0.
 */
#include "offline/Scoring.h"

#include <gtest/gtest.h>

#include <numeric>

#include "offline/GameScore.h"

using offline::GameScore;
using offline::kNoSeat;
using offline::RoundResult;
using offline::SeatFlagsOf;
using offline::SeatValues;

namespace {

// The rows below fill these fields by position, so a field moved or inserted here changes what
// their values mean.
struct Case {
    const char* name;
    SeatValues calls;
    SeatValues tricks;
    int bidWinner;
    int lastCaller;
    int seat;  // whose amount is checked
    // Written out by hand with the extras included. The last caller who makes 4 at 17 gets 10 + 4
    // for the call and 20 for the double risk, so 34.
    int amount;
    // Rows that leave these two out have no Dash call and no With seat. A row that needs only With
    // writes {} here to reach it.
    SeatFlagsOf dashCall = {};
    SeatFlagsOf with = {};
};

// The table has no column for the trump, so that field keeps its default.
RoundResult roundOf(const Case& c) {
    RoundResult r;
    r.finalCalls = c.calls;
    r.tricksWon = c.tricks;
    r.bidWinner = c.bidWinner;
    r.lastCaller = c.lastCaller;
    r.dashCall = c.dashCall;
    r.with = c.with;
    return r;
}

// Every round below is a whole round (13 tricks), built so that no term applies to the checked seat but the
// ones its name says.
const Case kCases[] = {
    // Made calls.
    {"bid winner makes 5, another seat makes too", {5, 3, 2, 2}, {5, 3, 4, 1}, 1, 4, 1, 25},
    {"bid winner makes 8", {8, 2, 1, 1}, {8, 2, 2, 1}, 1, 4, 1, 62},
    {"bid winner makes 8 as the only winner", {8, 2, 2, 2}, {8, 1, 3, 1}, 1, 4, 1, 72},
    {"bid winner makes 9", {9, 2, 1, 1}, {9, 2, 2, 0}, 1, 4, 1, 64},
    {"bid winner makes 10", {10, 1, 1, 1}, {10, 1, 2, 0}, 1, 4, 1, 66},
    {"bid winner makes 11", {11, 1, 1, 1}, {11, 1, 1, 0}, 1, 4, 1, 68},
    {"bid winner makes 12", {12, 1, 1, 1}, {12, 1, 0, 0}, 1, 4, 1, 70},
    {"bid winner makes 13, another seat makes too", {13, 0, 1, 1}, {13, 0, 0, 0}, 1, 4, 1, 33},
    {"another seat makes 8: the same 62", {4, 8, 1, 0}, {4, 8, 1, 0}, 1, 4, 2, 62},
    {"another seat makes 13 while two zero calls make too", {4, 13, 0, 0}, {0, 13, 0, 0}, 1, 4, 2, 23},
    {"another seat makes 3 as the only winner", {5, 3, 2, 2}, {4, 3, 3, 3}, 1, 4, 2, 23},
    // Missed calls.
    {"bid winner misses 6", {6, 3, 2, 1}, {5, 3, 2, 3}, 1, 4, 1, -11},
    {"bid winner misses 9", {9, 2, 1, 1}, {8, 2, 1, 2}, 1, 4, 1, -21},
    {"bid winner misses 9 as the only loser", {9, 2, 1, 3}, {7, 2, 1, 3}, 1, 4, 1, -31},
    {"bid winner misses 13, another misses too", {13, 1, 1, 1}, {12, 1, 0, 0}, 1, 4, 1, -21},
    {"bid winner misses 5 as the only loser", {5, 3, 2, 4}, {4, 3, 2, 4}, 1, 4, 1, -21},
    {"another seat misses 3, another misses too", {5, 3, 2, 3}, {5, 2, 3, 3}, 1, 4, 2, -1},
    {"another seat misses 3 as the only loser", {5, 3, 2, 5}, {5, 1, 2, 5}, 1, 4, 2, -11},
    // Zero calls.
    {"zero call made, calls total 12", {5, 0, 4, 3}, {5, 0, 3, 5}, 1, 4, 2, 30},
    {"zero call missed, calls total 12", {5, 0, 4, 3}, {5, 1, 2, 5}, 1, 4, 2, -30},
    {"zero call made, calls total 14", {5, 0, 5, 4}, {5, 0, 3, 5}, 1, 4, 2, 20},
    {"zero call missed, calls total 14", {5, 0, 5, 4}, {5, 1, 3, 4}, 1, 4, 2, -20},
    // Dash calls (seat 1, which then skipped the auction).
    {"Dash call made", {0, 6, 4, 4}, {0, 6, 3, 4}, 2, 4, 1, 30, {true}},
    {"Dash call made, calls under 13", {0, 6, 3, 3}, {0, 6, 4, 3}, 2, 4, 1, 40, {true}},
    {"Dash call missed", {0, 6, 4, 4}, {1, 6, 2, 4}, 2, 4, 1, -30, {true}},
    {"Dash call missed, calls under 13", {0, 6, 3, 3}, {1, 6, 2, 4}, 2, 4, 1, -40, {true}},
    // With.
    {"With seat makes its bid of 4", {5, 4, 2, 1}, {5, 4, 1, 3}, 1, 4, 2, 24, {}, {false, true}},
    {"With seat misses its bid of 4", {5, 4, 2, 1}, {5, 3, 2, 3}, 1, 4, 2, -11, {}, {false, true}},
    // Risk: the last caller moves the calls to 11 or 15 (risk), 9 or 17 (double risk).
    {"last caller makes 3 at 15, others 12", {6, 3, 3, 3}, {6, 2, 2, 3}, 1, 4, 4, 23},
    {"last caller makes 4 at 17, others 13", {7, 3, 3, 4}, {7, 1, 1, 4}, 1, 4, 4, 34},
    {"last caller misses 4 at 9", {4, 1, 0, 4}, {4, 1, 3, 5}, 1, 4, 4, -21},
    {"last caller makes 2 at 11", {5, 2, 2, 2}, {5, 4, 2, 2}, 1, 4, 4, 22},
    {"last caller misses 2 at 11", {5, 2, 2, 2}, {5, 3, 2, 3}, 1, 4, 4, -11},
    {"last caller at 15 with others at 14: no risk", {8, 3, 3, 1}, {8, 3, 1, 1}, 1, 4, 4, 11},
    {"a round without a last caller scores no risk",
     {5, 4, 4, 4},
     {5, 4, 0, 4},
     1,
     kNoSeat,
     4,
     24,
     {},
     {false, true, true, true}},
};

TEST(ScoringTest, ScoringTable) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // ASSERT leaves the whole test at a row whose tricks do not add up to 13, so a slip in the
        // table is not mistaken for a wrong amount.
        ASSERT_EQ(std::accumulate(c.tricks.begin(), c.tricks.end(), 0), 13) << "a round has 13 tricks";
        const RoundResult round = roundOf(c);
        const auto flags = offline::GetScoreData(round);
        EXPECT_EQ(offline::seatAmount(round, flags, c.seat), c.amount);
    }
}

TEST(ScoringTest, FlagsOfARound) {
    RoundResult r;
    // The calls make 7 + 3 + 3 + 4 = 17. Seats 1 and 4 take exactly what they called and the other
    // two miss, which rules out both an only winner and an only loser. Seats 1 to 3 call 13 and
    // seat 4 moves that by 4, a double risk.
    r.finalCalls = {7, 3, 3, 4};
    r.tricksWon = {7, 1, 1, 4};
    r.bidWinner = 1;
    r.lastCaller = 4;
    const auto f = offline::GetScoreData(r);
    EXPECT_EQ(f.total, 17);
    EXPECT_EQ(f.made, 2);
    EXPECT_FALSE(f.OnlyWinner || f.OnlyLoser || f.GameUnder);
    EXPECT_TRUE(f.seats[3].risk && f.seats[3].doubleRisk);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.seats[i].risk) << "only the last caller takes a risk";
    EXPECT_TRUE(f.seats[0].win && !f.seats[1].win);

    // The tricks of the first round stay in place, as the checks that follow look only at the
    // calls and the Dash flags.
    r.finalCalls = {5, 0, 4, 3};
    r.dashCall = {false, false, false, true};
    // A Dash call stands as 0 calls, just like the zero call of seat 2, so only dashCall tells
    // them apart. The total drops to 5 + 0 + 4 + 0 = 9, under 13.
    r.finalCalls[3] = 0;
    const auto g = offline::GetScoreData(r);
    EXPECT_TRUE(g.GameUnder);
    EXPECT_TRUE(g.seats[1].dash && !g.seats[1].dashCall) << "a zero call";
    EXPECT_TRUE(g.seats[3].dashCall && !g.seats[3].dash) << "a Dash call is not also a zero call";
}

// A round that seat 1 makes alone with 5 as bid winner (25 + 10 = 35 for it), and one that nobody makes.
RoundResult madeBySeat1() {
    RoundResult r;
    r.finalCalls = {5, 3, 2, 2};
    // Seats 2 and 3 take one trick too many and seat 4 one too few.
    r.tricksWon = {5, 4, 3, 1};
    r.bidWinner = 1;
    r.lastCaller = 4;
    return r;
}
RoundResult madeByNobody() {
    RoundResult r;
    r.finalCalls = {5, 3, 2, 3};
    // One over for seats 1 and 3, one under for seats 2 and 4.
    r.tricksWon = {6, 2, 3, 2};
    r.bidWinner = 1;
    r.lastCaller = 4;
    return r;
}

TEST(ScoringTest, RoundsNobodyMadeDoubleTheNextScoredRoundUpToFourTimes) {
    GameScore game;
    const int single = game.CalculateScore(madeBySeat1()).amounts[0];
    ASSERT_EQ(single, 35);
    // Rounds nobody made before a scored round, and the factor that round counts with: 1, 2, 4, 4.
    const int expected[] = {1, 2, 4, 4};
    int total = single;
    // One GameScore serves all four passes, which works because a scored round resets the factor.
    // Seat 1 gains 35, 70, 140 and 140 on top of the first 35 and ends at 420.
    for (int misses = 0; misses < 4; ++misses) {
        SCOPED_TRACE(misses);
        for (int i = 0; i < misses; ++i) {
            const auto nothing = game.CalculateScore(madeByNobody());
            EXPECT_TRUE(nothing.Sa3ayda);
            // Every seat missed its call, yet nothing is deducted here.
            EXPECT_EQ(nothing.amounts, (SeatValues{0, 0, 0, 0}));
            EXPECT_EQ(game.rows().back().totals[0], total) << "the row shows the unchanged totals";
        }
        const auto scored = game.CalculateScore(madeBySeat1());
        EXPECT_EQ(scored.multiplier, expected[misses]);
        EXPECT_EQ(scored.amounts[0], single * expected[misses]);
        total += single * expected[misses];
        EXPECT_EQ(game.total(1), total);
        EXPECT_EQ(game.Sa3aydaCounter(), 1) << "a scored round sets the factor back to 1";
    }
    // One row for the first round, then the missed rounds of each pass plus its scored one: 11 in
    // all.
    EXPECT_EQ(game.rows().size(), 1u + 0 + 1 + 1 + 1 + 2 + 1 + 3 + 1);
}

TEST(ScoringTest, ScoreSheetRowsKeepTheRound) {
    GameScore game;
    RoundResult r = madeBySeat1();
    r.trump = 2;
    game.CalculateScore(r);
    // Read this row before Destroy, which empties the sheet it belongs to.
    const auto& row = game.rows().at(0);
    EXPECT_EQ(row.trump, 2);
    EXPECT_EQ(row.bidWinner, 1);
    EXPECT_EQ(row.calls, r.finalCalls);
    EXPECT_EQ(row.tricks, r.tricksWon);
    // The calls make 12, one short of the 13 tricks.
    EXPECT_EQ(row.overUnder, -1);
    EXPECT_EQ(row.totals, (SeatValues{35, -1, -1, -1}));
    game.Destroy();
    EXPECT_TRUE(game.rows().empty());
    EXPECT_EQ(game.totals(), (SeatValues{0, 0, 0, 0}));
}

}  // namespace

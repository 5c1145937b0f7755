/*
 * Checks the call estimator from its parts up to the finished call: the bonus for a long suit, the
 * estimate of a whole hand, the cap at the winning bid, and the last caller's step off a forbidden
 * number. Later tables build on the earlier ones, so a wrong bonus or Queen count also shows up in
 * the calls. Each test loops over a table and labels the running case with SCOPED_TRACE.
 */
#include "offline/CallEstimate.h"

#include <gtest/gtest.h>

#include <string>

#include "StrategyCards.h"

using offline::Bid;
using strategy_test::hand;

namespace {

// Suit numbers as a Bid takes them. No card belongs to SANS, so a hand gets no length bonus under
// it.
constexpr int C = 0, D = 1, H = 2, S = 3, SANS = 4;

TEST(CallEstimateTest, TrumpLengthTable) {
    // Eleven cards of the winning suit give nothing, between ten (6) and twelve (7).
    const int bonus[] = {0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 7, 8};
    for (int cards = 0; cards <= 13; ++cards) {
        SCOPED_TRACE(cards);
        EXPECT_EQ(offline::trumpLengthBonus(cards), bonus[cards]);
    }
}

// Sans keeps the length bonus out, so only honours count. An odd Queen is dropped: three Queens
// give 1, as two do. In the last case the Ace, the King and the pair of Queens give 1 each, 3 in
// all.
TEST(CallEstimateTest, QueensCountInPairs) {
    const struct {
        const char* hand;
        int estimate;
    } cases[] = {
        {"C:Q", 0}, {"C:Q D:Q", 1}, {"C:Q D:Q H:Q", 1}, {"C:Q D:Q H:Q S:Q", 2}, {"C:AQ D:KQ", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hand);
        EXPECT_EQ(offline::handEstimate(hand(c.hand), SANS), c.estimate);
    }
}

TEST(CallEstimateTest, EstimateAndTheCapAtTheWinningBid) {
    struct Case {
        const char* name;
        const char* hand;
        Bid winningBid;
        // The estimate is taken before the cap, the call after it. Two Aces (2), four Queens (2)
        // and six Spades (2) estimate 6; a bid of 5 cuts that to 5, a bid of 7 leaves it at 6.
        int estimate;
        int call;
    };
    // Two Aces, no King, four Queens and six Spades.
    const char* twoAcesFourQueens = "S:23456Q C:AQ2 D:AQ2 H:Q";
    const Case cases[] = {
        {"2 Aces + 4 Queens + 6 of the suit, under a bid of 5", twoAcesFourQueens, {5, S}, 6, 5},
        {"the same under a bid of 7", twoAcesFourQueens, {7, S}, 6, 6},
        {"an estimate equal to the bid is the bid", twoAcesFourQueens, {6, S}, 6, 6},
        {"the same hand under Sans: no length bonus", twoAcesFourQueens, {7, SANS}, 4, 4},
        {"the length counts the winning bid's suit only", twoAcesFourQueens, {7, C}, 4, 4},
        {"2 Aces, a King, 3 Queens, 6 of the suit", "H:234567 C:AQ D:AQ S:KQ3", {5, H}, 6, 5},
        {"eleven of the suit: no bonus", "H:23456789TJQ C:A D:K", {9, H}, 2, 2},
        {"twelve of the suit: 7", "H:23456789TJQK C:A", {13, H}, 9, 9},
        {"thirteen of the suit: 8", "H:23456789TJQKA", {13, H}, 10, 10},
        {"thirteen of the suit, capped", "H:23456789TJQKA", {8, H}, 10, 8},
        {"nothing at all", "C:2345 D:2345 H:2345 S:6", {4, S}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cards = hand(c.hand);
        // A mistyped hand would shift the length bonus, so the test stops here rather than compare
        // wrong numbers.
        ASSERT_EQ(cards.size(), 13u);
        EXPECT_EQ(offline::handEstimate(cards, c.winningBid.trump), c.estimate);
        EXPECT_EQ(offline::CalculateCallTricks(cards, c.winningBid), c.call);
    }
}

TEST(CallEstimateTest, LastCallerStepsOffTheForbiddenNumber) {
    struct Case {
        const char* name;
        const char* hand;
        Bid winningBid;
        // 13 less the other seats' calls. It goes negative once they pass 13 (15 gives -2) and
        // then matches no call.
        int CannotCall;
        int call;
    };
    const char* six = "S:23456Q C:AQ2 D:AQ2 H:Q";      // estimate 6 with Spades
    const char* three = "C:AK23 D:A234 H:2345 S:2";    // estimate 3 with Spades
    const char* nothing = "C:2345 D:2345 H:2345 S:6";  // estimate 0
    // The cap comes before the step. An estimate of 6 under a bid of 4 becomes 4; with 4
    // forbidden, going up would pass the bid, so the call is 3. Below the cap the step goes up
    // instead, from 3 to 4.
    const Case cases[] = {
        {"at the cap and forbidden: one down", six, {6, S}, 6, 5},
        {"below the cap and forbidden: one up", three, {6, S}, 3, 4},
        {"capped from above and forbidden: one down", six, {4, S}, 4, 3},
        {"nothing, 0 forbidden: one up", nothing, {4, S}, 0, 1},
        {"not forbidden: the estimate stands", six, {6, S}, 5, 6},
        {"the others already total 15: nothing is forbidden", six, {6, S}, -2, 6},
        {"a forbidden number above the cap changes nothing", six, {6, S}, 7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offline::CalculateCallTricksLastCaller(hand(c.hand), c.winningBid, c.CannotCall), c.call);
    }
}

TEST(CallEstimateTest, OnlineLastCallerNeverMakesThirteen) {
    struct Case {
        const char* name;
        const char* hand;
        offline::SeatValues finalCalls;  // seat 1 is the local seat, still to call
        int call;
    };
    // With others at 12 and an estimate of 0, the forbidden 0 moves the call to 1, but 12 + 1 is
    // 13, so it returns to 0. With others at 13 the 1 stands, since the total is 14.
    const Case cases[] = {
        {"others 4, 3, 2 and an estimate of 4: 3", "C:AK23 D:AK23 H:2345 S:2", {-1, 4, 3, 2}, 3},
        {"others total 12 and an estimate of 0: up to 1, then back to 0", "C:2345 D:2345 H:2345 S:6", {-1, 5, 4, 3}, 0},
        {"others total 13 and an estimate of 0: 1", "C:2345 D:2345 H:2345 S:6", {-1, 6, 4, 3}, 1},
        {"others total 9 and an estimate of 3: the estimate stands", "C:AK23 D:A234 H:2345 S:2", {-1, 4, 3, 2}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At an online table the call panel's forbidden number is 0.
        const int call = offline::PlayAutoCallLastCaller(hand(c.hand), {5, S}, 0, c.finalCalls, 1);
        EXPECT_EQ(call, c.call);
        // Checks the rule itself, apart from the expected call. Seat 1's entry is left out because
        // its -1 only marks a call not yet made.
        EXPECT_NE(call + c.finalCalls[1] + c.finalCalls[2] + c.finalCalls[3], 13);
    }
}

}  // namespace

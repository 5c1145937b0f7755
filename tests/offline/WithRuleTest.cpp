/*
 * Checks the rules that turn a finished auction into calls: which seats are With, which seat calls
 * last, the order of calling and the one call forbidden to the last caller. Each test feeds tables
 * of plain values to the pure functions, so no game state is needed and cases do not depend on
 * each other. Seats are numbered 1 to 4, while the arrays hold seat 1 at index 0.
 */
#include "offline/WithRule.h"

#include <gtest/gtest.h>

#include <stdexcept>

using offline::kNoSeat;
using offline::kNoSuit;
using offline::LastBid;
using offline::SeatFlagsOf;
using offline::SeatValues;

namespace {

constexpr int C = 0, D = 1, H = 2, S = 3, SANS = 4;
// Its suit equals no trump, so such a seat is not With and the -1 does not reach its final call,
// which stays 0.
constexpr LastBid kNever{-1, kNoSuit};

TEST(WithRuleTest, WithSeatsAndTheLastCaller) {
    struct Case {
        const char* name;
        int bidWinner;
        int trump;
        int finalCall;
        std::array<LastBid, 4> lastBids;
        SeatFlagsOf dashed;
        // The bid winner keeps kNoSuit although its own last bid named the trump: With marks only
        // the other seats.
        SeatValues withSuit;
        // The bid winner holds finalCall and a With seat the amount of its last bid; a dashed
        // seat, or one still to call, holds 0.
        SeatValues finalCalls;
        int withSeats;
        // The last seat in calling order that is neither dashed nor With. With bid winner 3 the
        // order is 4, 1, 2: seat 2 is last, but if seat 2 is With it is seat 1.
        int lastCaller;
    };
    const Case cases[] = {
        {"nobody With, nobody dashed",
         3,
         H,
         5,
         {{{4, C}, {4, D}, {5, H}, {4, S}}},
         {},
         {kNoSuit, kNoSuit, kNoSuit, kNoSuit},
         {0, 0, 5, 0},
         0,
         2},
        {"a seat whose last bid named the trump is With, with its bid",
         3,
         H,
         6,
         {{{4, C}, {5, H}, {6, H}, kNever}},
         {},
         {kNoSuit, H, kNoSuit, kNoSuit},
         {0, 5, 6, 0},
         1,
         1},
        {"the dashed seat and the With seats are passed over",
         4,
         S,
         5,
         {{kNever, {4, D}, {4, S}, {5, S}}},
         {true, false, false, false},
         {kNoSuit, kNoSuit, S, kNoSuit},
         {0, 0, 4, 5},
         1,
         2},
        {"no seat left to call",
         2,
         H,
         6,
         {{kNever, {6, H}, {4, H}, {5, H}}},
         {true, false, false, false},
         {kNoSuit, kNoSuit, H, H},
         {0, 6, 4, 5},
         2,
         kNoSeat},
        {"all three others With",
         1,
         D,
         7,
         {{{7, D}, {4, D}, {5, D}, {6, D}}},
         {},
         {kNoSuit, D, D, D},
         {7, 4, 5, 6},
         3,
         kNoSeat},
        {"Sans as trump",
         1,
         SANS,
         5,
         {{{5, SANS}, {4, SANS}, {4, S}, kNever}},
         {},
         {kNoSuit, SANS, kNoSuit, kNoSuit},
         {5, 4, 0, 0},
         1,
         4},
        {"a bid in a suit that did not become trump is no With",
         2,
         S,
         6,
         {{{4, H}, {6, S}, {5, H}, {4, C}}},
         {},
         {kNoSuit, kNoSuit, kNoSuit, kNoSuit},
         {0, 6, 0, 0},
         0,
         1},
        {"a dashed seat is never With, whatever its record says",
         2,
         H,
         5,
         {{{4, H}, {5, H}, kNever, kNever}},
         {true, false, false, false},
         {kNoSuit, kNoSuit, kNoSuit, kNoSuit},
         {0, 5, 0, 0},
         0,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = offline::check_with(c.bidWinner, c.trump, c.lastBids, c.dashed, c.finalCall);
        EXPECT_EQ(r.withSuit, c.withSuit);
        EXPECT_EQ(r.finalCalls, c.finalCalls);
        EXPECT_EQ(r.withSeats, c.withSeats);
        EXPECT_EQ(r.lastCaller, c.lastCaller);
        // Set exactly when nobody is left to call, so it needs no column of its own.
        EXPECT_EQ(r.SpeialCaseWith, c.lastCaller == kNoSeat);
    }
}

TEST(WithRuleTest, CallingOrderAndFirstBidder) {
    EXPECT_EQ(offline::callingOrder(1), (std::array<int, 3>{2, 3, 4}));
    EXPECT_EQ(offline::callingOrder(2), (std::array<int, 3>{3, 4, 1}));
    EXPECT_EQ(offline::callingOrder(3), (std::array<int, 3>{4, 1, 2}));
    EXPECT_EQ(offline::callingOrder(4), (std::array<int, 3>{1, 2, 3}));
    EXPECT_THROW(offline::callingOrder(kNoSeat), std::out_of_range);

    // The first bid moves one seat each round and wraps after four: round 31 gives (31 - 1) % 4 +
    // 1 = 3.
    const std::pair<int, int> rounds[] = {{1, 1}, {2, 2}, {4, 4}, {5, 1}, {31, 3}, {32, 4}, {33, 1}, {102, 2}};
    for (auto [round, seat] : rounds) EXPECT_EQ(offline::firstBidder(round), seat) << "round " << round;
}

TEST(WithRuleTest, TheLastCallerMayNotBringTheCallsTo13) {
    struct Case {
        SeatValues calls;  // the last caller, seat 4, still holds 0
        int finalBid;
        // 13 less the other three calls: 7 + 3 + 2 leaves 1. A negative result, or one above
        // finalBid, rules out nothing in range.
        int forbidden;
    };
    const Case cases[] = {
        {{7, 3, 2, 0}, 7, 1}, {{8, 3, 2, 0}, 8, 0},  {{9, 4, 2, 0}, 9, -2},
        {{4, 0, 0, 0}, 4, 9}, {{8, 3, 3, 0}, 8, -1}, {{6, -1, 4, 0}, 6, 3},  // a call not made yet counts 0
    };
    for (const Case& c : cases) {
        const int f = offline::forbiddenCall(c.calls, 4);
        EXPECT_EQ(f, c.forbidden);
        // Runs past both ends of 0..13, so the bounds are tested along with the gap at the
        // forbidden call.
        for (int call = -1; call <= 14; ++call) {
            const bool allowed = call >= 0 && call <= c.finalBid && call != c.forbidden;
            EXPECT_EQ(offline::callAllowed(call, c.finalBid, f), allowed) << "call " << call;
        }
    }
    EXPECT_TRUE(offline::callAllowed(0, 5, offline::kNothingForbidden));
    // 5 + 3 + 2 = 10 leaves 3; counting seat 3's own 9 would give -6.
    EXPECT_EQ(offline::forbiddenCall({5, 3, 9, 2}, 3), 3) << "the last caller's own call does not count";
}

}  // namespace

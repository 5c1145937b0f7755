#pragma once
// The scoring of one round: each seat's flags (made its call, zero or Dash call, risk, With, a call over 7) and
// its amount by the scoring table. Pure rules, so the offline scorer and the server's table extension score
// alike; GameScore.h adds the amounts into a game with the doubling after rounds nobody made.

#include <array>

#include "offline/Seats.h"

namespace offline {

// What a finished round hands to the scorer.
struct RoundResult {
    SeatValues finalCalls{};
    SeatValues tricksWon{};
    int bidWinner = kNoSeat;
    // The round's last caller; kNoSeat when no seat was left to call, and such a round scores no risk.
    int lastCaller = kNoSeat;
    // The seat made the Dash call (a call of no tricks declared before the auction).
    SeatFlagsOf dashCall{};
    // The seat is With the bid winner (any of its With entries is not kNoSuit).
    SeatFlagsOf with{};
    // The round's trump, 0 to 4, kept for the score sheet.
    int trump = 0;
};

struct SeatFlags {
    bool win = false;         // the final call equals the tricks won
    bool dashCall = false;    // the seat made the Dash call
    bool dash = false;        // a zero call: final call 0 without the Dash call
    bool risk = false;        // the last caller brought the calls to 11 or 15, or 9 or 17
    bool doubleRisk = false;  // the last caller brought the calls to 9 or 17
    bool with = false;
    bool over7Call = false;  // the final call is 8 or more
};

struct RoundFlags {
    std::array<SeatFlags, kSeats> seats{};
    int total = 0;  // the four final calls added up
    int made = 0;   // seats that made their call
    bool OnlyWinner = false;
    bool OnlyLoser = false;
    bool GameUnder = false;  // the calls total less than 13
};

// The round's flags.
RoundFlags GetScoreData(const RoundResult& round);

// One seat's amount for the round by the scoring table, before the doubling of GameScore.
int seatAmount(const RoundResult& round, const RoundFlags& flags, int seat);

}  // namespace offline

#pragma once
// How long a game lasts: 18 rounds, extended to 22 and then 26 while the leader is less than 14 points ahead of
// the runner-up (a shared lead counts as a lead of 0). No game goes past round 26.

#include "offline/Seats.h"

namespace offline {

inline constexpr int kShortGameRounds = 18;
inline constexpr int kMiddleGameRounds = 22;
inline constexpr int kLongestGameRounds = 26;
inline constexpr int kWinningMargin = 14;

// True while the highest total leads the second-highest by less than 14 points.
bool Check14PointsDiff(const SeatValues& totals);

enum class AfterRound { NextRound, GameEnds };

// What follows the round just played (rounds count from 1), given the totals after it.
AfterRound afterRound(int roundJustPlayed, const SeatValues& totals);

}  // namespace offline

#pragma once
// The local player's offline points, kept between games under "MyPoints": 100 to start with, 5 for every game
// finished and 100, 80, 60 or 50 more for finishing 1st, 2nd, 3rd or 4th. The level is the points in hundreds.

#include <cstdint>
#include <optional>

#include "offline/Seats.h"

namespace offline {

inline constexpr std::int64_t kDefaultMyPoints = 100;

// The points from the stored value: anything that is not a whole number from 0 up (a missing key, a fraction,
// a negative number, a number too large to count exactly) reads as the default.
std::int64_t readMyPoints(std::optional<double> stored);

// The points after a game, given the local seat's total and the four totals highest first. Tied with others,
// the local player gets the best of the tied places.
std::int64_t pointsAfterGame(std::int64_t myPoints, int localTotal, const SeatValues& FinalScoreArray);

// floor(points / 100).
std::int64_t levelFor(std::int64_t myPoints);

}  // namespace offline

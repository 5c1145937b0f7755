/*
 * Turns the stored number into points, adds a finished game's reward and derives the level.
 */
#include "offline/OfflinePoints.h"

#include <array>
#include <cmath>

namespace offline {

namespace {

// Whole numbers beyond 2^53 are no longer all representable as stored numbers.
constexpr double kLargestExactPoints = 9007199254740992.0;

constexpr std::array<std::int64_t, kSeats> kPlaceBonus{100, 80, 60, 50};
constexpr std::int64_t kGameFinished = 5;

}  // namespace

std::int64_t readMyPoints(std::optional<double> stored) {
    if (!stored) return kDefaultMyPoints;
    const double v = *stored;
    // Tested before the cast, which is undefined for NaN or values out of range.
    if (!std::isfinite(v) || v < 0 || v > kLargestExactPoints || std::floor(v) != v) return kDefaultMyPoints;
    return static_cast<std::int64_t>(v);
}

std::int64_t pointsAfterGame(std::int64_t myPoints, int localTotal, const SeatValues& FinalScoreArray) {
    std::int64_t bonus = kPlaceBonus.back();
    for (std::size_t place = 0; place < kSeats; ++place) {
        // The first match wins: with 50, 40, 40, 10 a local 40 earns 80.
        if (FinalScoreArray[place] == localTotal) {
            bonus = kPlaceBonus[place];
            break;
        }
    }
    return myPoints + kGameFinished + bonus;
}

std::int64_t levelFor(std::int64_t myPoints) {
    // Division truncates toward zero, so negatives are rounded down by hand: -1 gives -1, 250
    // gives 2.
    return myPoints >= 0 ? myPoints / 100 : -((-myPoints + 99) / 100);
}

}  // namespace offline

/*
 * Decides after each round whether the game goes on; the margin between the top two totals counts
 * only after rounds 18 and 22.
 */
#include "offline/GameLength.h"

#include <algorithm>
#include <functional>

namespace offline {

bool Check14PointsDiff(const SeatValues& totals) {
    SeatValues sorted = totals;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    // Totals of 50 and 37 play on (13), 50 and 36 do not (14).
    return sorted[0] - sorted[1] < kWinningMargin;
}

AfterRound afterRound(int roundJustPlayed, const SeatValues& totals) {
    if (roundJustPlayed >= kLongestGameRounds) return AfterRound::GameEnds;
    if (roundJustPlayed == kShortGameRounds || roundJustPlayed == kMiddleGameRounds) {
        return Check14PointsDiff(totals) ? AfterRound::NextRound : AfterRound::GameEnds;
    }
    return AfterRound::NextRound;
}

}  // namespace offline

/*
 * Scores rounds into running totals, carrying a multiplier from rounds nobody made to the next
 * scored one.
 */
#include "offline/GameScore.h"

#include <algorithm>

namespace offline {

RoundScore GameScore::CalculateScore(const RoundResult& round) {
    RoundScore score;
    score.flags = GetScoreData(round);
    Sa3ayda_ = score.flags.made == 0;
    if (Sa3ayda_) {
        score.Sa3ayda = true;
        score.multiplier = 0;
        // Unmade rounds in a row take the factor from 1 to 2, then 4, where it stays.
        Sa3aydaCounter_ = std::min(Sa3aydaCounter_ * 2, 4);
    } else {
        score.multiplier = Sa3aydaCounter_;
        for (int seat = 1; seat <= kSeats; ++seat) {
            const int amount = seatAmount(round, score.flags, seat) * Sa3aydaCounter_;
            score.amounts[seatSlot(seat)] = amount;
            totals_[seatSlot(seat)] += amount;
        }
        Sa3aydaCounter_ = 1;
    }

    // Unmade rounds get a row too, with the totals unchanged.
    ScoreRow row;
    row.trump = round.trump;
    row.bidWinner = round.bidWinner;
    row.calls = round.finalCalls;
    row.tricks = round.tricksWon;
    // Calls totalling 11 give -2.
    row.overUnder = score.flags.total - 13;
    row.totals = totals_;
    rows_.push_back(row);
    return score;
}

}  // namespace offline

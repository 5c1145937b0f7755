#pragma once
// The running score of one game: each seat's total, one row per round for the score sheet, and the doubling
// after rounds that no seat made (the next scored round counts 2, then 4, and never more than 4 times).

#include <vector>

#include "offline/Scoring.h"

namespace offline {

// One round of the score sheet.
struct ScoreRow {
    int trump = 0;
    int bidWinner = kNoSeat;
    SeatValues calls{};
    SeatValues tricks{};
    // The calls total minus 13: negative when the round was under.
    int overUnder = 0;
    // Each seat's total after the round.
    SeatValues totals{};
};

struct RoundScore {
    RoundFlags flags;
    // What the round added to each total, doubling included; all 0 in a round that no seat made.
    SeatValues amounts{};
    // No seat made its call: nothing was scored and the next scored round counts double.
    bool Sa3ayda = false;
    // The factor the amounts were counted with: 1, 2 or 4; 0 in a round that scored nothing.
    int multiplier = 1;
};

class GameScore {
  public:
    // Scores a finished round into the totals and adds its row.
    RoundScore CalculateScore(const RoundResult& round);

    const SeatValues& totals() const { return totals_; }
    int total(int seat) const { return totals_[seatSlot(seat)]; }
    const std::vector<ScoreRow>& rows() const { return rows_; }
    // Whether the last round was one that no seat made.
    bool Sa3ayda() const { return Sa3ayda_; }
    // The factor of the next scored round.
    int Sa3aydaCounter() const { return Sa3aydaCounter_; }

    // Back to the start of a game.
    void Destroy() { *this = GameScore{}; }

  private:
    SeatValues totals_{};
    std::vector<ScoreRow> rows_;
    bool Sa3ayda_ = false;
    int Sa3aydaCounter_ = 1;
};

}  // namespace offline

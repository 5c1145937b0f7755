#pragma once
// The offline scorer of one game (`StartGame._SCORE_OFFLINE`): it scores each finished round from the shared
// state and the engine's trick counts with the pure rules (GameScore), ranks the seats, fills the score sheet, the
// panels' score texts and standing badges, decides whether the game goes on after rounds 18 and 22, and at the
// game's end fills the summary and keeps the local player's points and level.
//
// Index:
//   [SECTION] Round scoring
//   [SECTION] Sheet, panels and standing
//   [SECTION] Game end and level
//   [SECTION] State

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "offline/GameScore.h"
#include "offline/Ranking.h"
#include "platform/core/Signal.h"
#include "table/ScoreRowValues.h"

namespace table {
class Table;
}

namespace offline {

class StartGame;

// The score sheet's rows of a game, one per scored round, numbered from 1.
std::vector<table::ScoreRowValues> sheetRows(const GameScore& score);

class SCORE_OFFLINE {
public:
    // `engine` and `table` own the scorer (through the engine) and outlive it.
    SCORE_OFFLINE(StartGame& engine, table::Table& table);

    // [SECTION] Round scoring
    // After the 13th trick: reads the round (final calls, tricks won, Dash, With, last caller, bid winner, trump)
    // and runs CalculateScore 0.1 s later.
    void GetScoreData();
    // Adds the round into the totals, ranks, shows the sheet and the score texts, and 0.1 s later hands over to
    // the engine's RoundFinished.
    void CalculateScore();
    // Clears the round flags for the next round; totals, rows and the doubling stay.
    void ResetBool();

    // [SECTION] Sheet, panels and standing
    // Rebuilds every row of the score sheet from the game's rows.
    void ShowScoreSheet();
    // Each panel's score text shows its seat's total.
    void UpdateScoreText();
    // The ranking after a round: FinalScoreArray, each panel's standing badge and Start_gsv.P1tarteb..P4tarteb.
    void CheckKingKooz();
    // True while the leader is less than 14 points ahead of the runner-up.
    bool Check14PointsDiff() const;

    // [SECTION] Game end and level
    // The local player's points after the game, stored and flushed at once, then the level text.
    void ManageMyLevelOffline();
    // Panel 0's level text from the stored points; the other panels' level texts empty.
    void UpdateMyLevelTextOffline();
    // The summary's scores, place badges and names by place.
    void UpdateBolaEndKingKooz();

    // Back to the start of a game: totals, flags, rows and the doubling.
    void Destroy();

    // [SECTION] State
    const GameScore& score() const { return score_; }
    const SeatValues& totals() const { return score_.totals(); }
    // The four totals highest first, as of the last ranking.
    const SeatValues& FinalScoreArray() const { return ranking_.FinalScoreArray; }
    // The last scored round's flags (cleared by ResetBool at the round's end) and amounts; empty before the first
    // round is scored.
    const RoundScore* lastRound() const { return lastRound_ ? &*lastRound_ : nullptr; }

private:
    // The round as the shared state and the engine's counters hold it at the round's end.
    RoundResult readRound() const;
    // The local player's points as stored; anything that is no count of points reads as the default.
    std::int64_t storedMyPoints() const;

    StartGame& engine_;
    table::Table& table_;
    GameScore score_;
    Ranking ranking_;
    // The round read by GetScoreData, until CalculateScore scores it.
    std::optional<RoundResult> pending_;
    std::optional<RoundScore> lastRound_;
    platform::Lifetime lifetime_;
};

}  // namespace offline

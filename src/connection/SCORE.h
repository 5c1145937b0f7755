#pragma once
// The online score object (`Start_gsv._SCORE`), one for the whole run. At an online table the server scores every
// round; this object shows what it reports: the four running totals on the seat panels, the score sheet rebuilt
// from the server's per-round lists, the standing badges after every rebuild, and the end-of-game summary. It also
// fixes the local player's final place for the reward points.
//
// Seats are numbered 1 to 4 (chair + 1). The sheet's columns are the seats in absolute order; the panels follow
// the seat-to-panel rule (Seats.h), panel 0 being the local player.
//
// Index:
//   [SECTION] Totals and the per-round reset
//   [SECTION] Score sheet
//   [SECTION] Ranking
//   [SECTION] Game end
//   [SECTION] State

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "table/ScoreRowValues.h"

namespace connection {

class AppLink;
class Start_gsv;
class TableParts;

class SCORE {
public:
    // Both outlive this object (the connection object owns it).
    SCORE(Start_gsv& gsv, AppLink& app);

    // [SECTION] Totals and the per-round reset
    // Stores the four totals (seats 1 to 4) and writes each on the panel that shows its seat. With no seat taken
    // (myChair negative) only the totals are stored.
    void UpdateScoreText(int Scr1 = 0, int Scr2 = 0, int Scr3 = 0, int Scr4 = 0);
    // The per-round reset: the table's tricks won back to 0, the displayed table's when none is named.
    void ResetBool();
    void ResetBool(TableParts* table);

    // [SECTION] Score sheet
    // Rebuilds every row of the displayed table's score sheet from the fifteen lists, one row per ColorArray item,
    // then ranks when there is at least one row.
    void ShowScoreSheet();
    // The rows ShowScoreSheet shows, round 1 first: a seat's cells are blank in a round for which it lacks one of
    // its three items; the texts are the items as received; trump and bid winner are read as whole numbers, and
    // one that is not (or no such item) leaves its cell as the row's art shows it.
    std::vector<table::ScoreRowTexts> sheetRows() const;

    // [SECTION] Ranking
    // Ranks the four totals: FinalScoreArray sorted highest first, Start_gsv.P1tarteb..P4tarteb the place frames
    // (equal totals take successive places in seat order), then the panels' badges.
    void CheckKingKooz();
    // Each panel's standing badge shows the frame of the seat on it; nothing without a seat taken.
    void UpdateKingKoozIcons();

    // [SECTION] Game end
    // The local player's final place, fixed from FinalScoreArray before the summary uses it up; once per table
    // (Reset_Vars_Quit clears MyPointsUpdated). Totals stored since the last ranking (a game end that carried no
    // score lists) are ranked first, so that the place is not stale. Then `onMyPlaceFixed` runs with the place.
    void UpdateMyPoints();
    // Fills the end-of-game summary: scores highest first, the place badges, and each seat's name ("1nm".."4nm"
    // of the table's room) at its place, equal totals in seat order. Uses FinalScoreArray up; ranks first as
    // UpdateMyPoints does.
    void UpdateBolaEndKingKooz();

    // [SECTION] State
    // Each seat's running total as the server last reported it.
    int P1Score = 0, P2Score = 0, P3Score = 0, P4Score = 0;
    // The score-sheet lists, one item per round (index = round - 1), as the texts the server sent.
    std::vector<std::string> P1ArrayCalls, P2ArrayCalls, P3ArrayCalls, P4ArrayCalls;
    std::vector<std::string> P1ArrayScore, P2ArrayScore, P3ArrayScore, P4ArrayScore;
    std::vector<std::string> P1ArrayTricks, P2ArrayTricks, P3ArrayTricks, P4ArrayTricks;
    std::vector<std::string> OverUnderArray, ColorArray, BidwinnerArray;
    // The four totals highest first as of the last ranking; empty before any and once the summary used it up.
    std::vector<int> FinalScoreArray;
    // The local player's place 1 to 4 that UpdateMyPoints fixed; none when no total matched.
    std::optional<int> myPlace;
    // UpdateMyPoints has run for the table being played.
    bool MyPointsUpdated = false;
    // Called by UpdateMyPoints once the place is fixed: the app reads the credited total back from here.
    std::function<void(std::optional<int> place)> onMyPlaceFixed;

    // The total of seat 1 to 4.
    int scoreOf(int seat) const;

private:
    // Ranks again when totals were stored since the last ranking.
    void rankIfStale();

    Start_gsv& gsv_;
    AppLink& app_;
    // The stored totals have been ranked since UpdateScoreText last stored them.
    bool totalsRanked_ = false;
};

}  // namespace connection

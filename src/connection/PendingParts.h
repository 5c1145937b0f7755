#pragma once
// Objects the connection object owns for the whole run that belong to later parts of the game: online scores,
// the online saved game, a table's teardown and the watcher's side of a table. Each holds only what the
// shared game state touches. The lobby's base, with the table message queue, is LobbyBase.h.
//
// Index:
//   SCORE        online scores and the score-sheet lists
//   SaveGame     online saved game
//   ResetMyVars  teardown of a table
//   Spectator    the watcher's side of a table

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/GsvObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/Tweener.h"

namespace connection {

class AppLink;
class Start_gsv;
class TableParts;

// FIXME: online scoring, the ranking and the score sheet's rows come with online trick play; the totals and the
// lists that feed them are kept here.
class SCORE {
public:
    // Clears the per-round score state; the table's part needs the table screen.
    void ResetBool(TableParts* table);
    // The four totals shown on the seat panels.
    void UpdateScoreText(int p1, int p2, int p3, int p4);
    // FIXME: rebuilding the sheet's rows from the lists comes with online scoring; until then it counts.
    void ShowScoreSheet() { ++sheetsShown; }
    int sheetsShown = 0;

    // Each seat's running total as last shown.
    int P1Score = 0, P2Score = 0, P3Score = 0, P4Score = 0;
    // The score-sheet lists, one item per round (index = round - 1), as the texts the server sent.
    std::vector<std::string> P1ArrayCalls, P2ArrayCalls, P3ArrayCalls, P4ArrayCalls;
    std::vector<std::string> P1ArrayScore, P2ArrayScore, P3ArrayScore, P4ArrayScore;
    std::vector<std::string> P1ArrayTricks, P2ArrayTricks, P3ArrayTricks, P4ArrayTricks;
    std::vector<std::string> OverUnderArray, ColorArray, BidwinnerArray;
};

// The online saved game's record, kept in the store "MySavedDataOnline": whether a game is saved, the table's
// options and room name, and whether the next table reloads it.
// FIXME: saving a running game and reloading it at the table come with online trick play.
class SaveGame {
public:
    static constexpr std::string_view kStoreName = "MySavedDataOnline";

    // Takes the record from `store`; a key that is missing or of another type keeps the field as it is.
    void read(const platform::KeyValueStore& store);
    // Puts the record into `store` and flushes it; answers whether it reached the disk.
    bool write(platform::KeyValueStore& store) const;

    bool SavedGame = false;
    int AllowAI = 0;
    int ChosenTime = 10;
    std::string RoomName;
    bool LoadGame = false;
};

// FIXME: the teardown of a table (ResetMyVars.Reset) comes with online trick play; it ends in
// Start_gsv::Reset_Vars_Quit.
class ResetMyVars {};

// FIXME: watching a table comes with online trick play.
class Spectator {};

}  // namespace connection

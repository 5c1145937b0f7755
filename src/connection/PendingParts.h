#pragma once
// Objects the connection object owns for the whole run that belong to later parts of the game: online scores,
// the online saved game, a table's teardown, the lobby and the watcher's side of a table. Each holds only what the
// shared game state touches.
//
// Index:
//   SCORE        online scores and the score-sheet lists
//   SaveGame     online saved game
//   ResetMyVars  teardown of a table
//   LOBBY        lobby logic and the table message queue
//   Spectator    the watcher's side of a table

#include <optional>
#include <string>
#include <vector>

#include "platform/gsv/GsvObject.h"

namespace connection {

class TableParts;

// FIXME: online scoring, the ranking and the score sheet come with online trick play.
class SCORE {
public:
    // Clears the per-round score state; the table's part needs the table screen.
    void ResetBool(TableParts* table);

    // Each seat's running total as last shown.
    int P1Score = 0, P2Score = 0, P3Score = 0, P4Score = 0;
    // The score-sheet lists, one entry per round (index = round - 1).
    std::vector<int> P1ArrayCalls, P2ArrayCalls, P3ArrayCalls, P4ArrayCalls;
    std::vector<int> P1ArrayScore, P2ArrayScore, P3ArrayScore, P4ArrayScore;
    std::vector<int> P1ArrayTricks, P2ArrayTricks, P3ArrayTricks, P4ArrayTricks;
    std::vector<int> OverUnderArray, ColorArray, BidwinnerArray;
};

// FIXME: opening the store "MySavedDataOnline" and the online save and reload come with online trick play.
class SaveGame {};

// FIXME: the teardown of a table (ResetMyVars.Reset) comes with online trick play; it ends in
// Start_gsv::Reset_Vars_Quit.
class ResetMyVars {};

// FIXME: the lobby, its room search and the table message queue come with the lobby and the dispatcher.
class LOBBY {
public:
    // True only while the local user watches a table instead of playing.
    bool IamSpectator = false;

    // The table message queue: entry i of both lists is the i-th oldest reply of the table's extension waiting
    // for the dispatcher (its parameter record and its command name). Every way out of a table empties both.
    // FIXME: the intake and the pump that fill and drain it come with the dispatcher.
    std::vector<platform::gsv::GsvObject> ServerObjectArray;
    std::vector<std::string> ServerCMDArray;

    // The joins that the table-password dialog calls: a listed table by the seat chosen (the id is the list row)
    // and a friend's or an invitation's table (the id is the room id), each with the typed password.
    // FIXME: the joins themselves come with the lobby; until then each keeps only the last request.
    struct PasswordJoin {
        std::string operation;
        int id = 0;
        std::string password;
    };
    void chair1ClickedHandeler(int row, const std::string& password) {
        lastJoin = {"chair1ClickedHandeler", row, password};
    }
    void chair2ClickedHandeler(int row, const std::string& password) {
        lastJoin = {"chair2ClickedHandeler", row, password};
    }
    void chair3ClickedHandeler(int row, const std::string& password) {
        lastJoin = {"chair3ClickedHandeler", row, password};
    }
    void chair4ClickedHandeler(int row, const std::string& password) {
        lastJoin = {"chair4ClickedHandeler", row, password};
    }
    void joinBuddyTable(int roomId, const std::string& password) { lastJoin = {"joinBuddyTable", roomId, password}; }
    std::optional<PasswordJoin> lastJoin;
};

// FIXME: watching a table comes with online trick play.
class Spectator {};

}  // namespace connection

#pragma once
// Objects the connection object owns for the whole run that belong to later parts of the game: the online saved
// game, a table's teardown and the watcher's side of a table. Each holds only what the
// shared game state touches. The lobby's base, with the table message queue, is LobbyBase.h.
//
// Index:
//   SaveGame     online saved game
//   ResetMyVars  teardown of a table
//   Spectator    the watcher's side of a table

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/SCORE.h"
#include "platform/core/Signal.h"
#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/GsvObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/Tweener.h"

namespace connection {

class AppLink;
class Start_gsv;
class TableParts;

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

// The teardown of a table, for every way out of it (online, offline, a lost connection), after the open panels and
// dialogs have closed and before the screen goes: the countdown, the cards on the table, the hands, the round, the
// ranking icons, then the whole shared game state (Start_gsv::Reset_Vars_Quit) and the online saved game's
// "LoadGame" false. Every step tolerates a missing piece.
class ResetMyVars {
public:
    // The ranking icon's frame of the first place, which every seat shows after a teardown.
    static constexpr int kFirstPlaceFrame = 2;

    void Reset(Start_gsv& gsv);
    // The cards of the current trick off the trick view; the trick list itself stays as it is.
    void RemoveCardsOnGround(Start_gsv& gsv);
    // Every seat panel's ranking icon on the first place.
    void ResetPanels(TableParts* table);
};

// FIXME: watching a table comes with online trick play.
class Spectator {};

}  // namespace connection

#pragma once
// Objects the connection object owns for the whole run that belong to later parts of the game: the online saved
// game, a table's teardown and the watcher's side of a table. Each holds only what the
// shared game state touches. The lobby's base, with the table message queue, is LobbyBase.h.
//
// Index:
//   SCORE        online scores and the score-sheet lists (SCORE.h)
//   SaveGame     online saved game (SaveGame.h)
//   ResetMyVars  teardown of a table
//   Spectator    the watcher's side of a table

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection/SCORE.h"
#include "connection/SaveGame.h"
#include "platform/core/Signal.h"
#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/GsvObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/Tweener.h"

namespace connection {

class AppLink;
class Start_gsv;
class TableParts;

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

// The watcher's side of a table. No table has watchers; only the user who last asked to see the local cards is kept.
class Spectator {
public:
    std::string SpectatorIDCardsRequest;
};

}  // namespace connection

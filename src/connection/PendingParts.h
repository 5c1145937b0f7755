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

// The lobby object: the table branch of the join report and the table message queue with its pump are built; the
// rest of the lobby (room search, tables list, buddy list, creation) stands in with traces.
// FIXME: the lobby's own parts come with the lobby; until then each stand-in keeps a record of what reached it.
class LOBBY {
public:
    // Seconds between two dispatches once the table's game runs, and between two looks at an empty queue.
    static constexpr platform::Seconds kPumpPace = 1.5;

    // All three outlive this object (the connection object owns it).
    LOBBY(Start_gsv& gsv, AppLink& app, platform::Tweener& tweens);
    ~LOBBY();
    LOBBY(const LOBBY&) = delete;
    LOBBY& operator=(const LOBBY&) = delete;

    // True only while the local user watches a table instead of playing.
    bool IamSpectator = false;

    // The table message queue: entry i of both lists is the i-th oldest reply of the table's extension waiting
    // for the dispatcher (its parameter record and its command name). Every way out of a table empties both.
    std::vector<platform::gsv::GsvObject> ServerObjectArray;
    std::vector<std::string> ServerCMDArray;

    // The join report: a table room shows the table and starts its one pump; "homeChat" the lobby's lists.
    void onRoomJoin(const platform::gsv::RoomJoined& joined);
    // The intake's question: whether a reply belongs to the table being played, so that replies of a room left
    // earlier never reach the next table.
    bool fromThisTable(const platform::gsv::ExtensionResponse& response) const;
    // The id of the table room joined last; 0 before any.
    int tableRoomId() const { return tableRoomId_; }
    // How many pumps were started; only the newest one runs.
    int pumpsStarted() const { return generation_; }

    // Stand-ins of the lobby, each recorded by name in `received`.
    void onJoinError(const platform::gsv::RoomJoinError& error);
    void onRoomCreationError(const platform::gsv::RoomCreationError& error);
    void onRoomFindResult(const platform::gsv::RoomFindResult& result);
    void roomSearchDataArrived(const platform::gsv::RoomFindResult& result);
    void updateUrBuddysView(const std::string& buddyName);
    std::vector<std::string> received;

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

private:
    // The pump of generation `generation`: dispatches the oldest waiting reply and re-arms itself; an older
    // pump, or one that finds no table shown, ends without re-arming.
    void CheckAvaialbleParams(int generation);
    void arm(int generation);

    Start_gsv& gsv_;
    AppLink& app_;
    platform::Tweener& tweens_;
    int tableRoomId_ = 0;
    int generation_ = 0;
    platform::Lifetime lifetime_;
};

// The watcher's side of a table. No table has watchers; only the user who last asked to see the local cards is kept.
class Spectator {
public:
    std::string SpectatorIDCardsRequest;
};

}  // namespace connection

#pragma once
// The connection object's side of the lobby object: the table message queue with its pump, and the table branch of
// the join report. The lobby (src/lobby/LOBBY.h) builds on it with the search, the tables list and the joins; the
// connection object hands it every room event through the hooks below, whose defaults only trace, so that the
// connection object works without the lobby (its own tests run so).

#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/GsvObject.h"
#include "platform/tween/Tweener.h"

namespace connection {

class AppLink;
class Start_gsv;

class LobbyBase {
public:
    // Seconds between two dispatches once the table's game runs, and between two looks at an empty queue.
    static constexpr platform::Seconds kPumpPace = 1.5;

    // All three outlive this object (the connection object owns it).
    LobbyBase(Start_gsv& gsv, AppLink& app, platform::Tweener& tweens);
    virtual ~LobbyBase();
    LobbyBase(const LobbyBase&) = delete;
    LobbyBase& operator=(const LobbyBase&) = delete;

    // True only while the local user watches a table instead of playing.
    bool IamSpectator = false;

    // The table message queue: entry i of both lists is the i-th oldest reply of the table's extension waiting
    // for the dispatcher (its parameter record and its command name). Every way out of a table empties both.
    std::vector<platform::gsv::GsvObject> ServerObjectArray;
    std::vector<std::string> ServerCMDArray;

    // [SECTION] Hooks of the connection object
    // Every room join, on any screen. Here: online from now on, and a table room shows the table and starts its
    // one pump.
    virtual void onRoomJoin(const platform::gsv::RoomJoined& joined);
    // A refused join while Home or the table shows.
    virtual void onJoinError(const platform::gsv::RoomJoinError& error);
    // A refused room creation while Home shows.
    virtual void onRoomCreationError(const platform::gsv::RoomCreationError& error);
    // Every room search result, on any screen: the lobby pairs it with the search it answers.
    virtual void searchResultArrived(const platform::gsv::RoomFindResult& result);
    // Another buddy went online or offline while Home shows.
    virtual void updateUrBuddysView(const std::string& buddyName);

    // [SECTION] The table's intake
    // The intake's question: whether a reply belongs to the table being played, so that replies of a room left
    // earlier never reach the next table.
    bool fromThisTable(const platform::gsv::ExtensionResponse& response) const;
    // The id of the table room joined last; 0 before any.
    int tableRoomId() const { return tableRoomId_; }
    // How many pumps were started; only the newest one runs.
    int pumpsStarted() const { return generation_; }

protected:
    // The table branch of the join report: leaves "homeChat", shows the table, builds the seat records, resets the
    // seat panels and starts the pump over an empty queue.
    void enterTable(const platform::gsv::RoomJoined& joined);

    Start_gsv& gsv_;
    AppLink& app_;
    platform::Tweener& tweens_;

private:
    // The pump of generation `generation`: dispatches the oldest waiting reply and re-arms itself; an older
    // pump, or one that finds no table shown, ends without re-arming.
    void CheckAvaialbleParams(int generation);
    void arm(int generation);

    int tableRoomId_ = 0;
    int generation_ = 0;
    platform::Lifetime lifetime_;
};

}  // namespace connection

// The lobby object's base: the table branch of the join report and the table message pump.

#include <exception>
#include <string>

#include "connection/ARRANGE.h"
#include "connection/AppLink.h"
#include "connection/LobbyBase.h"
#include "connection/Start_gsv.h"
#include "connection/TableParts.h"
#include "platform/core/Trace.h"

namespace connection {

namespace {
constexpr std::string_view kTrace = "lobby";
}

LobbyBase::LobbyBase(Start_gsv& gsv, AppLink& app, platform::Tweener& tweens) : gsv_(gsv), app_(app), tweens_(tweens) {}

LobbyBase::~LobbyBase() = default;

// [SECTION] Join report

void LobbyBase::onRoomJoin(const platform::gsv::RoomJoined& joined) {
    gsv_.IsOffline = false;
    if (joined.room.name != Start_gsv::kLobbyRoom) enterTable(joined);
}

void LobbyBase::enterTable(const platform::gsv::RoomJoined& joined) {
    if (gsv_.gsv) {
        if (auto lobby = gsv_.gsv->roomByName(Start_gsv::kLobbyRoom)) gsv_.gsv->leaveRoom(lobby->id);
    }
    // Whatever the last table left behind belongs to no table: this one starts empty, with its own pace.
    ServerObjectArray.clear();
    ServerCMDArray.clear();
    gsv_._UserData->resetTable();
    tableRoomId_ = joined.room.id;
    app_.openTable();
    gsv_.makePlayers();
    gsv_.add_players_data();
    ++generation_;
    CheckAvaialbleParams(generation_);
}

bool LobbyBase::fromThisTable(const platform::gsv::ExtensionResponse& response) const {
    return response.roomId && *response.roomId == tableRoomId_ && tableRoomId_ != 0;
}

// [SECTION] Pump

void LobbyBase::CheckAvaialbleParams(int generation) {
    // A loop, not a call of itself: a long queue before the game starts must not deepen the stack.
    for (;;) {
        TableParts* table = app_.displayedTable();
        if (generation != generation_ || !table) return;
        if (ServerCMDArray.empty()) {
            arm(generation);
            return;
        }
        platform::gsv::GsvObject params = std::move(ServerObjectArray.front());
        std::string command = std::move(ServerCMDArray.front());
        ServerObjectArray.erase(ServerObjectArray.begin());
        ServerCMDArray.erase(ServerCMDArray.begin());
        try {
            table->dispatcher().MakeParams(params, command);
        } catch (const std::exception& e) {
            platform::debugTrace(kTrace, "\"" + command + "\" failed: " + e.what() + "; the message is dropped");
        }
        if (generation != generation_ || !app_.displayedTable()) return;
        if (gsv_._UserData->bd2 == "yes") {
            arm(generation);
            return;
        }
    }
}

void LobbyBase::arm(int generation) {
    tweens_.delayedCall(lifetime_.token(), kPumpPace, [this, generation] { CheckAvaialbleParams(generation); });
}

// [SECTION] Hooks without a lobby

void LobbyBase::onJoinError(const platform::gsv::RoomJoinError& error) {
    platform::debugTrace(kTrace, "join error: " + error.error.message);
}

void LobbyBase::onRoomCreationError(const platform::gsv::RoomCreationError& error) {
    platform::debugTrace(kTrace, "creation error: " + error.error.message);
}

void LobbyBase::searchResultArrived(const platform::gsv::RoomFindResult& result) {
    platform::debugTrace(kTrace, "a search result of " + std::to_string(result.rooms.size()) + " rooms; no lobby");
}

void LobbyBase::updateUrBuddysView(const std::string& buddyName) {
    platform::debugTrace(kTrace, "buddy " + buddyName + " changed; no lobby");
}

}  // namespace connection

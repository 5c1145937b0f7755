#pragma once
// The events a game-server client reports, as plain records. The client applies each to its copy of the server's
// world (rooms, buddies, the own user) and then hands it to the listeners of its signal, always on the app's loop.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/gsv/GsvConfig.h"
#include "platform/gsv/GsvObject.h"
#include "platform/gsv/GsvTypes.h"

namespace platform::gsv {

// [SECTION] Configuration and connection

struct ConfigLoaded {
    GsvConfig config;
};
struct ConfigLoadFailed {
    std::string reason;
};
struct ConnectionResult {
    bool success = false;
    std::string error;  // when it failed
};
// The connection ended: dropped by the server or the network, or by the client's own disconnect ("manual").
struct ConnectionLost {
    std::string reason;
};

// [SECTION] Login

struct LoginOk {
    User user;
    std::string zone;
    std::vector<Room> rooms;  // the rooms the zone lists at login
};
struct LoginError {
    GsvError error;
};
struct LogoutDone {};

// [SECTION] Rooms

struct RoomJoined {
    Room room;  // with its users
};
struct RoomJoinError {
    GsvError error;
};
struct RoomCreationError {
    GsvError error;
};
struct RoomAdded {
    Room room;
};
struct RoomRemoved {
    Room room;
};
struct RoomVariablesUpdate {
    Room room;  // as it is after the update
    std::vector<std::string> changed;
};
struct RoomFindResult {
    std::vector<Room> rooms;  // in the server's order
    // Set when the server refused the search (too many searches, or a bad limit); there are no rooms then. A refused
    // search is still answered, in its turn, so that answers keep pairing with the searches that asked them.
    std::optional<GsvError> error = std::nullopt;
};
struct UserEnterRoom {
    User user;
    int roomId = 0;
};
struct UserExitRoom {
    User user;
    int roomId = 0;
};

// [SECTION] Messages

struct ExtensionResponse {
    std::string command;
    GsvObject params;
    std::optional<int> roomId;  // none: from the zone
};
struct PublicMessage {
    User sender;
    int roomId = 0;
    std::string message;
    GsvObject params;
};
struct PrivateMessage {
    User sender;
    std::string message;
    GsvObject params;
};

// [SECTION] Buddies

struct BuddyListInit {
    std::vector<Buddy> buddies;
    GsvObject myVariables;
};
struct BuddyError {
    GsvError error;
};
struct BuddyAdded {
    Buddy buddy;
};
struct BuddyRemoved {
    Buddy buddy;
};
struct BuddyBlocked {
    Buddy buddy;
};
// `isItMe`: the change is the local user's own, as the server confirms it.
struct BuddyOnlineStateUpdate {
    Buddy buddy;
    bool isItMe = false;
};
struct BuddyVariablesUpdate {
    Buddy buddy;
    std::vector<std::string> changed;
    bool isItMe = false;
};

using Event = std::variant<ConfigLoaded, ConfigLoadFailed, ConnectionResult, ConnectionLost, LoginOk, LoginError,
                           LogoutDone, RoomJoined, RoomJoinError, RoomCreationError, RoomAdded, RoomRemoved,
                           RoomVariablesUpdate, RoomFindResult, UserEnterRoom, UserExitRoom, ExtensionResponse,
                           PublicMessage, PrivateMessage, BuddyListInit, BuddyError, BuddyAdded, BuddyRemoved,
                           BuddyBlocked, BuddyOnlineStateUpdate, BuddyVariablesUpdate>;

// One signal per event. Listeners keep the returned connection; they may disconnect while an event is delivered.
struct ClientEvents {
    Signal<const ConfigLoaded&> configLoaded;
    Signal<const ConfigLoadFailed&> configLoadFailed;
    Signal<const ConnectionResult&> connection;
    Signal<const ConnectionLost&> connectionLost;
    Signal<const LoginOk&> login;
    Signal<const LoginError&> loginError;
    Signal<const LogoutDone&> logout;
    Signal<const RoomJoined&> roomJoined;
    Signal<const RoomJoinError&> roomJoinError;
    Signal<const RoomCreationError&> roomCreationError;
    Signal<const RoomAdded&> roomAdded;
    Signal<const RoomRemoved&> roomRemoved;
    Signal<const RoomVariablesUpdate&> roomVariablesUpdate;
    Signal<const RoomFindResult&> roomFindResult;
    Signal<const UserEnterRoom&> userEnterRoom;
    Signal<const UserExitRoom&> userExitRoom;
    Signal<const ExtensionResponse&> extensionResponse;
    Signal<const PublicMessage&> publicMessage;
    Signal<const PrivateMessage&> privateMessage;
    Signal<const BuddyListInit&> buddyListInit;
    Signal<const BuddyError&> buddyError;
    Signal<const BuddyAdded&> buddyAdded;
    Signal<const BuddyRemoved&> buddyRemoved;
    Signal<const BuddyBlocked&> buddyBlocked;
    Signal<const BuddyOnlineStateUpdate&> buddyOnlineStateUpdate;
    Signal<const BuddyVariablesUpdate&> buddyVariablesUpdate;
};

// The event's kind in one word ("roomJoined", ...), for traces.
std::string_view eventName(const Event& event);

}  // namespace platform::gsv

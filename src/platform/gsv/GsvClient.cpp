/*
 * Turns the client's calls into request values for the virtual `send`, and answers questions from
 * the `ClientState` copy of the server's world. Requests go out without touching that state; it
 * changes only in `deliver`, when an event comes back. So a lookup made right after `joinRoom` or
 * `leaveRoom` still shows the old world until the matching event has been delivered. Calls that
 * mean the room joined last read its id from the state when they are made, and send nothing when
 * there is none. Lookups hand out copies, and `deliver` picks the signal for an event at compile
 * time by the event's type.
 */
#include "platform/gsv/GsvClient.h"

#include <type_traits>
#include <utility>

#include "platform/core/Trace.h"

namespace platform::gsv {

namespace {
// Turns the state's pointer answer, null when nothing matches, into an optional that owns its
// value. The caller may keep the result across later events, while a pointer into the state's
// vectors could dangle once an event adds or removes entries.
template <typename T>
std::optional<T> copyOf(const T* p) {
    if (!p) return std::nullopt;
    return *p;
}
}  // namespace

// [SECTION] Requests

void Client::loadConfig(std::string path, AfterLoad after) {
    send(LoadConfigRequest{std::move(path), after});
}
// Carries no address, unlike the overload below, which puts the given host and port in the
// request.
void Client::connect() {
    send(ConnectRequest{});
}
void Client::connect(std::string host, int port) {
    send(ConnectRequest{std::move(host), port});
}
void Client::disconnect() {
    send(DisconnectRequest{});
}

// The three texts are moved through to the request, so no copy of the password stays behind in
// this call.
void Client::login(std::string userName, std::string password, std::string zone) {
    send(LoginRequest{std::move(userName), std::move(password), std::move(zone)});
}
void Client::logout() {
    send(LogoutRequest{});
}

// The request holds either an id or a name for the room. The argument's type alone decides which,
// so a room named "12" is never mistaken for the room with id 12.
void Client::joinRoom(int roomId, std::string password) {
    send(JoinRoomRequest{roomId, std::move(password)});
}
void Client::joinRoom(std::string roomName, std::string password) {
    send(JoinRoomRequest{std::move(roomName), std::move(password)});
}

// Only asks to leave: the room stays the last joined one in the state until an event says
// otherwise. Calling this twice before that event sends two requests for the same room.
bool Client::leaveRoom() {
    const Room* room = state_.lastJoinedRoom();
    if (!room) {
        debugTrace("gsv", "leave room: no room joined");
        return false;
    }
    send(LeaveRoomRequest{room->id});
    return true;
}
void Client::leaveRoom(int roomId) {
    send(LeaveRoomRequest{roomId});
}

void Client::findRooms(MatchExpression expression, std::string groupId, std::optional<int> limit) {
    send(FindRoomsRequest{std::move(expression), std::move(groupId), limit});
}

void Client::createRoom(RoomSettings settings, JoinOnCreation join) {
    send(CreateRoomRequest{std::move(settings), join});
}

// Settles the target into an optional room id before sending. An empty id stands for the zone, so
// the case with no joined room must return early; falling through would send the request to the
// zone instead.
bool Client::sendExtensionRequest(std::string command, GsvObject params, RequestTarget target) {
    std::optional<int> roomId;
    switch (target.kind()) {
        case RequestTarget::Kind::Zone:
            break;
        case RequestTarget::Kind::Room:
            roomId = target.roomId();
            break;
        case RequestTarget::Kind::LastJoinedRoom: {
            const Room* room = state_.lastJoinedRoom();
            if (!room) {
                debugTrace("gsv", "extension request \"" + command + "\" dropped: no room joined");
                return false;
            }
            // The id is fixed now, so a room joined after this call does not redirect the request.
            roomId = room->id;
            break;
        }
    }
    send(ExtensionRequest{std::move(command), std::move(params), roomId});
    return true;
}

// The target is named because the default is the room joined last, which would drop the keep-alive
// whenever no room is joined. With the zone as target the request is always sent, so the bool
// result can be ignored.
void Client::sendKeepAlive() {
    sendExtensionRequest(std::string(kKeepAliveCommand), {}, RequestTarget::zone());
}

bool Client::sendPublicMessage(std::string message, GsvObject params) {
    const Room* room = state_.lastJoinedRoom();
    if (!room) {
        debugTrace("gsv", "public message dropped: no room joined");
        return false;
    }
    send(PublicMessageRequest{std::move(message), std::move(params), room->id});
    return true;
}

void Client::sendPrivateMessage(std::string message, int recipientUserId, GsvObject params) {
    send(PrivateMessageRequest{std::move(message), recipientUserId, std::move(params)});
}

void Client::initBuddyList() {
    send(InitBuddyListRequest{});
}
void Client::addBuddy(std::string name) {
    send(AddBuddyRequest{std::move(name)});
}
void Client::removeBuddy(std::string name) {
    send(RemoveBuddyRequest{std::move(name)});
}
void Client::blockBuddy(std::string name, BlockState state) {
    send(BlockBuddyRequest{std::move(name), state});
}
void Client::setBuddyPresence(BuddyPresence presence) {
    send(BuddyPresenceRequest{presence});
}
void Client::setBuddyVariables(GsvObject variables) {
    send(SetBuddyVariablesRequest{std::move(variables)});
}

// [SECTION] Lookups

std::optional<Room> Client::roomById(int id) const {
    return copyOf(state_.room(id));
}
std::optional<Room> Client::roomByName(std::string_view name) const {
    return copyOf(state_.room(name));
}
std::optional<Room> Client::lastJoinedRoom() const {
    return copyOf(state_.lastJoinedRoom());
}

// Follows the order of `joinedRoomIds`, oldest join first. An id whose room the state does not
// hold is skipped, so the result can be shorter than the list of ids.
std::vector<Room> Client::joinedRooms() const {
    std::vector<Room> out;
    for (int id : state_.joinedRoomIds())
        if (const Room* r = state_.room(id)) out.push_back(*r);
    return out;
}

std::optional<User> Client::userByName(std::string_view name) const {
    return copyOf(state_.user(name));
}
std::optional<User> Client::userById(int id) const {
    return copyOf(state_.user(id));
}
std::optional<Buddy> Client::buddyByName(std::string_view name) const {
    return copyOf(state_.buddy(name));
}
std::optional<Buddy> Client::buddyById(int id) const {
    return copyOf(state_.buddy(id));
}

// [SECTION] Delivery

namespace {
// Maps an event type to its signal. `if constexpr` is required because the signals may differ in
// type: the discarded branches take no part in deducing the `auto&` result. The condition of the
// last branch depends on T, so it fails the build only when an event type without a signal is
// used, which makes a new event without a branch here a compile error.
template <typename T>
auto& signalOf(ClientEvents& s) {
    if constexpr (std::is_same_v<T, ConfigLoaded>)
        return s.configLoaded;
    else if constexpr (std::is_same_v<T, ConfigLoadFailed>)
        return s.configLoadFailed;
    else if constexpr (std::is_same_v<T, ConnectionResult>)
        return s.connection;
    else if constexpr (std::is_same_v<T, ConnectionLost>)
        return s.connectionLost;
    else if constexpr (std::is_same_v<T, LoginOk>)
        return s.login;
    else if constexpr (std::is_same_v<T, LoginError>)
        return s.loginError;
    else if constexpr (std::is_same_v<T, LogoutDone>)
        return s.logout;
    else if constexpr (std::is_same_v<T, RoomJoined>)
        return s.roomJoined;
    else if constexpr (std::is_same_v<T, RoomJoinError>)
        return s.roomJoinError;
    else if constexpr (std::is_same_v<T, RoomCreationError>)
        return s.roomCreationError;
    else if constexpr (std::is_same_v<T, RoomAdded>)
        return s.roomAdded;
    else if constexpr (std::is_same_v<T, RoomRemoved>)
        return s.roomRemoved;
    else if constexpr (std::is_same_v<T, RoomVariablesUpdate>)
        return s.roomVariablesUpdate;
    else if constexpr (std::is_same_v<T, RoomFindResult>)
        return s.roomFindResult;
    else if constexpr (std::is_same_v<T, UserEnterRoom>)
        return s.userEnterRoom;
    else if constexpr (std::is_same_v<T, UserExitRoom>)
        return s.userExitRoom;
    else if constexpr (std::is_same_v<T, ExtensionResponse>)
        return s.extensionResponse;
    else if constexpr (std::is_same_v<T, PublicMessage>)
        return s.publicMessage;
    else if constexpr (std::is_same_v<T, PrivateMessage>)
        return s.privateMessage;
    else if constexpr (std::is_same_v<T, BuddyListInit>)
        return s.buddyListInit;
    else if constexpr (std::is_same_v<T, BuddyError>)
        return s.buddyError;
    else if constexpr (std::is_same_v<T, BuddyAdded>)
        return s.buddyAdded;
    else if constexpr (std::is_same_v<T, BuddyRemoved>)
        return s.buddyRemoved;
    else if constexpr (std::is_same_v<T, BuddyBlocked>)
        return s.buddyBlocked;
    else if constexpr (std::is_same_v<T, BuddyOnlineStateUpdate>)
        return s.buddyOnlineStateUpdate;
    else if constexpr (std::is_same_v<T, BuddyVariablesUpdate>)
        return s.buddyVariablesUpdate;
    else
        static_assert(sizeof(T) == 0, "an event without a signal");
}
}  // namespace

// The state must be updated first, since listeners run inside `emit` and may query this client.
// Listeners receive a reference to the alternative held in `event`, which therefore has to live
// until the last one returns. `std::decay_t` strips the const reference so that the type
// comparisons in `signalOf` match.
void Client::deliver(const Event& event) {
    state_.apply(event);
    std::visit([this](const auto& e) { signalOf<std::decay_t<decltype(e)>>(events_).emit(e); }, event);
}

}  // namespace platform::gsv

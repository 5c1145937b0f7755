#pragma once
// The game-server client: requests to the server, the client's copy of the server's world, and the server's events
// as signals.
//
// Every request goes through `send`, which an implementation hands to its transport (or, in tests, records).
// Every event reaches the listeners on the app's loop, never inside the call that caused it; before the listeners
// run, the client's copy of the world already shows the event (a room joined is the last joined room).
//
// Index:
//   [SECTION] Configuration and connection
//   [SECTION] Login
//   [SECTION] Rooms
//   [SECTION] Extension requests and messages
//   [SECTION] Buddies
//   [SECTION] What the client knows
//   [SECTION] Events

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gsv/ClientState.h"
#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/GsvRequests.h"

namespace platform::gsv {

// Where an extension request goes: the zone, the room joined last, or a room by id.
class RequestTarget {
public:
    static RequestTarget zone() { return RequestTarget(Kind::Zone, 0); }
    static RequestTarget lastJoinedRoom() { return RequestTarget(Kind::LastJoinedRoom, 0); }
    static RequestTarget room(int roomId) { return RequestTarget(Kind::Room, roomId); }

    enum class Kind { Zone, LastJoinedRoom, Room };
    Kind kind() const { return kind_; }
    int roomId() const { return roomId_; }

private:
    RequestTarget(Kind kind, int roomId) : kind_(kind), roomId_(roomId) {}
    Kind kind_;
    int roomId_;
};

class Client {
public:
    Client() = default;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    virtual ~Client() = default;

    // [SECTION] Configuration and connection
    // Reads the configuration file; answers configLoaded or configLoadFailed, then, with AfterLoad::Connect,
    // connects to the configured address by itself.
    void loadConfig(std::string path, AfterLoad after = AfterLoad::Connect);
    void connect();
    void connect(std::string host, int port);
    // A connected client reports its own disconnect as connectionLost with the reason "manual".
    void disconnect();

    // [SECTION] Login
    // `password` carries the session token of the web services; it never appears in a trace.
    void login(std::string userName, std::string password, std::string zone);
    void logout();

    // [SECTION] Rooms
    void joinRoom(int roomId, std::string password = {});
    void joinRoom(std::string roomName, std::string password = {});
    // Leaves the room joined last; answers false, sending nothing, when no room is joined.
    bool leaveRoom();
    void leaveRoom(int roomId);
    // Answers roomFindResult with at most `limit` rooms (none: all) of the group that match.
    void findRooms(MatchExpression expression, std::string groupId = "default", std::optional<int> limit = {});
    // Answers roomAdded (and roomJoined when it joins) or roomCreationError.
    void createRoom(RoomSettings settings, JoinOnCreation join = JoinOnCreation::Yes);

    // [SECTION] Extension requests and messages
    // Answers false, sending nothing, when the target is the room joined last and no room is joined.
    bool sendExtensionRequest(std::string command, GsvObject params,
                              RequestTarget target = RequestTarget::lastJoinedRoom());
    // The keep-alive "t" to the zone; the server answers nothing.
    void sendKeepAlive();
    // To the room joined last; answers false, sending nothing, when no room is joined. The server relays it to
    // everyone in the room, the sender included.
    bool sendPublicMessage(std::string message, GsvObject params = {});
    void sendPrivateMessage(std::string message, int recipientUserId, GsvObject params = {});

    // [SECTION] Buddies
    // Answers buddyListInit or buddyError.
    void initBuddyList();
    void addBuddy(std::string name);
    void removeBuddy(std::string name);
    void blockBuddy(std::string name, BlockState state);
    void setBuddyPresence(BuddyPresence presence);
    void setBuddyVariables(GsvObject variables);

    // [SECTION] What the client knows
    bool isConnected() const { return state_.connected(); }
    const std::optional<GsvConfig>& config() const { return state_.config(); }
    // The local user, once logged in.
    const std::optional<User>& me() const { return state_.me(); }
    bool isMe(const User& user) const { return state_.me() && state_.me()->id == user.id; }
    const std::vector<Room>& rooms() const { return state_.rooms(); }
    std::optional<Room> roomById(int id) const;
    std::optional<Room> roomByName(std::string_view name) const;
    std::optional<Room> lastJoinedRoom() const;
    std::vector<Room> joinedRooms() const;
    // Users of the joined rooms.
    std::optional<User> userByName(std::string_view name) const;
    std::optional<User> userById(int id) const;
    const std::vector<Buddy>& buddies() const { return state_.buddies(); }
    std::optional<Buddy> buddyByName(std::string_view name) const;
    std::optional<Buddy> buddyById(int id) const;
    bool buddyListReady() const { return state_.buddyListReady(); }
    const GsvObject& myBuddyVariables() const { return state_.myBuddyVariables(); }
    bool myBuddyOnline() const { return state_.myBuddyOnline(); }

    // [SECTION] Events
    ClientEvents& events() { return events_; }

protected:
    // Where every request goes.
    virtual void send(Request request) = 0;
    // Applies an event to the client's copy of the world, then emits its signal. Call it from the loop only.
    void deliver(const Event& event);

private:
    ClientState state_;
    ClientEvents events_;
};

}  // namespace platform::gsv

#pragma once
// The zone: the game server's world without its sockets. Transports open a session per connection and feed it one
// text frame at a time; the zone checks each whole at the edge, applies it whole or refuses it, and answers through
// the session's link. It reads time only from the injected clock.
//
// Index:
//   [SECTION] Links: what a transport gives the zone
//   [SECTION] Error codes
//   [SECTION] Zone

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gsv/GsvEnvelope.h"
#include "server/accounts/AccountDirectory.h"
#include "server/auth/SessionToken.h"
#include "server/core/Clock.h"
#include "server/core/Directory.h"
#include "server/core/Extension.h"
#include "server/core/PicturePolicy.h"
#include "server/core/TokenBucket.h"
#include "server/core/ZoneSettings.h"

namespace server::core {

using SessionId = std::uint64_t;

// [SECTION] Links

// One connection as the zone sees it. Calls never block: a transport queues what it cannot write at once.
class SessionLink {
public:
    virtual ~SessionLink() = default;
    // One text frame to the client; the link keeps a copy of what it needs (one encoding often goes to many).
    virtual void sendText(std::string_view text) = 0;
    // A keep-alive probe; the transport reports the answer with Zone::heard.
    virtual void ping() = 0;
    // The zone is done with the session: close the connection. The zone makes no further call on this link and
    // expects no `closed` for it.
    virtual void close(std::string_view reason) = 0;
};

// [SECTION] Error codes (server/PROTOCOL.md lists them)

enum class ErrorCode : int {
    // login
    WrongZone = 1,
    BadToken = 2,
    TokenExpired = 3,
    OtherAccountsToken = 4,
    UnknownAccount = 5,
    AlreadyLoggedIn = 6,
    // joining rooms
    RoomGone = 20,
    WrongPassword = 21,
    RoomFull = 22,
    AlreadyInRoom = 23,
    // creating rooms
    BadRoomSettings = 30,
    DuplicateRoomName = 31,
    CreationRefused = 32,
    TooManyCreations = 33,
    // buddies
    UnknownUser = 40,
    NotABuddy = 41,
    BadBuddyVariables = 42,
    // searching
    TooManySearches = 50,
    BadSearchLimit = 51,
};

// [SECTION] Zone

class Zone {
public:
    // Everything given is used by reference and must outlive the zone. Without a directory the zone keeps its own.
    Zone(Clock& clock, accounts::AccountDirectory& accounts, const auth::SessionTokens& tokens,
         const ExtensionRegistry& extensions, ZoneSettings settings = {}, Directory* directory = nullptr);
    ~Zone();
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;

    // A new connection. Empty when the zone holds maxClients sessions already: the transport closes it.
    std::optional<SessionId> open(SessionLink& link);
    // One text frame from the client.
    void receive(SessionId id, std::string_view text);
    // A binary frame: not part of the protocol; dropped with a trace.
    void receiveBinary(SessionId id);
    // Any sign of life that is not a frame (a keep-alive answer).
    void heard(SessionId id);
    // The connection is gone (the peer closed it, the network dropped it, the transport gave up on it).
    void closed(SessionId id);
    // Closes every session (the server is stopping).
    void closeAll(std::string_view reason);

    // [SECTION] Looking in
    std::size_t sessionCount() const { return sessions_.size(); }
    std::size_t loggedInCount() const { return users_.size(); }
    const Directory& directory() const { return *directory_; }
    const ZoneSettings& settings() const { return settings_; }
    int lobbyRoomId() const { return lobbyId_; }

    // The bases chat pictures are checked against from now on (an address learnt after start-up).
    void usePictureBases(PictureBases bases);

private:
    struct Session;
    struct RoomState;
    class RoomContext;

    // [SECTION] Sessions
    Session* find(SessionId id);
    Session* sessionOfUser(int userId);
    Session* sessionOfAccount(std::string_view accountId);
    void touch(Session& s);
    void armSilence(Session& s);
    void armPing(Session& s, Seconds delay);
    Seconds firstPingDelay(SessionId id) const;
    void drop(Session& s, std::string_view reason);
    void endSession(SessionId id);
    void leaveEverything(Session& s);

    // [SECTION] Sending
    void send(Session& s, const platform::gsv::Event& event, std::optional<platform::gsv::MessageId> re = {});
    std::optional<std::string> encode(const platform::gsv::Event& event);
    void sendText(Session& s, const std::string& text);

    // [SECTION] Requests
    void dispatch(Session& s, platform::gsv::RequestFrame frame);
    void login(Session& s, const platform::gsv::LoginRequest& r, std::optional<platform::gsv::MessageId> re);
    void logout(Session& s, std::optional<platform::gsv::MessageId> re);
    void join(Session& s, const platform::gsv::JoinRoomRequest& r, std::optional<platform::gsv::MessageId> re);
    void create(Session& s, const platform::gsv::CreateRoomRequest& r, std::optional<platform::gsv::MessageId> re);
    void leave(Session& s, int roomId);
    void search(Session& s, const platform::gsv::FindRoomsRequest& r, std::optional<platform::gsv::MessageId> re);
    void extensionRequest(Session& s, const platform::gsv::ExtensionRequest& r);
    void publicMessage(Session& s, const platform::gsv::PublicMessageRequest& r);
    void privateMessage(Session& s, const platform::gsv::PrivateMessageRequest& r);
    void initBuddyList(Session& s, std::optional<platform::gsv::MessageId> re);
    void addBuddy(Session& s, const std::string& name, std::optional<platform::gsv::MessageId> re);
    void removeBuddy(Session& s, const std::string& name, std::optional<platform::gsv::MessageId> re);
    void blockBuddy(Session& s, const platform::gsv::BlockBuddyRequest& r, std::optional<platform::gsv::MessageId> re);
    void setPresence(Session& s, bool online);
    void setBuddyVariables(Session& s, const GsvObject& variables);

    // [SECTION] Rooms
    int makeLobby();
    platform::gsv::Room roomView(int roomId, bool withUsers) const;
    RoomState* roomState(int roomId);
    void enter(Session& s, int roomId, Arrival arrival, std::optional<platform::gsv::MessageId> re);
    void exit(Session& s, int roomId, bool toldToLeaver);
    void removeRoom(int roomId);
    void roomChanged(int roomId, const std::vector<std::string>& changed);
    void setRoomVariables(int roomId, const GsvObject& changes, const std::vector<std::string>& removed);
    // Recomputes the rooms the session watches; rooms new to it come as RoomAdded unless already sent or quiet.
    void refreshView(Session& s, const std::set<int>& alreadySent = {}, bool announce = true);
    Member memberOf(const Session& s) const;

    // [SECTION] Buddies
    bool listHolds(const Session& s, std::string_view accountId) const;
    bool presenceVisible(std::string_view ownerAccount, const Session* owner, std::string_view viewerAccount) const;
    platform::gsv::Buddy buddyAsSeenBy(const Session& viewer, const accounts::BuddyEntry& entry) const;
    std::optional<accounts::Account> resolveBuddy(const std::string& name) const;
    void tellFollowersPresence(Session& s);
    void tellFollowersVariables(Session& s, const std::vector<std::string>& changed);
    void tellOnePresence(Session& viewer, Session& owner);
    void setState(Session& s, int roomId);

    Clock& clock_;
    accounts::AccountDirectory& accounts_;
    const auth::SessionTokens& tokens_;
    const ExtensionRegistry& extensions_;
    ZoneSettings settings_;
    PicturePolicy pictures_;
    std::unique_ptr<Directory> ownDirectory_;
    Directory* directory_;

    SessionId nextSession_ = 1;
    int nextUser_ = 1;
    std::uint64_t nextOrder_ = 1;
    int lobbyId_ = 0;
    // Looked up for every member of every event sent: hashed.
    std::unordered_map<SessionId, std::unique_ptr<Session>> sessions_;
    std::unordered_map<int, Session*> users_;  // logged-in sessions by user id; each leaves before its session goes
    std::map<std::string, SessionId, std::less<>> accountsOnline_;
    // Sessions whose buddy list holds an account, by that account.
    std::map<std::string, std::set<SessionId>, std::less<>> followers_;
    std::map<int, std::unique_ptr<RoomState>> rooms_;
};

}  // namespace server::core

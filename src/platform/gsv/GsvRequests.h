#pragma once
// The requests a game-server client sends, as plain records: the client interface builds them, a transport encodes
// them, and the recording client keeps them for tests to read.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/gsv/GsvObject.h"
#include "platform/gsv/MatchExpression.h"

namespace platform::gsv {

// The keep-alive is an extension request of this name to the zone, with no parameters; no reply comes.
inline constexpr std::string_view kKeepAliveCommand = "t";

enum class AfterLoad { Connect, Stay };
enum class JoinOnCreation { Yes, No };
enum class BuddyPresence { Online, Offline };
enum class BlockState { Blocked, Unblocked };

struct RoomExtension {
    std::string id;
    std::string className;
    friend bool operator==(const RoomExtension&, const RoomExtension&) = default;
};

struct RoomSettings {
    std::string name;
    std::string password;  // empty: no password
    int maxUsers = 10;
    int maxSpectators = 0;
    bool isGame = false;
    int maxVariables = 20;
    std::string groupId = "default";
    GsvObject variables;
    std::optional<RoomExtension> extension;
    friend bool operator==(const RoomSettings&, const RoomSettings&) = default;
};

// [SECTION] Requests

struct LoadConfigRequest {
    std::string path;
    AfterLoad after = AfterLoad::Connect;
    friend bool operator==(const LoadConfigRequest&, const LoadConfigRequest&) = default;
};
// Without an address, the client connects where its configuration says.
struct ConnectRequest {
    std::optional<std::string> host;
    std::optional<int> port;
    friend bool operator==(const ConnectRequest&, const ConnectRequest&) = default;
};
struct DisconnectRequest {
    friend bool operator==(const DisconnectRequest&, const DisconnectRequest&) = default;
};
// The password field carries the session token that the web services issued.
struct LoginRequest {
    std::string userName;
    std::string password;
    std::string zone;
    friend bool operator==(const LoginRequest&, const LoginRequest&) = default;
};
struct LogoutRequest {
    friend bool operator==(const LogoutRequest&, const LogoutRequest&) = default;
};
struct JoinRoomRequest {
    std::variant<int, std::string> room;  // by id or by name
    std::string password;
    friend bool operator==(const JoinRoomRequest&, const JoinRoomRequest&) = default;
};
struct LeaveRoomRequest {
    int roomId = 0;
    friend bool operator==(const LeaveRoomRequest&, const LeaveRoomRequest&) = default;
};
struct FindRoomsRequest {
    MatchExpression expression;
    std::string groupId = "default";
    std::optional<int> limit;  // none: every matching room
    friend bool operator==(const FindRoomsRequest&, const FindRoomsRequest&) = default;
};
struct CreateRoomRequest {
    RoomSettings settings;
    JoinOnCreation join = JoinOnCreation::Yes;
    friend bool operator==(const CreateRoomRequest&, const CreateRoomRequest&) = default;
};
struct ExtensionRequest {
    std::string command;
    GsvObject params;
    std::optional<int> roomId;  // none: to the zone
    friend bool operator==(const ExtensionRequest&, const ExtensionRequest&) = default;
};
struct PublicMessageRequest {
    std::string message;
    GsvObject params;
    int roomId = 0;
    friend bool operator==(const PublicMessageRequest&, const PublicMessageRequest&) = default;
};
struct PrivateMessageRequest {
    std::string message;
    int recipientId = 0;
    GsvObject params;
    friend bool operator==(const PrivateMessageRequest&, const PrivateMessageRequest&) = default;
};
struct InitBuddyListRequest {
    friend bool operator==(const InitBuddyListRequest&, const InitBuddyListRequest&) = default;
};
struct AddBuddyRequest {
    std::string name;
    friend bool operator==(const AddBuddyRequest&, const AddBuddyRequest&) = default;
};
struct RemoveBuddyRequest {
    std::string name;
    friend bool operator==(const RemoveBuddyRequest&, const RemoveBuddyRequest&) = default;
};
struct BlockBuddyRequest {
    std::string name;
    BlockState state = BlockState::Blocked;
    friend bool operator==(const BlockBuddyRequest&, const BlockBuddyRequest&) = default;
};
struct BuddyPresenceRequest {
    BuddyPresence presence = BuddyPresence::Online;
    friend bool operator==(const BuddyPresenceRequest&, const BuddyPresenceRequest&) = default;
};
// Sets the named buddy variables of the local user; others keep their values.
struct SetBuddyVariablesRequest {
    GsvObject variables;
    friend bool operator==(const SetBuddyVariablesRequest&, const SetBuddyVariablesRequest&) = default;
};

using Request = std::variant<LoadConfigRequest, ConnectRequest, DisconnectRequest, LoginRequest, LogoutRequest,
                             JoinRoomRequest, LeaveRoomRequest, FindRoomsRequest, CreateRoomRequest, ExtensionRequest,
                             PublicMessageRequest, PrivateMessageRequest, InitBuddyListRequest, AddBuddyRequest,
                             RemoveBuddyRequest, BlockBuddyRequest, BuddyPresenceRequest, SetBuddyVariablesRequest>;

// The request's kind in one word ("login", "extension", ...).
std::string_view requestName(const Request& request);
// The kind with its arguments on one line, for traces and test failures.
std::string describeRequest(const Request& request);

}  // namespace platform::gsv

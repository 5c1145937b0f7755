/*
 * Renders a client request as text for traces and test failures, either as one word or as a line
 * with its arguments. Both entry points visit the variant and choose by the concrete type at
 * compile time, and the long form begins with the word the short form returns. Nothing is kept
 * between calls, and requests are only read. A kind that has a name but no branch in the long
 * form, such as a logout, is rendered as its name alone.
 */
#include "platform/gsv/GsvRequests.h"

#include <sstream>
#include <type_traits>

namespace platform::gsv {

namespace {
// The matching branch is picked when the template is instantiated. Each result views a string
// literal, so it stays valid after the request is gone.
template <typename T>
constexpr std::string_view nameOf() {
    if constexpr (std::is_same_v<T, LoadConfigRequest>) return "loadConfig";
    if constexpr (std::is_same_v<T, ConnectRequest>) return "connect";
    if constexpr (std::is_same_v<T, DisconnectRequest>) return "disconnect";
    if constexpr (std::is_same_v<T, LoginRequest>) return "login";
    if constexpr (std::is_same_v<T, LogoutRequest>) return "logout";
    if constexpr (std::is_same_v<T, JoinRoomRequest>) return "joinRoom";
    if constexpr (std::is_same_v<T, LeaveRoomRequest>) return "leaveRoom";
    if constexpr (std::is_same_v<T, FindRoomsRequest>) return "findRooms";
    if constexpr (std::is_same_v<T, CreateRoomRequest>) return "createRoom";
    if constexpr (std::is_same_v<T, ExtensionRequest>) return "extension";
    if constexpr (std::is_same_v<T, PublicMessageRequest>) return "publicMessage";
    if constexpr (std::is_same_v<T, PrivateMessageRequest>) return "privateMessage";
    if constexpr (std::is_same_v<T, InitBuddyListRequest>) return "initBuddyList";
    if constexpr (std::is_same_v<T, AddBuddyRequest>) return "addBuddy";
    if constexpr (std::is_same_v<T, RemoveBuddyRequest>) return "removeBuddy";
    if constexpr (std::is_same_v<T, BlockBuddyRequest>) return "blockBuddy";
    if constexpr (std::is_same_v<T, BuddyPresenceRequest>) return "buddyPresence";
    if constexpr (std::is_same_v<T, SetBuddyVariablesRequest>) return "setBuddyVariables";
    // Reached by a type without a line above. A kind newly added to the variant still compiles
    // without one, but is traced as plain "request".
    return "request";
}

// Quotes make an empty text visible as "" and show where spaces begin and end. Quotes inside the
// text are not escaped, so the result is for reading, not for parsing back.
std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}
}  // namespace

std::string_view requestName(const Request& request) {
    // The visitor receives a const reference, and the decay strips it to the bare record type.
    // Without that no comparison in nameOf would match and every kind would be called "request".
    return std::visit([](const auto& r) { return nameOf<std::decay_t<decltype(r)>>(); }, request);
}

std::string describeRequest(const Request& request) {
    std::ostringstream out;
    out << requestName(request);
    std::visit(
        [&out](const auto& r) {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, LoadConfigRequest>) {
                out << ' ' << quoted(r.path) << (r.after == AfterLoad::Connect ? " then connect" : "");
            } else if constexpr (std::is_same_v<T, ConnectRequest>) {
                // A port is shown only together with a host. A host without a port prints port 0,
                // which stands for "none given".
                if (r.host) out << ' ' << *r.host << ':' << r.port.value_or(0);
            } else if constexpr (std::is_same_v<T, LoginRequest>) {
                // The password is a session token: it never goes to a trace.
                out << ' ' << quoted(r.userName) << " zone " << quoted(r.zone)
                    << (r.password.empty() ? " without password" : " with password");
            } else if constexpr (std::is_same_v<T, JoinRoomRequest>) {
                // An id prints as id 12 and a name as "12" in quotes, so a room whose name is a
                // number can't be mistaken for an id.
                if (const int* id = std::get_if<int>(&r.room)) {
                    out << " id " << *id;
                } else {
                    out << ' ' << quoted(std::get<std::string>(r.room));
                }
                // Only the presence of a room password is told, as with the login.
                if (!r.password.empty()) out << " with password";
            } else if constexpr (std::is_same_v<T, LeaveRoomRequest>) {
                out << " id " << r.roomId;
            } else if constexpr (std::is_same_v<T, FindRoomsRequest>) {
                out << " group " << quoted(r.groupId) << ' ' << r.expression.describe();
                // This tests whether a limit was set, not its value, so a limit of 0 prints as
                // "limit 0" and no limit prints nothing.
                if (r.limit) out << " limit " << *r.limit;
            } else if constexpr (std::is_same_v<T, CreateRoomRequest>) {
                // Of the settings only the room's name is shown; two requests that differ in other
                // settings alone give the same line.
                out << ' ' << quoted(r.settings.name) << (r.join == JoinOnCreation::Yes ? " and join" : "");
            } else if constexpr (std::is_same_v<T, ExtensionRequest>) {
                // Room id 0 counts as a room, since only an absent id means the zone. The
                // parentheses are needed because << binds tighter than the conditional operator.
                out << ' ' << quoted(r.command) << (r.roomId ? " room " + std::to_string(*r.roomId) : " zone") << ' '
                    << r.params.describe();
            } else if constexpr (std::is_same_v<T, PublicMessageRequest>) {
                out << " room " << r.roomId << ' ' << quoted(r.message) << ' ' << r.params.describe();
            } else if constexpr (std::is_same_v<T, PrivateMessageRequest>) {
                out << " to " << r.recipientId << ' ' << quoted(r.message) << ' ' << r.params.describe();
            } else if constexpr (std::is_same_v<T, AddBuddyRequest> || std::is_same_v<T, RemoveBuddyRequest>) {
                // Adding and removing share this branch; the request name already written at the
                // front tells them apart.
                out << ' ' << quoted(r.name);
            } else if constexpr (std::is_same_v<T, BlockBuddyRequest>) {
                out << ' ' << quoted(r.name) << (r.state == BlockState::Blocked ? " blocked" : " unblocked");
            } else if constexpr (std::is_same_v<T, BuddyPresenceRequest>) {
                out << (r.presence == BuddyPresence::Online ? " online" : " offline");
            } else if constexpr (std::is_same_v<T, SetBuddyVariablesRequest>) {
                out << ' ' << r.variables.describe();
            }
        },
        request);
    return out.str();
}

}  // namespace platform::gsv

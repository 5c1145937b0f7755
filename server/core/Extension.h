#pragma once
// Room extensions: code that runs a room on the server (the table extension runs every table). The zone creates one
// extension per room that names it at creation, tells it who joins and leaves, and hands it the extension requests
// its members send to the room. The extension acts through its ExtensionContext: it reads the room, sets room
// variables, replies to one member or to all, schedules calls on the server's clock and removes or disconnects users.
//
// Every call into an extension runs on the server's one thread, never inside another call into the same extension.
// What the extension asks of the context that changes membership (removeUser, disconnectUser) takes effect right
// after the current call returns, and the matching `left` follows as for any other leave.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gsv/GsvObject.h"
#include "server/accounts/AccountDirectory.h"
#include "server/core/Clock.h"
#include "server/core/PicturePolicy.h"

namespace server::core {

using platform::gsv::GsvObject;

// A user in a room, as an extension sees it.
struct Member {
    int userId = 0;
    std::string accountId;    // the user name the app logged in with
    std::string displayName;  // from the account, never from the client

    friend bool operator==(const Member&, const Member&) = default;
};

// How a user came into the room: its creator (who joined on creation) or anyone after.
enum class Arrival { Creator, Joiner };

class ExtensionContext {
public:
    virtual ~ExtensionContext() = default;

    // [SECTION] The room
    virtual int roomId() const = 0;
    virtual const std::string& roomName() const = 0;
    virtual bool isPasswordProtected() const = 0;
    // In the order they joined.
    virtual std::vector<Member> members() const = 0;
    virtual std::optional<Member> member(int userId) const = 0;
    virtual const GsvObject& roomVariables() const = 0;
    // Adds or replaces the given variables, all at once: one update reaches every user who watches the room.
    virtual void setRoomVariables(const GsvObject& changes) = 0;
    // Removes the named variables (missing names are skipped), in one update.
    virtual void removeRoomVariables(const std::vector<std::string>& names) = 0;

    // [SECTION] Replies: an extension response from this room
    virtual void send(int userId, std::string_view command, const GsvObject& params) = 0;
    virtual void sendToAll(std::string_view command, const GsvObject& params) = 0;
    // The same reply to each of the given members, in turn; a context may encode it once for all of them.
    virtual void sendToEach(const std::vector<int>& userIds, std::string_view command, const GsvObject& params) {
        for (int userId : userIds) send(userId, command, params);
    }

    // [SECTION] Time: calls armed here are dropped with the room
    virtual Seconds now() const = 0;
    virtual TimerId callLater(Seconds delay, std::function<void()> fn) = 0;
    virtual bool cancel(TimerId id) = 0;

    // [SECTION] Users
    // Takes the user out of this room; the user gets the leave as if asked for it.
    virtual void removeUser(int userId) = 0;
    // Ends the user's session (it leaves every room).
    virtual void disconnectUser(int userId) = 0;

    // [SECTION] Accounts (levels, pictures, rewards)
    virtual accounts::AccountDirectory& accounts() = 0;
};

class Extension {
public:
    virtual ~Extension() = default;
    // The user is in the room and has had its RoomJoined.
    virtual void joined(const Member& user, Arrival arrival) = 0;
    // The user has left (asked, removed, disconnected, or gone silent). When the last user leaves, the room is
    // removed right after this call and the extension with it.
    virtual void left(const Member& user) = 0;
    // An extension request that a member sent to this room.
    virtual void request(const Member& from, std::string_view command, const GsvObject& params) = 0;
};

using ExtensionFactory = std::function<std::unique_ptr<Extension>(ExtensionContext&)>;

// The extensions a room may name at creation, by id and class name.
class ExtensionRegistry {
public:
    // Replaces what was registered under the same id and class.
    void add(std::string id, std::string className, ExtensionFactory factory);
    const ExtensionFactory* find(std::string_view id, std::string_view className) const;

private:
    struct Entry {
        std::string id;
        std::string className;
        ExtensionFactory factory;
    };
    std::vector<Entry> entries_;
};

// The table extension every table room names.
inline constexpr std::string_view kTableExtensionId = "myOrvantaDemo";
inline constexpr std::string_view kTableExtensionClass = "com.qev.games.OrvantaExtension";

// Registers the extensions this server serves: the table extension under kTableExtensionId/kTableExtensionClass.
// Each table checks its members' pictures against `pictures` as they stand when it is created (the policy's default
// bases when none is given), so that a base learnt after start-up, such as an automatic web port, reaches it.
// Unpaced tables answer at once, without the pauses a player needs to follow the game (tests, benchmarks).
void registerBuiltInExtensions(ExtensionRegistry& registry, std::shared_ptr<const PictureBases> pictures = {},
                               bool pacedTables = true);

}  // namespace server::core

#pragma once
// The client's copy of the server's world: the connection, the own user, the rooms it knows (the zone's list at
// login, rooms found by a search, rooms joined), the rooms joined in order, and the buddy list. It changes only by
// applying events, so every client implementation keeps it the same way.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/gsv/GsvConfig.h"
#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/GsvTypes.h"

namespace platform::gsv {

class ClientState {
public:
    void apply(const Event& event);

    bool connected() const { return connected_; }
    const std::optional<GsvConfig>& config() const { return config_; }
    const std::optional<User>& me() const { return me_; }

    const std::vector<Room>& rooms() const { return rooms_; }
    const Room* room(int id) const;
    const Room* room(std::string_view name) const;
    // Joined rooms, oldest join first; the last is the room joined last.
    const std::vector<int>& joinedRoomIds() const { return joined_; }
    const Room* lastJoinedRoom() const;
    // A user in one of the joined rooms.
    const User* user(std::string_view name) const;
    const User* user(int id) const;

    const std::vector<Buddy>& buddies() const { return buddies_; }
    const Buddy* buddy(std::string_view name) const;
    const Buddy* buddy(int id) const;
    bool buddyListReady() const { return buddyListReady_; }
    const GsvObject& myBuddyVariables() const { return myBuddyVariables_; }
    bool myBuddyOnline() const { return myBuddyOnline_; }

private:
    Room* findRoom(int id);
    // Takes a room as the server describes it, keeping the users already known for it.
    void upsertRoom(const Room& room);
    void removeRoom(int id);
    void upsertBuddy(const Buddy& buddy);
    void resetSession();

    bool connected_ = false;
    std::optional<GsvConfig> config_;
    std::optional<User> me_;
    std::vector<Room> rooms_;
    std::vector<int> joined_;
    std::vector<Buddy> buddies_;
    bool buddyListReady_ = false;
    GsvObject myBuddyVariables_;
    bool myBuddyOnline_ = false;
};

}  // namespace platform::gsv

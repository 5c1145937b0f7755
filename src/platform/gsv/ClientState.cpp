/*
 * Keeps the client's picture of its session by folding events into it one at a time. apply() picks
 * the change by event type, and the lookups then search the stored rooms and buddies. Joined rooms
 * are held as ids in joining order and resolved through the room list, so a room's data lives in
 * one place. The lookups return pointers into that storage, so do not hold them across a later
 * apply().
 */
#include "platform/gsv/ClientState.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace platform::gsv {

// [SECTION] Lookups

const Room* ClientState::room(int id) const {
    for (const auto& r : rooms_)
        if (r.id == id) return &r;
    return nullptr;
}

const Room* ClientState::room(std::string_view name) const {
    for (const auto& r : rooms_)
        if (r.name == name) return &r;
    return nullptr;
}

// Reuses the const lookup; casting const away is legal because this method runs on a non-const
// object.
Room* ClientState::findRoom(int id) {
    return const_cast<Room*>(std::as_const(*this).room(id));
}

// Null when no room is joined, and also when the last id has no stored room.
const Room* ClientState::lastJoinedRoom() const {
    return joined_.empty() ? nullptr : room(joined_.back());
}

// Searches joined rooms alone, oldest join first. Someone present in several is answered from the
// first of them.
const User* ClientState::user(std::string_view name) const {
    for (int id : joined_) {
        if (const Room* r = room(id))
            for (const auto& u : r->users)
                if (u.name == name) return &u;
    }
    return nullptr;
}

const User* ClientState::user(int userId) const {
    for (int id : joined_) {
        if (const Room* r = room(id))
            for (const auto& u : r->users)
                if (u.id == userId) return &u;
    }
    return nullptr;
}

const Buddy* ClientState::buddy(std::string_view name) const {
    for (const auto& b : buddies_)
        if (b.name == name) return &b;
    return nullptr;
}

const Buddy* ClientState::buddy(int id) const {
    for (const auto& b : buddies_)
        if (b.id == id) return &b;
    return nullptr;
}

// [SECTION] Changes

void ClientState::upsertRoom(const Room& room) {
    if (Room* known = findRoom(room.id)) {
        // An update without users keeps the known list: a stored room with three users still has
        // three after it. The list must be moved out before the assignment overwrites it.
        std::vector<User> users = std::move(known->users);
        *known = room;
        if (known->users.empty()) known->users = std::move(users);
    } else {
        rooms_.push_back(room);
    }
}

void ClientState::removeRoom(int id) {
    std::erase_if(rooms_, [id](const Room& r) { return r.id == id; });
    // Drops the id too, or lastJoinedRoom() could land on a room that is gone.
    std::erase(joined_, id);
}

// Matches by name, not id. A known buddy is replaced in place, so the list keeps its order.
void ClientState::upsertBuddy(const Buddy& buddy) {
    for (auto& b : buddies_) {
        if (b.name == buddy.name) {
            b = buddy;
            return;
        }
    }
    buddies_.push_back(buddy);
}

// Leaves config_ and connected_ alone, since a logout ends the session but not the connection.
void ClientState::resetSession() {
    me_.reset();
    rooms_.clear();
    joined_.clear();
    buddies_.clear();
    buddyListReady_ = false;
    myBuddyVariables_.clear();
    myBuddyOnline_ = false;
}

void ClientState::apply(const Event& event) {
    std::visit(
        [this](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, ConfigLoaded>) {
                config_ = e.config;
            } else if constexpr (std::is_same_v<T, ConnectionResult>) {
                connected_ = e.success;
            } else if constexpr (std::is_same_v<T, ConnectionLost>) {
                connected_ = false;
                resetSession();
            } else if constexpr (std::is_same_v<T, LoginOk>) {
                // The reset comes first: it would wipe me_, and rooms from an earlier session
                // would otherwise mix with the new ones.
                resetSession();
                me_ = e.user;
                for (const auto& r : e.rooms) upsertRoom(r);
            } else if constexpr (std::is_same_v<T, LogoutDone>) {
                resetSession();
            } else if constexpr (std::is_same_v<T, RoomJoined>) {
                upsertRoom(e.room);
                // Removing the id first keeps it unique and makes it the latest: with 3 and 5
                // joined, joining 3 again gives 5, 3.
                std::erase(joined_, e.room.id);
                joined_.push_back(e.room.id);
            } else if constexpr (std::is_same_v<T, RoomAdded> || std::is_same_v<T, RoomVariablesUpdate>) {
                upsertRoom(e.room);
            } else if constexpr (std::is_same_v<T, RoomRemoved>) {
                removeRoom(e.room.id);
            } else if constexpr (std::is_same_v<T, RoomFindResult>) {
                // Results are merged in; stored rooms that the search did not return stay.
                for (const auto& r : e.rooms) upsertRoom(r);
            } else if constexpr (std::is_same_v<T, UserEnterRoom>) {
                if (Room* r = findRoom(e.roomId)) {
                    // A repeated entry is ignored, so the stored user keeps its data.
                    const bool known =
                        std::any_of(r->users.begin(), r->users.end(), [&](const User& u) { return u.id == e.user.id; });
                    if (!known) r->users.push_back(e.user);
                }
            } else if constexpr (std::is_same_v<T, UserExitRoom>) {
                if (me_ && e.user.id == me_->id) {
                    std::erase(joined_, e.roomId);
                    // The room stays listed after the client's own exit, but its users must go, or
                    // upsertRoom() would carry the old list into later updates.
                    if (Room* r = findRoom(e.roomId)) r->users.clear();
                } else if (Room* r = findRoom(e.roomId)) {
                    std::erase_if(r->users, [&](const User& u) { return u.id == e.user.id; });
                }
            } else if constexpr (std::is_same_v<T, BuddyListInit>) {
                buddies_ = e.buddies;
                myBuddyVariables_ = e.myVariables;
                buddyListReady_ = true;
            } else if constexpr (std::is_same_v<T, BuddyAdded> || std::is_same_v<T, BuddyBlocked>) {
                upsertBuddy(e.buddy);
            } else if constexpr (std::is_same_v<T, BuddyRemoved>) {
                std::erase_if(buddies_, [&](const Buddy& b) { return b.name == e.buddy.name; });
            } else if constexpr (std::is_same_v<T, BuddyOnlineStateUpdate>) {
                // News about the client itself goes to its own fields and never into buddies_.
                if (e.isItMe) {
                    myBuddyOnline_ = e.buddy.online;
                } else {
                    upsertBuddy(e.buddy);
                }
            } else if constexpr (std::is_same_v<T, BuddyVariablesUpdate>) {
                if (e.isItMe) {
                    myBuddyVariables_ = e.buddy.variables;
                } else {
                    upsertBuddy(e.buddy);
                }
            }
            // Errors and messages change nothing the client keeps.
        },
        event);
}

}  // namespace platform::gsv

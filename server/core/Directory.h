#pragma once
// What the zone shares beyond one process: the rooms (name, flags, variables, user count), and who is online with
// which user id and buddy variables. One process keeps it in memory (LocalDirectory); several processes would keep
// it in a shared store behind the same interface. Sessions, sockets and extensions stay with the zone.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gsv/GsvObject.h"
#include "platform/gsv/GsvTypes.h"

namespace server::core {

struct RoomRecord {
    platform::gsv::Room room;  // `users` is left empty: members live with the zone
    std::string password;      // empty: none
    std::uint64_t order = 0;   // creation order; searches list the newest first
};

struct Presence {
    int userId = 0;
    bool online = false;  // went online on the buddy list
    platform::gsv::GsvObject variables;
};

class Directory {
public:
    virtual ~Directory() = default;

    // [SECTION] Rooms
    virtual int nextRoomId() = 0;
    virtual void putRoom(RoomRecord record) = 0;
    virtual void removeRoom(int id) = 0;
    // Valid until the directory changes.
    virtual const RoomRecord* room(int id) const = 0;
    virtual const RoomRecord* roomByName(std::string_view name) const = 0;
    // Changes a room in place; answers false when there is no such room.
    virtual bool updateRoom(int id, const std::function<void(RoomRecord&)>& change) = 0;
    // Walks the rooms of a group, newest first, while `visit` answers true.
    virtual void forEachRoomNewestFirst(std::string_view group,
                                        const std::function<bool(const RoomRecord&)>& visit) const = 0;
    virtual std::size_t roomCount() const = 0;

    // [SECTION] Presence, by account id
    virtual void setPresence(std::string_view accountId, Presence presence) = 0;
    virtual void clearPresence(std::string_view accountId) = 0;
    virtual const Presence* presence(std::string_view accountId) const = 0;
};

class LocalDirectory : public Directory {
public:
    int nextRoomId() override { return nextRoomId_++; }
    void putRoom(RoomRecord record) override;
    void removeRoom(int id) override;
    const RoomRecord* room(int id) const override;
    const RoomRecord* roomByName(std::string_view name) const override;
    bool updateRoom(int id, const std::function<void(RoomRecord&)>& change) override;
    void forEachRoomNewestFirst(std::string_view group,
                                const std::function<bool(const RoomRecord&)>& visit) const override;
    std::size_t roomCount() const override { return rooms_.size(); }

    void setPresence(std::string_view accountId, Presence presence) override;
    void clearPresence(std::string_view accountId) override;
    const Presence* presence(std::string_view accountId) const override;

private:
    int nextRoomId_ = 1;
    std::map<int, RoomRecord> rooms_;
    std::map<std::string, int, std::less<>> byName_;
    std::map<std::uint64_t, int, std::greater<>> byOrder_;
    std::map<std::string, Presence, std::less<>> presence_;
};

}  // namespace server::core

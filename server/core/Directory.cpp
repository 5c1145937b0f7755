/*
 * Keeps rooms and presence in memory. rooms_ owns the records, while byName_ and byOrder_ hold
 * only ids, so a room must enter and leave all three together.
 */
#include "server/core/Directory.h"

#include <utility>

namespace server::core {

void LocalDirectory::putRoom(RoomRecord record) {
    // Replacing a room drops its old name and order first, or the indexes would keep entries for
    // them.
    removeRoom(record.room.id);
    const int id = record.room.id;
    byName_[record.room.name] = id;
    byOrder_[record.order] = id;
    rooms_.emplace(id, std::move(record));
}

void LocalDirectory::removeRoom(int id) {
    auto it = rooms_.find(id);
    if (it == rooms_.end()) return;
    byName_.erase(it->second.room.name);
    byOrder_.erase(it->second.order);
    rooms_.erase(it);
}

const RoomRecord* LocalDirectory::room(int id) const {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : &it->second;
}

const RoomRecord* LocalDirectory::roomByName(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : room(it->second);
}

bool LocalDirectory::updateRoom(int id, const std::function<void(RoomRecord&)>& change) {
    auto it = rooms_.find(id);
    if (it == rooms_.end()) return false;
    // The name and the order index the room: they do not change in place.
    const std::string name = it->second.room.name;
    const auto order = it->second.order;
    // The callback may write to the whole record, so the id, name and order are put back
    // afterwards to match the indexes.
    change(it->second);
    it->second.room.id = id;
    it->second.room.name = name;
    it->second.order = order;
    return true;
}

void LocalDirectory::forEachRoomNewestFirst(std::string_view group,
                                            const std::function<bool(const RoomRecord&)>& visit) const {
    // byOrder_ sorts with std::greater, so the highest order comes first. Rooms of other groups
    // are passed over without ending the walk. The loop runs over the live map, so visit must not
    // remove rooms.
    for (const auto& [order, id] : byOrder_) {
        const RoomRecord& r = rooms_.at(id);
        if (r.room.groupId == group && !visit(r)) return;
    }
}

void LocalDirectory::setPresence(std::string_view accountId, Presence presence) {
    presence_[std::string(accountId)] = std::move(presence);
}

void LocalDirectory::clearPresence(std::string_view accountId) {
    auto it = presence_.find(accountId);
    if (it != presence_.end()) presence_.erase(it);
}

const Presence* LocalDirectory::presence(std::string_view accountId) const {
    auto it = presence_.find(accountId);
    return it == presence_.end() ? nullptr : &it->second;
}

}  // namespace server::core

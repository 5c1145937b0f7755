/*
 * Holds values in ordered maps and reports real changes through `changed`, the hook a derived
 * store uses to schedule its writes. `MemoryStorage` creates a store on the first `open` and keeps
 * it, so a repeated name gives the same store with its values and flush count. Flushing writes
 * nothing here and cannot fail.
 */
#include "platform/storage/MemoryStorage.h"

#include <cmath>

#include "platform/core/Trace.h"

namespace platform {

std::optional<KeyValueStore::Value> MemoryStore::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryStore::set(std::string_view key, Value value) {
    if (const double* real = std::get_if<double>(&value); real && !std::isfinite(*real)) {
        debugTrace("storage", "store \"" + name_ + "\": a real that is not finite is refused for key \"" +
                                  std::string(key) + "\"");
        return;
    }
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Setting an equal value is no change and does not call `changed`. The type counts as
        // well: the integer 1 and the real 1.0 differ, so one replaces the other.
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    // Comes last, so an override already sees the new value in `values`.
    changed();
}

bool MemoryStore::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    changed();
    return true;
}

bool MemoryStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::vector<std::string> MemoryStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

bool MemoryStore::flush() {
    // Counts every call, even when nothing changed since the last one.
    ++flushCount_;
    return true;
}

MemoryStore& MemoryStorage::open(std::string_view storeName) {
    auto it = stores_.find(storeName);
    if (it == stores_.end())
        it = stores_.emplace(std::string(storeName), std::make_unique<MemoryStore>(std::string(storeName))).first;
    return *it->second;
}

bool MemoryStorage::flushAll() {
    for (auto& [name, store] : stores_) store->flush();
    return true;
}

MemoryStore* MemoryStorage::find(std::string_view storeName) {
    auto it = stores_.find(storeName);
    return it == stores_.end() ? nullptr : it->second.get();
}

}  // namespace platform

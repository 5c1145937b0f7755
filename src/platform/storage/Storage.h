#pragma once
// Opens key-value stores by name ("com.tn.orvanta", "MySavedDataOffline", ...). Opening a name twice answers the same
// store, which lives as long as the storage.

#include <string_view>

#include "platform/storage/KeyValueStore.h"

namespace platform {

class Storage {
public:
    virtual ~Storage() = default;
    virtual KeyValueStore& open(std::string_view storeName) = 0;
    // Flushes every open store; answers whether all of them are on the disk.
    virtual bool flushAll() = 0;
};

}  // namespace platform

#pragma once
// Key-value stores held in memory: the test double of the persistent storage, and the base of the file-backed
// store. A test can see how often each store was flushed.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/storage/Storage.h"

namespace platform {

class MemoryStore : public KeyValueStore {
public:
    explicit MemoryStore(std::string name) : name_(std::move(name)) {}

    const std::string& name() const override { return name_; }
    std::optional<Value> get(std::string_view key) const override;
    void set(std::string_view key, Value value) override;
    bool remove(std::string_view key) override;
    bool has(std::string_view key) const override;
    std::vector<std::string> keys() const override;
    bool flush() override;

    int flushCount() const { return flushCount_; }

protected:
    // Called after every change that altered the values.
    virtual void changed() {}
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }
    // Replaces the values without calling `changed` (loading).
    void replaceValues(std::map<std::string, Value, std::less<>> values) { values_ = std::move(values); }

private:
    std::string name_;
    std::map<std::string, Value, std::less<>> values_;
    int flushCount_ = 0;
};

class MemoryStorage : public Storage {
public:
    MemoryStore& open(std::string_view storeName) override;
    bool flushAll() override;
    // The store of that name if it was opened, else null.
    MemoryStore* find(std::string_view storeName);

private:
    std::map<std::string, std::unique_ptr<MemoryStore>, std::less<>> stores_;
};

}  // namespace platform

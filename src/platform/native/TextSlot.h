#pragma once
// One persistent text value, read and written through two functions. A device service that keeps a value of its
// own (the desktop push token) takes a slot, so that it needs no store of its own and tests can hand it memory.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace platform {

struct TextSlot {
    std::function<std::optional<std::string>()> read;
    std::function<void(const std::string&)> write;

    // The key `key` of a key-value store with getText(key) -> std::optional<std::string> and setText(key, value);
    // the store is flushed after a write when it can be. The store must outlive the slot.
    template <typename Store>
    static TextSlot inStore(Store& store, std::string key) {
        return TextSlot{[&store, key] { return std::optional<std::string>(store.getText(key)); },
                        [&store, key](const std::string& value) {
                            (void)store.setText(key, value);
                            if constexpr (requires { store.flush(); }) (void)store.flush();
                        }};
    }

    // A slot in memory, empty at first; copies of it share the value.
    static TextSlot inMemory() {
        auto value = std::make_shared<std::optional<std::string>>();
        return TextSlot{[value] { return *value; }, [value](const std::string& v) { *value = v; }};
    }
};

}  // namespace platform

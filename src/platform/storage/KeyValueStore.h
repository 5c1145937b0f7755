#pragma once
// A small persistent key-value store: whole numbers, reals, flags and texts under text keys.
//
// Reading is typed and strict: a key that is missing, or that holds a value of another type, answers empty (an int
// is never read as a real or a flag). When writes reach the disk is the implementation's business; `flush` forces it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class KeyValueStore {
public:
    using Value = std::variant<std::int64_t, double, bool, std::string>;

    virtual ~KeyValueStore() = default;

    virtual const std::string& name() const = 0;

    // [SECTION] Values
    virtual std::optional<Value> get(std::string_view key) const = 0;
    virtual void set(std::string_view key, Value value) = 0;
    // Answers whether the key held a value.
    virtual bool remove(std::string_view key) = 0;
    virtual bool has(std::string_view key) const = 0;
    // The keys in byte order.
    virtual std::vector<std::string> keys() const = 0;

    std::optional<std::int64_t> getInt(std::string_view key) const { return typed<std::int64_t>(key); }
    std::optional<double> getReal(std::string_view key) const { return typed<double>(key); }
    std::optional<bool> getBool(std::string_view key) const { return typed<bool>(key); }
    std::optional<std::string> getText(std::string_view key) const { return typed<std::string>(key); }

    void setInt(std::string_view key, std::int64_t v) { set(key, Value(std::in_place_type<std::int64_t>, v)); }
    // Reals that are not finite cannot be kept; they are refused with a debug trace and the key is left as it was.
    void setReal(std::string_view key, double v) { set(key, Value(std::in_place_type<double>, v)); }
    void setBool(std::string_view key, bool v) { set(key, Value(std::in_place_type<bool>, v)); }
    void setText(std::string_view key, std::string_view v) {
        set(key, Value(std::in_place_type<std::string>, std::string(v)));
    }

    // [SECTION] Persistence
    // Writes what is not yet on the disk, now. Answers whether the disk now holds the whole store.
    virtual bool flush() = 0;

private:
    template <typename T>
    std::optional<T> typed(std::string_view key) const {
        auto v = get(key);
        if (!v) return std::nullopt;
        if (const T* p = std::get_if<T>(&*v)) return *p;
        return std::nullopt;
    }
};

}  // namespace platform

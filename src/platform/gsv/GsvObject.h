#pragma once
// The typed record that travels between the app and the game server: keys mapped to ints, bools, doubles, texts,
// arrays of these, nested records and arrays of records.
//
// A value keeps the type it was put with: reading a key with the getter of another type answers "absent", exactly
// as a missing key does, so a record from outside can never hand back garbage. Keys keep the order they were first
// put in (the order a request is built in is the order it is sent in).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gsv {

enum class GsvType : std::uint8_t {
    Bool,
    Int,
    Double,
    Text,
    BoolArray,
    IntArray,
    DoubleArray,
    TextArray,
    Object,
    ObjectArray,
};

// A short lower-case name for traces ("int", "text array", ...).
std::string_view typeName(GsvType type);

class GsvObject {
public:
    GsvObject();
    ~GsvObject();
    GsvObject(const GsvObject& other);
    GsvObject(GsvObject&& other) noexcept;
    GsvObject& operator=(const GsvObject& other);
    GsvObject& operator=(GsvObject&& other) noexcept;

    // [SECTION] Setters
    // Each replaces whatever the key held, of any type, keeping the key's place. They return the record, so that a
    // request can be built in one expression.
    GsvObject& putBool(std::string key, bool value);
    GsvObject& putInt(std::string key, std::int32_t value);
    GsvObject& putDouble(std::string key, double value);
    GsvObject& putText(std::string key, std::string value);
    GsvObject& putBoolArray(std::string key, std::vector<bool> value);
    GsvObject& putIntArray(std::string key, std::vector<std::int32_t> value);
    GsvObject& putDoubleArray(std::string key, std::vector<double> value);
    GsvObject& putTextArray(std::string key, std::vector<std::string> value);
    GsvObject& putObject(std::string key, GsvObject value);
    GsvObject& putObjectArray(std::string key, std::vector<GsvObject> value);

    // [SECTION] Typed getters
    // Absent when the key is missing or holds a value of another type. An Int is not a Double, nor the reverse.
    std::optional<bool> getBool(std::string_view key) const;
    std::optional<std::int32_t> getInt(std::string_view key) const;
    std::optional<double> getDouble(std::string_view key) const;
    std::optional<std::string> getText(std::string_view key) const;
    std::optional<std::vector<bool>> getBoolArray(std::string_view key) const;
    std::optional<std::vector<std::int32_t>> getIntArray(std::string_view key) const;
    std::optional<std::vector<double>> getDoubleArray(std::string_view key) const;
    std::optional<std::vector<std::string>> getTextArray(std::string_view key) const;
    std::optional<GsvObject> getObject(std::string_view key) const;
    std::optional<std::vector<GsvObject>> getObjectArray(std::string_view key) const;
    // The nested record of `key` without a copy; null when absent or not a record. Valid until the record changes.
    const GsvObject* findObject(std::string_view key) const;
    const std::vector<GsvObject>* findObjectArray(std::string_view key) const;

    // [SECTION] Keys
    bool has(std::string_view key) const;
    std::optional<GsvType> typeOf(std::string_view key) const;
    // Answers whether the key was there.
    // Puts `other`'s member `key` here with its type and value; false, and nothing changed, when `other` lacks it.
    bool copyMember(const GsvObject& other, std::string_view key);
    bool remove(std::string_view key);
    void clear();
    // In the order they were first put.
    std::vector<std::string> keys() const;
    // Hands each member to the visitor in key order, without a copy: the flat kinds by value, the others (doubles,
    // arrays, records) by type only, to be read with the getters if wanted.
    struct Visitor {
        virtual ~Visitor() = default;
        virtual void onBool(const std::string& key, bool value) = 0;
        virtual void onInt(const std::string& key, std::int32_t value) = 0;
        virtual void onText(const std::string& key, const std::string& value) = 0;
        virtual void onOther(const std::string& key, GsvType type) = 0;
    };
    void visit(Visitor& visitor) const;
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // Equal when both hold the same keys with values of the same type and content, in whatever order.
    friend bool operator==(const GsvObject& a, const GsvObject& b);

    // A one-line rendering for traces and test failures, e.g. {ch:i 2, TN:s "Table"}; not a wire format.
    std::string describe() const;

private:
    struct Entry;
    Entry* find(std::string_view key);
    const Entry* find(std::string_view key) const;
    template <typename T>
    GsvObject& put(std::string key, T value);
    template <typename T>
    const T* get(std::string_view key) const;

    std::vector<Entry> entries_;
};

}  // namespace platform::gsv

/*
 * Stores typed values under text keys in one flat list of entries and gives them back only as the
 * type they were stored with. The typed setters all go through put, which keeps each key unique,
 * and the typed getters go through get, which checks the stored type. Comparison, visiting and
 * description walk the same list. Entries keep the order in which their keys were first added,
 * which shows in keys, visit and describe but does not count for equality.
 */
#include "platform/gsv/GsvObject.h"

#include <algorithm>
#include <sstream>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform::gsv {

// The alternatives are listed in the order of GsvType, so that a value's index is its type.
using Value = std::variant<bool, std::int32_t, double, std::string, std::vector<bool>, std::vector<std::int32_t>,
                           std::vector<double>, std::vector<std::string>, GsvObject, std::vector<GsvObject>>;

// One member of the object. The value's variant can hold further objects by value, so an entry
// owns its whole subtree.
struct GsvObject::Entry {
    std::string key;
    Value value;
};

// The names are for people to read; describe uses its own shorter tags instead.
std::string_view typeName(GsvType type) {
    switch (type) {
        case GsvType::Bool:
            return "bool";
        case GsvType::Int:
            return "int";
        case GsvType::Double:
            return "double";
        case GsvType::Text:
            return "text";
        case GsvType::BoolArray:
            return "bool array";
        case GsvType::IntArray:
            return "int array";
        case GsvType::DoubleArray:
            return "double array";
        case GsvType::TextArray:
            return "text array";
        case GsvType::Object:
            return "object";
        case GsvType::ObjectArray:
            return "object array";
    }
    // Reached only by a number cast to GsvType that matches none of the cases above.
    return "unknown";
}

// The special members are defaulted here rather than in the header because Entry is complete only
// in this file, and destroying or copying the entries needs its full definition. Copies are deep,
// nested objects included.
GsvObject::GsvObject() = default;
GsvObject::~GsvObject() = default;
GsvObject::GsvObject(const GsvObject& other) = default;
GsvObject::GsvObject(GsvObject&& other) noexcept = default;
GsvObject& GsvObject::operator=(const GsvObject& other) = default;
GsvObject& GsvObject::operator=(GsvObject&& other) noexcept = default;

// [SECTION] Lookup

GsvObject::Entry* GsvObject::find(std::string_view key) {
    // A linear scan, so the cost of a lookup grows with the number of members. The pointer refers
    // into the entry list and must not be kept across an insertion or removal.
    for (auto& e : entries_)
        if (e.key == key) return &e;
    return nullptr;
}

const GsvObject::Entry* GsvObject::find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.key == key) return &e;
    return nullptr;
}

// Replaces the value of an existing key in place, even when the type changes, or appends a new
// entry. Putting a=1, b=2 and then the text "x" under a leaves the order a, b and describes as
// {a:s "x", b:i 2}.
template <typename T>
GsvObject& GsvObject::put(std::string key, T value) {
    if (Entry* e = find(key)) {
        // Naming T selects the alternative outright, so no implicit conversion can choose another
        // one, such as int for a bool.
        e->value.template emplace<T>(std::move(value));
    } else {
        entries_.push_back(Entry{std::move(key), Value(std::in_place_type<T>, std::move(value))});
    }
    return *this;
}

// Copies a member with whatever type it has, so the caller need not know it. When the other object
// lacks the key, this one stays unchanged, and a member it already had under that key survives.
bool GsvObject::copyMember(const GsvObject& other, std::string_view key) {
    const Entry* from = other.find(key);
    if (!from) return false;
    if (Entry* e = find(key)) {
        e->value = from->value;
    } else {
        entries_.push_back(*from);
    }
    return true;
}

// Null means either that the key is missing or that it holds another type; callers needing the
// difference can ask typeOf. Nothing is converted: an int is not found when read as a double.
template <typename T>
const T* GsvObject::get(std::string_view key) const {
    const Entry* e = find(key);
    return e ? std::get_if<T>(&e->value) : nullptr;
}

namespace {
// Turns the pointer from get into an independent copy, so what the getters return stays valid when
// the object later changes.
template <typename T>
std::optional<T> copyOf(const T* p) {
    if (!p) return std::nullopt;
    return *p;
}
}  // namespace

// [SECTION] Setters

GsvObject& GsvObject::putBool(std::string key, bool value) {
    // Each setter spells out the stored type, which must be one of the alternatives of Value, and
    // returns the object so that calls can be chained.
    return put<bool>(std::move(key), value);
}
GsvObject& GsvObject::putInt(std::string key, std::int32_t value) {
    return put<std::int32_t>(std::move(key), value);
}
GsvObject& GsvObject::putDouble(std::string key, double value) {
    return put<double>(std::move(key), value);
}
GsvObject& GsvObject::putText(std::string key, std::string value) {
    return put<std::string>(std::move(key), std::move(value));
}
GsvObject& GsvObject::putBoolArray(std::string key, std::vector<bool> value) {
    return put<std::vector<bool>>(std::move(key), std::move(value));
}
GsvObject& GsvObject::putIntArray(std::string key, std::vector<std::int32_t> value) {
    return put<std::vector<std::int32_t>>(std::move(key), std::move(value));
}
GsvObject& GsvObject::putDoubleArray(std::string key, std::vector<double> value) {
    return put<std::vector<double>>(std::move(key), std::move(value));
}
GsvObject& GsvObject::putTextArray(std::string key, std::vector<std::string> value) {
    return put<std::vector<std::string>>(std::move(key), std::move(value));
}
GsvObject& GsvObject::putObject(std::string key, GsvObject value) {
    return put<GsvObject>(std::move(key), std::move(value));
}
GsvObject& GsvObject::putObjectArray(std::string key, std::vector<GsvObject> value) {
    return put<std::vector<GsvObject>>(std::move(key), std::move(value));
}

// [SECTION] Getters

std::optional<bool> GsvObject::getBool(std::string_view key) const {
    return copyOf(get<bool>(key));
}
std::optional<std::int32_t> GsvObject::getInt(std::string_view key) const {
    return copyOf(get<std::int32_t>(key));
}
std::optional<double> GsvObject::getDouble(std::string_view key) const {
    return copyOf(get<double>(key));
}
std::optional<std::string> GsvObject::getText(std::string_view key) const {
    return copyOf(get<std::string>(key));
}
std::optional<std::vector<bool>> GsvObject::getBoolArray(std::string_view key) const {
    return copyOf(get<std::vector<bool>>(key));
}
std::optional<std::vector<std::int32_t>> GsvObject::getIntArray(std::string_view key) const {
    return copyOf(get<std::vector<std::int32_t>>(key));
}
std::optional<std::vector<double>> GsvObject::getDoubleArray(std::string_view key) const {
    return copyOf(get<std::vector<double>>(key));
}
std::optional<std::vector<std::string>> GsvObject::getTextArray(std::string_view key) const {
    return copyOf(get<std::vector<std::string>>(key));
}
std::optional<GsvObject> GsvObject::getObject(std::string_view key) const {
    return copyOf(get<GsvObject>(key));
}
std::optional<std::vector<GsvObject>> GsvObject::getObjectArray(std::string_view key) const {
    return copyOf(get<std::vector<GsvObject>>(key));
}
// Avoids the deep copy that getObject makes. The pointer belongs to this object and is good only
// until the object is changed or destroyed.
const GsvObject* GsvObject::findObject(std::string_view key) const {
    return get<GsvObject>(key);
}
const std::vector<GsvObject>* GsvObject::findObjectArray(std::string_view key) const {
    return get<std::vector<GsvObject>>(key);
}

// [SECTION] Keys

bool GsvObject::has(std::string_view key) const {
    return find(key) != nullptr;
}

std::optional<GsvType> GsvObject::typeOf(std::string_view key) const {
    const Entry* e = find(key);
    if (!e) return std::nullopt;
    // The cast holds only while GsvType and Value list their types in the same order; reordering
    // one alone would report wrong types.
    return static_cast<GsvType>(e->value.index());
}

// The later entries close up and keep their order. A key that is removed and put again therefore
// moves to the end.
bool GsvObject::remove(std::string_view key) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

void GsvObject::clear() {
    entries_.clear();
}

std::vector<std::string> GsvObject::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.key);
    return out;
}

// Only bools, ints and texts are handed over with their value. Doubles, arrays and objects reach
// onOther with just their key and type. The visitor must not add or remove members of this object,
// since the loop runs directly over its entries.
void GsvObject::visit(Visitor& visitor) const {
    for (const auto& e : entries_) {
        if (const bool* b = std::get_if<bool>(&e.value))
            visitor.onBool(e.key, *b);
        else if (const std::int32_t* i = std::get_if<std::int32_t>(&e.value))
            visitor.onInt(e.key, *i);
        else if (const std::string* t = std::get_if<std::string>(&e.value))
            visitor.onText(e.key, *t);
        else
            visitor.onOther(e.key, static_cast<GsvType>(e.value.index()));
    }
}

std::size_t GsvObject::size() const {
    return entries_.size();
}

// Order does not matter: {a:i 1, b:i 2} equals {b:i 2, a:i 1}. Because keys are unique, equal
// sizes plus a match for each entry of one side is enough, with no second pass the other way.
bool operator==(const GsvObject& a, const GsvObject& b) {
    if (a.entries_.size() != b.entries_.size()) return false;
    for (const auto& e : a.entries_) {
        const GsvObject::Entry* other = b.find(e.key);
        // Variants compare equal only with the same alternative, so int 1 differs from double 1.0.
        // Nested objects come back through this operator, and a NaN makes its object unequal even
        // to itself.
        if (!other || !(other->value == e.value)) return false;
    }
    return true;
}

// [SECTION] Description

namespace {
// The text goes between the quotes as it is, with no escaping.
void describeText(std::ostringstream& out, const std::string& s) {
    out << '"' << s << '"';
}

// Writes one value with a short type tag in front. std::visit needs an overload for every
// alternative of Value, so a new type there needs one here too.
struct Describer {
    std::ostringstream& out;
    void operator()(bool v) const { out << "b " << (v ? "true" : "false"); }
    void operator()(std::int32_t v) const { out << "i " << v; }
    // Uses the stream's default precision of six significant digits, so 0.1234567 appears as
    // 0.123457 and unequal objects can have the same description.
    void operator()(double v) const { out << "d " << v; }
    void operator()(const std::string& v) const {
        out << "s ";
        describeText(out, v);
    }
    // The tag stands once before the brackets and the elements carry none of their own: the ints 1
    // and 2 give i[] [1, 2], and an empty array gives i[] [].
    template <typename T>
    void list(const char* tag, const std::vector<T>& v) const {
        out << tag << " [";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out << ", ";
            if constexpr (std::is_same_v<T, std::string>) {
                describeText(out, v[i]);
            } else if constexpr (std::is_same_v<T, GsvObject>) {
                out << v[i].describe();
            } else if constexpr (std::is_same_v<T, bool>) {
                // Without this branch the stream would print bools in an array as 1 and 0, unlike
                // single ones.
                out << (v[i] ? "true" : "false");
            } else {
                out << v[i];
            }
        }
        out << ']';
    }
    void operator()(const std::vector<bool>& v) const { list("b[]", v); }
    void operator()(const std::vector<std::int32_t>& v) const { list("i[]", v); }
    void operator()(const std::vector<double>& v) const { list("d[]", v); }
    void operator()(const std::vector<std::string>& v) const { list("s[]", v); }
    void operator()(const GsvObject& v) const { out << "o " << v.describe(); }
    void operator()(const std::vector<GsvObject>& v) const { list("o[]", v); }
};
}  // namespace

// Nested objects are described by recursion, each building its own string that is then inserted
// here. An empty object gives {}.
std::string GsvObject::describe() const {
    std::ostringstream out;
    out << '{';
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (i) out << ", ";
        out << entries_[i].key << ':';
        std::visit(Describer{out}, entries_[i].value);
    }
    out << '}';
    return out.str();
}

}  // namespace platform::gsv

/*
 * Turns the text of a store file into typed values and back, working only on strings in memory.
 * Reading parses under size and depth limits, then sorts each entry of "values" by JSON type:
 * booleans, 64-bit signed integers, finite doubles and strings become typed values, and the rest
 * is kept as raw JSON in `foreign`. Writing merges both groups again, so entries of kinds the
 * store cannot show survive a read and rewrite.
 */
#include "platform/storage/StoreFile.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>

#include "platform/core/BoundedJson.h"

namespace platform {

using json = nlohmann::json;

namespace {

constexpr int kFormatVersion = 1;

json toJson(const KeyValueStore::Value& v) {
    // The alternative held decides the JSON type, which keeps numbers apart on a round trip: the
    // integer 2 is written as 2, the double 2.0 as 2.0.
    return std::visit([](const auto& x) { return json(x); }, v);
}

// Texts that are not UTF-8 are written with replacement characters rather than failing the whole store.
std::string compact(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::optional<StoreFile> parseStoreFile(std::string_view text, std::string& why) {
    JsonLimits limits;
    limits.maxBytes = kMaxStoreFileBytes;
    limits.maxDepth = kMaxStoreDepth;
    // Within the size limit a store may hold as many entries as it likes.
    limits.maxArrayLength = kMaxStoreFileBytes;
    limits.maxKeys = kMaxStoreFileBytes;
    auto read = parseBoundedJson(text, limits);
    if (!read) {
        why = text.empty() ? "the file is empty" : "the file is not whole JSON within the limits: " + read.error;
        return std::nullopt;
    }
    const json& doc = read.value;
    if (!doc.is_object()) {
        why = "the file is not a JSON object";
        return std::nullopt;
    }
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        why = "the file has no \"values\" object";
        return std::nullopt;
    }
    StoreFile out;
    for (auto it = values->begin(); it != values->end(); ++it) {
        const json& v = it.value();
        // nlohmann's is_number_integer is also true for unsigned numbers, so the signed branch
        // must exclude them and leave the range check to the next one: 9223372036854775807 fits,
        // 9223372036854775808 goes to `foreign`.
        if (v.is_boolean()) {
            out.values.emplace(it.key(), KeyValueStore::Value(std::in_place_type<bool>, v.get<bool>()));
        } else if (v.is_number_integer() && !v.is_number_unsigned()) {
            out.values.emplace(it.key(), KeyValueStore::Value(std::in_place_type<std::int64_t>, v.get<std::int64_t>()));
        } else if (v.is_number_unsigned() &&
                   v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            out.values.emplace(it.key(), KeyValueStore::Value(std::in_place_type<std::int64_t>,
                                                              static_cast<std::int64_t>(v.get<std::uint64_t>())));
        } else if (v.is_number_float() && std::isfinite(v.get<double>())) {
            out.values.emplace(it.key(), KeyValueStore::Value(std::in_place_type<double>, v.get<double>()));
        } else if (v.is_string()) {
            out.values.emplace(it.key(), KeyValueStore::Value(std::in_place_type<std::string>, v.get<std::string>()));
        } else {
            out.foreign[it.key()] = v;
        }
    }
    return out;
}

std::string storeFileText(std::string_view storeName, const StoreFile& content) {
    json values = content.foreign;
    // Typed values go in second, so they win over a foreign entry with the same key.
    for (const auto& [k, v] : content.values) values[k] = toJson(v);
    std::string text = "{\n  \"orvantaStore\": " + std::to_string(kFormatVersion) +
                       ",\n  \"name\": " + compact(json(std::string(storeName))) + ",\n  \"values\": {";
    // Only the first entry goes without a comma; with no entries the result closes as {} on the
    // same line.
    const char* separator = "\n    ";
    for (auto it = values.begin(); it != values.end(); ++it) {
        text += separator;
        text += compact(json(it.key()));
        text += ": ";
        text += compact(it.value());
        separator = ",\n    ";
    }
    text += values.empty() ? "}\n}\n" : "\n  }\n}\n";
    return text;
}

}  // namespace platform

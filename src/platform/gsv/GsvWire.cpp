/*
 * Converts typed records to JSON text and back, writing each member as a pair of type tag and
 * value so that its type survives the trip. Encoding walks the record into a JSON tree and then
 * dumps it; decoding parses the text under size bounds and then walks the tree into a record. Both
 * walks recurse into nested records, carrying a depth that starts at 1 and a path that names the
 * offending member in the error. The first problem refuses the whole record, so no partly
 * converted result reaches the caller. On the decoding side a refusal also says whether a limit
 * was exceeded or the input was malformed.
 */
#include "platform/gsv/GsvWire.h"

// Index:
//   [SECTION] Tags
//   [SECTION] Record to JSON
//   [SECTION] JSON to record
//   [SECTION] Text

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/BoundedJson.h"

namespace platform::gsv {

using json = WireJson;

namespace {

// [SECTION] Tags

constexpr std::string_view kTags[] = {"b", "i", "d", "s", "b[]", "i[]", "d[]", "s[]", "o", "o[]"};

// The enum's value is the index into kTags, so the two must keep the same order and length: Int is
// 1 and gives "i", ObjectArray is 9 and gives "o[]". Reordering either one changes the tags on the
// wire.
std::string_view tagOf(GsvType type) {
    return kTags[static_cast<std::size_t>(type)];
}

// The reverse of tagOf, by the same index. The match is exact, so "I" or an empty tag gives
// nothing.
std::optional<GsvType> typeOfTag(std::string_view tag) {
    for (std::size_t i = 0; i < std::size(kTags); ++i)
        if (kTags[i] == tag) return static_cast<GsvType>(i);
    return std::nullopt;
}

// Builds the dotted path used in errors: "a" and "b" give "a.b", and a member of an array's third
// record reads "a[2].b". At the outermost level the key stands alone, without a leading dot.
std::string joinPath(const std::string& path, std::string_view key) {
    if (path.empty()) return std::string(key);
    std::string out = path;
    out.append(".").append(key);
    return out;
}

// The outermost record has no key to quote, so an empty path is called "record".
std::string at(const std::string& path) {
    return path.empty() ? std::string("record") : "\"" + path + "\"";
}

// [SECTION] Record to JSON

template <typename T>
json listJson(const std::vector<T>& items) {
    // Starting from an explicit array makes an empty list come out as [] and not as null, which
    // the reading side would refuse.
    json out = json::array();
    for (const auto& item : items) out.push_back(item);
    return out;
}

// Fills `out` with the JSON of one record and calls itself for nested ones. On false, `error`
// holds the reason and `out` may be half built, so callers must discard it.
bool toJsonInto(const GsvObject& record, const WireLimits& limits, int depth, const std::string& path, json& out,
                std::string& error) {
    // Checked on entry, which also bounds the recursion. With maxDepth 1 a flat record passes,
    // while a record inside it arrives with depth 2 and is refused.
    if (depth > limits.maxDepth) {
        error = "at " + at(path) + ": nested deeper than " + std::to_string(limits.maxDepth) + " records";
        return false;
    }
    if (record.size() > limits.maxKeys) {
        error = "at " + at(path) + ": more than " + std::to_string(limits.maxKeys) + " keys";
        return false;
    }
    out = json::object();
    for (const std::string& key : record.keys()) {
        const std::string here = joinPath(path, key);
        // The key comes from the record itself, so its type is present, and the getter chosen by
        // that type can't answer "absent". The unchecked dereferences below rest on this.
        const GsvType type = *record.typeOf(key);
        json payload;
        // Stays 0 for kinds that are not arrays, so the common length check after the switch lets
        // them pass.
        std::size_t length = 0;
        switch (type) {
            case GsvType::Bool:
                payload = *record.getBool(key);
                break;
            case GsvType::Int:
                payload = *record.getInt(key);
                break;
            case GsvType::Double: {
                const double d = *record.getDouble(key);
                // JSON has no notation for NaN or infinity, and the library would write null in
                // their place. The reader would then refuse the member, so it is refused here,
                // where the path is known.
                if (!std::isfinite(d)) {
                    error = "at " + at(here) + ": a double that is not finite";
                    return false;
                }
                payload = d;
                break;
            }
            case GsvType::Text:
                payload = *record.getText(key);
                break;
            case GsvType::BoolArray: {
                const auto v = *record.getBoolArray(key);
                length = v.size();
                payload = listJson(v);
                break;
            }
            case GsvType::IntArray: {
                const auto v = *record.getIntArray(key);
                length = v.size();
                payload = listJson(v);
                break;
            }
            case GsvType::DoubleArray: {
                const auto v = *record.getDoubleArray(key);
                // Every item is checked before the list is converted, for the same reason as a
                // single double; one bad item refuses the record.
                for (double d : v) {
                    if (!std::isfinite(d)) {
                        error = "at " + at(here) + ": a double that is not finite";
                        return false;
                    }
                }
                length = v.size();
                payload = listJson(v);
                break;
            }
            case GsvType::TextArray: {
                const auto v = *record.getTextArray(key);
                length = v.size();
                payload = listJson(v);
                break;
            }
            case GsvType::Object:
                // The nested call writes straight into the payload and has already set the error
                // when it fails, with a path that starts from the outermost record.
                if (!toJsonInto(*record.findObject(key), limits, depth + 1, here, payload, error)) return false;
                break;
            case GsvType::ObjectArray: {
                const auto& items = *record.findObjectArray(key);
                length = items.size();
                if (length > limits.maxArrayLength) break;  // refused below, before any item is encoded
                payload = json::array();
                for (std::size_t i = 0; i < items.size(); ++i) {
                    json item;
                    if (!toJsonInto(items[i], limits, depth + 1, here + "[" + std::to_string(i) + "]", item, error))
                        return false;
                    payload.push_back(std::move(item));
                }
                break;
            }
        }
        // The one place where an array that is too long is refused, whatever its element type. For
        // an over-long array of records the payload is still null here and is never used.
        if (length > limits.maxArrayLength) {
            error = "at " + at(here) + ": an array of " + std::to_string(length) + " items, more than " +
                    std::to_string(limits.maxArrayLength);
            return false;
        }
        // An Int 2 under "ch" becomes "ch":["i",2]. The tag also keeps the element type of an
        // empty array, which [] alone could not tell.
        out[key] = json::array({tagOf(type), std::move(payload)});
    }
    return true;
}

// [SECTION] JSON to record

std::optional<std::int32_t> asInt(const json& j) {
    // Unsigned must be tested first, because the library counts unsigned numbers as integers too.
    // Read as signed, 18446744073709551615 would turn into -1 and pass the range check; here
    // anything above 2147483647 is refused.
    if (j.is_number_unsigned()) {
        const auto v = j.get<json::number_unsigned_t>();
        if (v > static_cast<json::number_unsigned_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
        return static_cast<std::int32_t>(v);
    }
    // Signed values, such as parsed negative numbers, are checked at both ends: -2147483648 passes
    // and -2147483649 does not.
    if (j.is_number_integer()) {
        const auto v = j.get<json::number_integer_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(v);
    }
    // Numbers with a fraction or exponent end here, even whole ones: 3.0 is not accepted as an
    // Int.
    return std::nullopt;
}

std::optional<double> asDouble(const json& j) {
    // Integers are accepted as well, so a sender may write the double 2.0 as 2; the tag, not the
    // notation, decides the type.
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// Reads every element of an array payload with `read`; `what` names the element type for the reason.
template <typename T, typename Read>
bool readList(const json& payload, const WireLimits& limits, const std::string& here, std::string_view what, Read read,
              std::vector<T>& out, std::string& error, Refusal& why) {
    // A wrong shape leaves `why` as the caller set it; only the length check below changes it.
    // This holds for wrong elements too.
    if (!payload.is_array()) {
        error = "at " + at(here) + ": expected an array of " + std::string(what);
        return false;
    }
    if (payload.size() > limits.maxArrayLength) {
        error = "at " + at(here) + ": an array of " + std::to_string(payload.size()) + " items, more than " +
                std::to_string(limits.maxArrayLength);
        why = Refusal::OverLimits;
        return false;
    }
    out.reserve(payload.size());
    for (std::size_t i = 0; i < payload.size(); ++i) {
        // `read` answers nothing for an element of the wrong type or range. The first such element
        // ends the reading with its index in the error, and the items gathered so far are dropped
        // by the caller.
        std::optional<T> v = read(payload[i]);
        if (!v) {
            error = "at " + at(here) + "[" + std::to_string(i) + "]: expected " + std::string(what);
            return false;
        }
        out.push_back(std::move(*v));
    }
    return true;
}

// `why` says which kind of refusal `error` gives.
bool fromJsonInto(const json& j, const WireLimits& limits, int depth, const std::string& path, GsvObject& out,
                  std::string& error, Refusal& why) {
    // The same count as in toJsonInto, so a record that passes the depth check when encoded also
    // passes it when decoded under equal limits.
    if (depth > limits.maxDepth) {
        error = "at " + at(path) + ": nested deeper than " + std::to_string(limits.maxDepth) + " records";
        why = Refusal::OverLimits;
        return false;
    }
    if (!j.is_object()) {
        error = "at " + at(path) + ": expected a record (a JSON object)";
        return false;
    }
    if (j.size() > limits.maxKeys) {
        error = "at " + at(path) + ": more than " + std::to_string(limits.maxKeys) + " keys";
        why = Refusal::OverLimits;
        return false;
    }
    for (const auto& [key, pair] : j.items()) {
        const std::string here = joinPath(path, key);
        // The checks run in this order because the later ones need the earlier: the size means a
        // pair only for an array, and the tag may be read as a string only once it is known to be
        // one. A longer array is refused too, not cut to two.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string()) {
            error = "at " + at(here) + ": expected a pair [tag, value]";
            return false;
        }
        const auto type = typeOfTag(pair[0].get_ref<const std::string&>());
        // An unknown tag refuses the whole record instead of skipping the member, so a caller
        // never gets a record with members silently left out.
        if (!type) {
            error = "at " + at(here) + ": unknown type tag \"" + pair[0].get<std::string>() + "\"";
            return false;
        }
        const json& payload = pair[1];
        // Returns false so that a case can report and leave in one statement. It doesn't touch
        // `why`, since a wrong type is not a matter of limits.
        const auto mismatch = [&](std::string_view expected) {
            error = "at " + at(here) + ": expected " + std::string(expected);
            return false;
        };
        switch (*type) {
            case GsvType::Bool:
                if (!payload.is_boolean()) return mismatch("a bool");
                out.putBool(key, payload.get<bool>());
                break;
            case GsvType::Int: {
                const auto v = asInt(payload);
                if (!v) return mismatch("an integer within 32 bits");
                out.putInt(key, *v);
                break;
            }
            case GsvType::Double: {
                const auto v = asDouble(payload);
                if (!v) return mismatch("a finite number");
                out.putDouble(key, *v);
                break;
            }
            case GsvType::Text:
                if (!payload.is_string()) return mismatch("a text");
                out.putText(key, payload.get<std::string>());
                break;
            case GsvType::BoolArray: {
                std::vector<bool> v;
                const auto read = [](const json& e) -> std::optional<bool> {
                    if (!e.is_boolean()) return std::nullopt;
                    return e.get<bool>();
                };
                if (!readList(payload, limits, here, "bools", read, v, error, why)) return false;
                out.putBoolArray(key, std::move(v));
                break;
            }
            case GsvType::IntArray: {
                std::vector<std::int32_t> v;
                // asInt serves as the element reader, so an array item obeys the same range rule
                // as a single Int.
                if (!readList(payload, limits, here, "integers within 32 bits", asInt, v, error, why)) return false;
                out.putIntArray(key, std::move(v));
                break;
            }
            case GsvType::DoubleArray: {
                std::vector<double> v;
                if (!readList(payload, limits, here, "finite numbers", asDouble, v, error, why)) return false;
                out.putDoubleArray(key, std::move(v));
                break;
            }
            case GsvType::TextArray: {
                std::vector<std::string> v;
                const auto read = [](const json& e) -> std::optional<std::string> {
                    if (!e.is_string()) return std::nullopt;
                    return e.get<std::string>();
                };
                if (!readList(payload, limits, here, "texts", read, v, error, why)) return false;
                out.putTextArray(key, std::move(v));
                break;
            }
            case GsvType::Object: {
                GsvObject nested;
                // The nested record is filled apart and put into `out` only once it is complete.
                if (!fromJsonInto(payload, limits, depth + 1, here, nested, error, why)) return false;
                out.putObject(key, std::move(nested));
                break;
            }
            case GsvType::ObjectArray: {
                if (!payload.is_array()) return mismatch("an array of records");
                // Checked before the vector is sized, so the number of records created here never
                // exceeds the limit.
                if (payload.size() > limits.maxArrayLength) {
                    error = "at " + at(here) + ": an array of " + std::to_string(payload.size()) +
                            " items, more than " + std::to_string(limits.maxArrayLength);
                    why = Refusal::OverLimits;
                    return false;
                }
                // All items exist up front, so each call fills its own slot in place and the order
                // of the array is kept.
                std::vector<GsvObject> items(payload.size());
                for (std::size_t i = 0; i < payload.size(); ++i) {
                    if (!fromJsonInto(payload[i], limits, depth + 1, here + "[" + std::to_string(i) + "]", items[i],
                                      error, why))
                        return false;
                }
                out.putObjectArray(key, std::move(items));
                break;
            }
        }
    }
    return true;
}

}  // namespace

// The outermost record counts as depth 1 and has an empty path. The tree is handed over only when
// the whole walk succeeded.
Parsed<json> objectToJson(const GsvObject& record, const WireLimits& limits) {
    json out;
    std::string error;
    if (!toJsonInto(record, limits, 1, "", out, error)) return Parsed<json>::fail(std::move(error));
    return Parsed<json>::ok(std::move(out));
}

Parsed<GsvObject> objectFromJson(const json& j, const WireLimits& limits) {
    GsvObject out;
    std::string error;
    // Malformed is the starting assumption; the walk changes it to OverLimits only where a depth,
    // key count or array length is exceeded.
    Refusal why = Refusal::Malformed;
    if (!fromJsonInto(j, limits, 1, "", out, error, why)) return Parsed<GsvObject>::fail(std::move(error), why);
    return Parsed<GsvObject>::ok(std::move(out));
}

Parsed<json> parseWireJson(std::string_view text, const WireLimits& limits) {
    // The size is checked before any parsing, so an oversized message costs no more than this
    // comparison.
    if (text.size() > limits.maxBytes) {
        return Parsed<json>::fail(
            "a message of " + std::to_string(text.size()) + " bytes, more than " + std::to_string(limits.maxBytes),
            Refusal::OverLimits);
    }
    // A record nests as object, pair array, payload: three JSON levels per record, and one for the outer record.
    JsonLimits bounds;
    bounds.maxBytes = limits.maxBytes;
    // With maxDepth 2 the bound is 7: an array of records that hold an int list reaches level 6,
    // as object, pair, array, object, pair, array. The lower bound of 1 keeps a zero or negative
    // limit from becoming a huge unsigned number; objectFromJson then refuses such a record by its
    // own count.
    bounds.maxDepth = static_cast<std::size_t>(std::max(limits.maxDepth, 1)) * 3 + 1;
    bounds.maxArrayLength = limits.maxArrayLength;
    bounds.maxKeys = limits.maxKeys;
    auto read = parseBoundedJson<WireJson>(text, bounds);
    // The parser's own report of an exceeded bound decides the kind of refusal, so the caller can
    // tell a message that is too big from one that is broken.
    if (!read)
        return Parsed<WireJson>::fail(std::move(read.error), read.overLimit ? Refusal::OverLimits : Refusal::Malformed);
    return Parsed<WireJson>::ok(std::move(read.value));
}

// [SECTION] Text

Parsed<std::string> encodeObject(const GsvObject& record, const WireLimits& limits) {
    // Limits on depth, keys and arrays are applied while the tree is built; the byte limit can
    // only be applied to the finished text, in dumpWireJson.
    auto j = objectToJson(record, limits);
    if (!j) return Parsed<std::string>::fail(std::move(j.error));
    return dumpWireJson(*j.value, limits);
}

Parsed<std::string> dumpWireJson(const WireJson& j, const WireLimits& limits) {
    std::string text;
    try {
        // Dumping throws when a key or text is not valid UTF-8. Catching it here turns that into
        // an ordinary refusal, so callers need not handle exceptions from the JSON library.
        text = j.dump();
    } catch (const json::exception&) {
        return Parsed<std::string>::fail("a key or text that is not valid UTF-8");
    }
    // Measured on the dumped text, because tags, quotes and escapes make it longer than the values
    // alone: a line break in a text takes two bytes.
    if (text.size() > limits.maxBytes) {
        return Parsed<std::string>::fail("a message of " + std::to_string(text.size()) + " bytes, more than " +
                                         std::to_string(limits.maxBytes));
    }
    return Parsed<std::string>::ok(std::move(text));
}

Parsed<GsvObject> decodeObject(std::string_view text, const WireLimits& limits) {
    auto j = parseWireJson(text, limits);
    if (!j) return Parsed<GsvObject>::failWith(std::move(j));
    // The tree is checked again although the parser was bounded, because the parser counts JSON
    // levels and not records, and knows nothing of tags or value types.
    return objectFromJson(*j.value, limits);
}

}  // namespace platform::gsv

#pragma once
// The wire form of a GsvObject: JSON in which every value carries its type, so that an Int stays an Int.
//
// A record is a JSON object; each member is a pair [tag, payload]:
//   {"ch":["i",2], "AI":["b",true], "x":["d",0.5], "TN":["s","Table"], "seat":["o",{"n":["i",1]}],
//    "krt":["s[]",["2$1,","3$2,"]], "ids":["i[]",[4,7]], "list":["o[]",[{...},{...}]]}
// Tags: b, i, d, s, o and the arrays b[], i[], d[], s[], o[]. An "i" payload must be written as an integer in the
// 32-bit range; a "d" payload may be any finite number. Reading refuses anything else, with the reason.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/gsv/GsvObject.h"
#include "platform/gsv/Parsed.h"

namespace platform::gsv {

// Members keep their order on the wire, so a record reads back with its keys in the order they were put.
using WireJson = nlohmann::ordered_json;

// What one message may hold. Both reading and writing enforce them: a message the other side would refuse is
// refused here first.
struct WireLimits {
    std::size_t maxBytes = 256 * 1024;  // the whole message text
    int maxDepth = 16;                  // records within records; the outer record counts 1
    std::size_t maxArrayLength = 4096;  // elements of one array
    std::size_t maxKeys = 1024;         // keys of one record
};

// [SECTION] Text
Parsed<std::string> encodeObject(const GsvObject& record, const WireLimits& limits = {});
Parsed<GsvObject> decodeObject(std::string_view text, const WireLimits& limits = {});

// [SECTION] JSON, for messages that carry records inside an envelope of their own
Parsed<WireJson> objectToJson(const GsvObject& record, const WireLimits& limits = {});
Parsed<GsvObject> objectFromJson(const WireJson& json, const WireLimits& limits = {});
// Parses text from outside within the limits: size, nesting, array length, key count, no duplicate key, valid
// UTF-8. The document is built only once the text has passed, so a hostile text costs no more than its size.
Parsed<WireJson> parseWireJson(std::string_view text, const WireLimits& limits = {});
// Writes a document as one message text, refusing one over the size limit or with text that is not valid UTF-8.
Parsed<std::string> dumpWireJson(const WireJson& json, const WireLimits& limits = {});

}  // namespace platform::gsv

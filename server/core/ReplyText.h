#pragma once
// Extension replies written straight to their wire text, in one pass over the record, without the JSON document the
// general encoder builds first: the table sends several replies on every move, and that document cost more than
// the rest of the move.

#include <optional>
#include <string>
#include <string_view>

#include "platform/gsv/GsvObject.h"

namespace server::core {

// The text gsv::encodeEvent gives for ExtensionResponse{command, params, roomId}, byte for byte. Empty when the
// record holds anything but booleans, integers and texts, or would fail the wire's checks (text that is not UTF-8,
// too many keys, too long): the general encoder then handles it and tells why.
std::optional<std::string> extensionResponseText(std::string_view command, const platform::gsv::GsvObject& params,
                                                 std::optional<int> roomId);

}  // namespace server::core

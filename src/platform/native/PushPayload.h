#pragma once
// The custom data of a push notification: text keys and values, such as "tableId" of a table invitation.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PushPayload {
    std::map<std::string, std::string> values;

    std::optional<std::string> text(std::string_view key) const;
    // The value read as a whole decimal integer; absent when missing or not one.
    std::optional<int> integer(std::string_view key) const;

    friend bool operator==(const PushPayload&, const PushPayload&) = default;
};

// Reads "key=value" pairs joined by "&" (as in "tableId=12&from=Sami"). Absent, with a debug trace, when a pair
// has no "=" or an empty key.
std::optional<PushPayload> parsePushPayload(std::string_view text);

// The payload given on the command line as `--notification tableId=12` or `--notification=tableId=12`, which the
// desktop app delivers at start as if it had been opened from that notification. Absent when not given or
// malformed (with a debug trace).
std::optional<PushPayload> notificationFromArguments(const std::vector<std::string>& arguments);

}  // namespace platform

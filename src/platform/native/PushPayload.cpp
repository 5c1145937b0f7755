/*
 * Turns a notification's text into a key-value payload and reads typed values back out of it. The
 * command line scan finds the text and hands it to the parser, which accepts the whole of it or
 * nothing. Number lookups build on the text lookup, so a missing key and an unreadable number look
 * the same to the caller.
 */
#include "platform/native/PushPayload.h"

#include <charconv>

#include "platform/core/Trace.h"

namespace platform {

std::optional<std::string> PushPayload::text(std::string_view key) const {
    const auto it = values.find(std::string(key));
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::optional<int> PushPayload::integer(std::string_view key) const {
    const auto value = text(key);
    if (!value || value->empty()) return std::nullopt;
    const char* first = value->data();
    const char* last = first + value->size();
    int out = 0;
    const auto [end, ec] = std::from_chars(first, last, out);
    // Stopping short of the end counts as failure: "12" gives 12, while "12a", "+5" and a number
    // too large for int give nothing.
    if (ec != std::errc() || end != last) return std::nullopt;
    return out;
}

std::optional<PushPayload> parsePushPayload(std::string_view text) {
    PushPayload payload;
    while (!text.empty()) {
        const auto amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        // A trailing "&" leaves nothing to read, so "a=1&" passes, but "a=1&&b=2" yields an empty
        // pair and is refused.
        text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
        const auto eq = pair.find('=');
        if (eq == std::string_view::npos || eq == 0) {
            debugTrace("push", "notification payload refused: \"" + std::string(pair) + "\" is not key=value");
            return std::nullopt;
        }
        // Only the first "=" splits, so "a=b=c" stores "b=c" under "a"; a repeated key keeps its
        // last value.
        payload.values[std::string(pair.substr(0, eq))] = std::string(pair.substr(eq + 1));
    }
    if (payload.values.empty()) {
        debugTrace("push", "notification payload refused: empty");
        return std::nullopt;
    }
    return payload;
}

std::optional<PushPayload> notificationFromArguments(const std::vector<std::string>& arguments) {
    constexpr std::string_view kFlag = "--notification";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        if (arg == kFlag) {
            if (i + 1 >= arguments.size()) {
                debugTrace("push", "--notification without a payload");
                return std::nullopt;
            }
            return parsePushPayload(arguments[i + 1]);
        }
        // Requiring "=" right after the flag passes over longer flags such as "--notifications".
        if (arg.starts_with(kFlag) && arg.size() > kFlag.size() && arg[kFlag.size()] == '=')
            return parsePushPayload(arg.substr(kFlag.size() + 1));
    }
    return std::nullopt;
}

}  // namespace platform

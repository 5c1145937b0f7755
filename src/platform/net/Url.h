#pragma once
// Web addresses: percent-encoding of query and form values, and a strict reader of http(s) addresses.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using HttpPairs = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes the UTF-8 bytes of `text`: letters, digits and "-._~" stay, every other byte becomes %XX
// (upper-case hex); a space is "%20".
std::string percentEncode(std::string_view text);
// Decodes %XX escapes (and "+" as a space when `plusIsSpace`); answers empty for a broken escape.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace = false);

// "k1=v1&k2=v2", keys and values percent-encoded, in the given order.
std::string encodePairs(const HttpPairs& pairs);
// Adds the pairs to the address's query ("?" or "&" as needed); the address unchanged when there are none.
std::string withQuery(std::string_view url, const HttpPairs& pairs);

// An http or https address, read strictly: a scheme, "//", a host name, IPv4 address or bracketed IPv6 address,
// an optional port, then the rest. Spaces, control characters, backslashes and bytes above 127 are refused.
struct Url {
    std::string scheme;  // "http" or "https", lower case
    std::string host;    // lower case; IPv6 without brackets
    int port = 0;        // the explicit port, else 80 or 443
    bool explicitPort = false;
    bool hasUserInfo = false;  // "user@host"
    std::string target;        // path, query and fragment: "/" at least
};
std::optional<Url> parseWebUrl(std::string_view text);

// The address without user info, query or fragment, fit for a debug trace (queries may carry passwords).
std::string redactedUrl(std::string_view text);

}  // namespace platform

/*
 * Percent-encodes and decodes text, adds queries to addresses, and splits http(s) addresses into
 * their parts. The character helpers compare plain ASCII ranges, so the locale plays no part.
 * withQuery relies on encodePairs, which relies on percentEncode; redactedUrl tries parseWebUrl
 * first and falls back to cutting the text when that refuses it. Calls share no changing state,
 * and refused input comes back as an empty optional.
 */
#include "platform/net/Url.h"

#include <charconv>

namespace platform {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool hostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

std::string percentEncode(std::string_view text) {
    std::string out;
    // The worst case is three characters for each byte, so the string never has to grow inside the
    // loop.
    out.reserve(text.size() * 3);
    // Read as unsigned, because a negative char would index kHex out of range. Byte 0xC3 splits
    // into 12 and 3 and becomes "%C3".
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must be present: "%4" is refused because i + 2 equals the size, while
            // "%41" gives 4 * 16 + 1 = 65, an "A".
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            // Steps over both digits, so decoded output is never decoded again: "%2541" becomes
            // "%41", not "A".
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string encodePairs(const HttpPairs& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        // Every pair writes at least its "=", so `out` is empty only before the first one, even
        // when keys and values are empty.
        if (!out.empty()) out.push_back('&');
        out += percentEncode(key);
        out.push_back('=');
        out += percentEncode(value);
    }
    return out;
}

std::string withQuery(std::string_view url, const HttpPairs& pairs) {
    std::string out(url);
    if (pairs.empty()) return out;
    // A fragment, if any, stays at the end where it belongs.
    std::string fragment;
    if (auto hash = out.find('#'); hash != out.npos) {
        fragment = out.substr(hash);
        out.resize(hash);
    }
    // The fragment is already cut off, so a "?" inside it is not taken for a query. "/a" gains
    // "?", "/a?x=1" gains "&", and "/a?" or "/a?x=1&" needs neither.
    const auto question = out.find('?');
    if (question == out.npos) {
        out.push_back('?');
    } else if (question + 1 != out.size() && out.back() != '&') {
        out.push_back('&');
    }
    out += encodePairs(pairs);
    return out + fragment;
}

std::optional<Url> parseWebUrl(std::string_view text) {
    // Checked before any splitting, so the steps below see only printable ASCII.
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7F || c == '\\') return std::nullopt;
    const auto colon = text.find("://");
    if (colon == text.npos) return std::nullopt;
    Url url;
    for (char c : text.substr(0, colon)) url.scheme.push_back(lower(c));
    if (url.scheme != "http" && url.scheme != "https") return std::nullopt;

    std::string_view rest = text.substr(colon + 3);
    const auto authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    url.target = authorityEnd == rest.npos ? "/" : std::string(rest.substr(authorityEnd));
    if (url.target.front() != '/') url.target.insert(url.target.begin(), '/');

    // The last "@" counts, so in "a@b@host" the host is "host". The authority was cut off first,
    // which keeps an "@" in the path out of this.
    if (const auto at = authority.rfind('@'); at != authority.npos) {
        url.hasUserInfo = true;
        authority = authority.substr(at + 1);
    }
    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == authority.npos) return std::nullopt;
        for (char c : authority.substr(1, close - 1)) {
            const char l = lower(c);
            if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f') || l == ':' || l == '.')) return std::nullopt;
            url.host.push_back(l);
        }
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            portText = after.substr(1);
            url.explicitPort = true;
        }
    } else {
        // An IPv6 address without brackets fails here: "::1" splits at its first colon, which
        // leaves the host empty.
        const auto portColon = authority.find(':');
        for (char c : authority.substr(0, portColon)) {
            const char l = lower(c);
            if (!hostChar(l)) return std::nullopt;
            url.host.push_back(l);
        }
        if (portColon != authority.npos) {
            portText = authority.substr(portColon + 1);
            url.explicitPort = true;
        }
    }
    if (url.host.empty()) return std::nullopt;
    if (url.explicitPort) {
        int port = 0;
        // from_chars stops at the first character that is not a digit, so `end` must reach the end
        // of the text: "80x" is refused. An overflowing number sets `ec`, and 0 and 65536 fall
        // outside the range.
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (portText.empty() || ec != std::errc() || end != portText.data() + portText.size() || port < 1 ||
            port > 65535)
            return std::nullopt;
        url.port = port;
    } else {
        url.port = url.scheme == "https" ? 443 : 80;
    }
    return url;
}

std::string redactedUrl(std::string_view text) {
    if (auto url = parseWebUrl(text)) {
        std::string path = url->target.substr(0, url->target.find_first_of("?#"));
        // parseWebUrl took the brackets off, and only an IPv6 host can hold a colon. They go back
        // on so that the port stays distinct, as in "[::1]:8080".
        const bool v6 = url->host.find(':') != std::string::npos;
        std::string out = url->scheme + "://" + (v6 ? "[" + url->host + "]" : url->host);
        if (url->explicitPort) out += ":" + std::to_string(url->port);
        return out + path;
    }
    // Not a web address: keep what comes before any query or fragment, without user info, and not too much of it.
    std::string head(text.substr(0, text.find_first_of("?#")));
    if (const auto slashes = head.find("://"); slashes != head.npos) {
        const auto authorityEnd = head.find('/', slashes + 3);
        const auto at = head.rfind('@', authorityEnd == head.npos ? head.npos : authorityEnd);
        if (at != head.npos && at > slashes) head.erase(slashes + 3, at + 1 - (slashes + 3));
    } else if (const auto at = head.find('@'); at != head.npos) {
        head.resize(at);
    }
    if (head.size() > 80) head.resize(80);
    return head;
}

}  // namespace platform

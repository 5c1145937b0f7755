/*
 * Looks up request values, builds replies and converts form and XML text. decodeForm yields
 * ordered pairs that keep duplicates, and lookups scan them from the front, so the first of
 * several equal keys wins. Keys are compared exactly, after decoding.
 */
#include "server/web/Http.h"

#include "platform/core/Text.h"
#include "platform/net/Url.h"

namespace web {

std::optional<std::string> Request::param(std::string_view key) const {
    for (const Pairs* pairs : {&query, &form})
        for (const auto& [k, v] : *pairs)
            if (k == key) return v;
    return std::nullopt;
}

bool Request::inQuery(std::string_view key) const {
    for (const auto& [k, v] : query)
        if (k == key) return true;
    return false;
}

std::string Request::bearer() const {
    constexpr std::string_view kScheme = "Bearer ";
    // The scheme matches in either case; a header holding just the scheme and its space counts as
    // no session.
    if (authorization.size() <= kScheme.size() || !platform::startsWithIgnoringCase(authorization, kScheme)) return {};
    return authorization.substr(kScheme.size());
}

Reply Reply::text(unsigned status, std::string body) {
    return Reply{status, "text/plain; charset=utf-8", std::move(body), {}};
}

Reply Reply::xml(std::string body) {
    return Reply{200, "text/xml; charset=utf-8", std::move(body), {}};
}

std::optional<Pairs> decodeForm(std::string_view text) {
    Pairs pairs;
    while (!text.empty()) {
        const auto amp = text.find('&');
        const std::string_view part = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
        if (part.empty()) continue;
        // Splitting comes before decoding, so an escaped separator stays in the value: "k=a%26b=c"
        // gives k with "a&b=c". Only the first "=" splits, and a part without one, like "k", gets
        // an empty value.
        const auto eq = part.find('=');
        auto key = platform::percentDecode(part.substr(0, eq), true);
        auto value =
            platform::percentDecode(eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1), true);
        if (!key || !value) return std::nullopt;
        pairs.emplace_back(std::move(*key), std::move(*value));
    }
    return pairs;
}

std::string escapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the "&" of an entity just written is not escaped again.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace web

#pragma once
// Small helpers for text read from outside (XML values, settings, web replies): white space at the ends, blank
// texts, server addresses that a path follows, whole numbers, letter case in protocol words (ASCII only: names of
// tags, schemes and headers, never a player's text), well-formed UTF-8. Header-only, so that every reader can use them,
// the server's too.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The white space that readers of outside text ignore at either end of a value.
inline constexpr std::string_view kBlankCharacters = " \t\r\n";

// The text without the spaces, tabs and line ends at either end.
constexpr std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlankCharacters);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlankCharacters) - first + 1);
}

// Whether the text holds nothing but spaces, tabs and line ends (or nothing at all).
constexpr bool blank(std::string_view text) {
    return text.find_first_not_of(kBlankCharacters) == std::string_view::npos;
}

// An address without the "/" at its end, so that a path starting with "/" can follow it.
constexpr std::string_view withoutTrailingSlashes(std::string_view address) {
    while (!address.empty() && address.back() == '/') address.remove_suffix(1);
    return address;
}

constexpr char asciiLowercase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with A to Z made a to z; every other byte as it was.
inline std::string asciiLowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiLowercase(c);
    return out;
}

// Whether the text starts with `prefix`, A to Z matching a to z.
constexpr bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (asciiLowercase(text[i]) != asciiLowercase(prefix[i])) return false;
    return true;
}

// A whole decimal number within int, optionally with a leading "-", and nothing else: no blanks, no "+".
inline std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

// The length of the UTF-8 sequence at `i`, or 0 when it is not a well-formed one (cut short, overlong, a surrogate,
// past U+10FFFF).
constexpr std::size_t utf8SequenceAt(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || (n == 2 && c < 0xC2) || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
    const auto c1 = n > 1 ? static_cast<unsigned char>(s[i + 1]) : 0;
    if (n == 3 && ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))) return 0;
    if (n == 4 && ((c == 0xF0 && c1 < 0x90) || c > 0xF4 || (c == 0xF4 && c1 >= 0x90))) return 0;
    return n;
}

// Whether all of `text` is well-formed UTF-8.
constexpr bool wellFormedUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8SequenceAt(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace platform

/*
 * Checks and repairs text by walking its UTF-8 characters, never cutting inside one. utf8Length
 * rejects malformed bytes, and validName relies on that before it looks at single characters.
 * cleanName filters, trims, then puts its result through validName, so both keep the same rule.
 */
#include "server/web/Names.h"

#include "platform/core/Text.h"

namespace web {

namespace {

// n is the byte length of the character at i, which must lie whole within s. The tests compare
// encoded bytes: U+202A is E2 80 AA, U+202E is E2 80 AE and U+2066 is E2 81 A6.
bool control(std::string_view s, std::size_t i, std::size_t n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (n == 1) return c < 0x20 || c == 0x7F;
    // C1 controls, U+0080..U+009F, and the bidirectional overrides U+202A..U+202E, U+2066..U+2069.
    if (n == 2) return c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
    if (n == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80) {
        const auto c2 = static_cast<unsigned char>(s[i + 2]);
        return c2 >= 0xAA && c2 <= 0xAE;
    }
    if (n == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x81) {
        const auto c2 = static_cast<unsigned char>(s[i + 2]);
        return c2 >= 0xA6 && c2 <= 0xA9;
    }
    return false;
}

}  // namespace

int utf8Length(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = platform::utf8SequenceAt(text, i);
        if (n == 0) return -1;
        i += n;
        ++count;
    }
    return count;
}

bool validName(std::string_view name) {
    const int length = utf8Length(name);
    // Malformed text has length -1 and fails here, so n below is never 0 and the loop ends.
    if (length < 6 || length > 15 || name == "Empty" || name == "null") return false;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t n = platform::utf8SequenceAt(name, i);
        if (control(name, i, n) || name[i] == '&') return false;
        i += n;
    }
    return name.find_first_not_of(' ') != std::string_view::npos && name.front() != ' ' && name.back() != ' ';
}

std::string cleanName(std::string_view name) {
    std::string out;
    int kept = 0;
    for (std::size_t i = 0; i < name.size() && kept < 15;) {
        const std::size_t n = platform::utf8SequenceAt(name, i);
        if (n == 0) {
            ++i;
            continue;
        }
        // Only characters kept count towards the 15, so removed ones cost nothing.
        if (!control(name, i, n) && name[i] != '&') {
            out.append(name.substr(i, n));
            ++kept;
        }
        i += n;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    // "Bob" becomes "Player Bob", 10 characters. An empty result becomes "Player ", loses its
    // trailing space and passes with exactly 6.
    if (!validName(out)) {
        std::string prefixed = "Player " + out;
        // Cut back to 15 characters on a character boundary.
        std::string cut;
        int count = 0;
        for (std::size_t i = 0; i < prefixed.size() && count < 15;) {
            const std::size_t n = platform::utf8SequenceAt(prefixed, i);
            cut.append(prefixed.substr(i, n));
            i += n;
            ++count;
        }
        while (cut.back() == ' ') cut.pop_back();
        out = validName(cut) ? cut : std::string("Player");
        if (!validName(out)) out = "Player 1";
    }
    return out;
}

bool validEmail(std::string_view email) {
    if (email.size() < 3 || email.size() > 254) return false;
    const auto at = email.find('@');
    if (at == 0 || at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos) return false;
    const std::string_view domain = email.substr(at + 1);
    const auto dot = domain.rfind('.');
    // At least two bytes must follow the last dot: for "b.co" 4 - 1 = 3 passes, for "b.c" 3 - 1 =
    // 2 fails.
    if (dot == std::string_view::npos || dot == 0 || domain.size() - dot < 3) return false;
    for (unsigned char c : email)
        if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' || c == '\\')
            return false;
    return true;
}

}  // namespace web

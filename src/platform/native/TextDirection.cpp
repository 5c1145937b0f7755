// Arabic detection and the small UTF-8 helpers that text entry needs.

#include "platform/native/TextDirection.h"

namespace platform {

bool isArabicLetter(char32_t cp) {
    // Extended-B and Extended-A lie side by side. U+FEFF closes the last block but is the byte order mark.
    return (cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) || (cp >= 0x0870 && cp <= 0x08FF) ||
           (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFE);
}

// Decodes one code point at a time, taking the payload bits of the lead and then six bits from
// each continuation byte. The bytes D8 A7 give 0x18, then 0x18 << 6 | 0x27 = U+0627, which is
// Arabic and ends the search.
bool containsArabic(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            ++i;  // a stray continuation byte or an invalid lead
            continue;
        }
        if (i + extra >= utf8.size()) return false;  // cut short at the end
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Steps over the lead alone, so that the byte that broke the sequence is looked at
            // again as a possible lead.
            ++i;
            continue;
        }
        if (isArabicLetter(cp)) return true;
        i += extra + 1;
    }
    return false;
}

TextDirection resolveDirection(TextDirection wanted, std::string_view a, std::string_view b, std::string_view c) {
    if (wanted != TextDirection::Auto) return wanted;
    return containsArabic(a) || containsArabic(b) || containsArabic(c) ? TextDirection::RightToLeft
                                                                       : TextDirection::LeftToRight;
}

std::string isolated(std::string_view utf8) {
    constexpr std::string_view kFirstStrongIsolate = "\xE2\x81\xA8";
    constexpr std::string_view kPopDirectionalIsolate = "\xE2\x81\xA9";
    std::string out;
    // Each mark takes three bytes, so the result is six bytes longer than the text.
    out.reserve(utf8.size() + kFirstStrongIsolate.size() + kPopDirectionalIsolate.size());
    out.append(kFirstStrongIsolate).append(utf8).append(kPopDirectionalIsolate);
    return out;
}

int codePointCount(std::string_view utf8) {
    int count = 0;
    for (char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
    return count;
}

// Walks back over continuation bytes to the lead of the last code point and cuts there: of the
// bytes 61 C3 A9, only 61 is left. The result is a view into the caller's text and must not
// outlive it.
std::string_view dropLastCodePoint(std::string_view utf8) {
    if (utf8.empty()) return utf8;
    std::size_t end = utf8.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return utf8.substr(0, end);
}

// Cuts where the code point after the last wanted one begins, so the continuation bytes of the
// last one stay with it: with count 2, the bytes 61 C3 A9 62 are cut before 62. A zero or negative
// count gives an empty view, which typeText relies on when a field is already over its limit.
std::string_view firstCodePoints(std::string_view utf8, int count) {
    if (count <= 0) return utf8.substr(0, 0);
    int seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (seen == count) return utf8.substr(0, i);
            ++seen;
        }
    }
    return utf8;
}

}  // namespace platform

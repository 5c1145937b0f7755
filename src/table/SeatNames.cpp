/*
 * Works out a name's script, cuts texts to a character count and picks the faces of the offline
 * table. The script test decodes just the first code point, while the cut only counts the bytes
 * that start a character. No state is kept between calls.
 */
#include "table/SeatNames.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace table {

namespace {

// The first code point of a UTF-8 text; nothing for the empty text or a malformed first sequence.
std::optional<std::uint32_t> firstCodePoint(std::string_view s) {
    if (s.empty()) return std::nullopt;
    const auto byte = [&s](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return lead;
    std::size_t length = 0;
    std::uint32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (s.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: D8 A3 gives 0x18, then 0x18 << 6 | 0x23 = 0x0623,
        // the first Arabic letter accepted below.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    return value;
}

}  // namespace

std::string firstCharacters(std::string_view utf8, int limit) {
    int characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80;
        // Stops at the start of character limit + 1, so the last kept character has all its bytes;
        // limit 0 gives an empty text.
        if (!continuation && characters++ == limit) return std::string(utf8.substr(0, i));
    }
    return std::string(utf8);
}

NameScript nameScriptOf(std::string_view utf8Name) {
    const auto first = firstCodePoint(utf8Name);
    return first && *first >= 0x0623 && *first <= 0x064A ? NameScript::Arabic : NameScript::English;
}

std::string_view characterName(int frame) {
    return kCharacterNames[static_cast<std::size_t>(std::clamp(frame, 1, kCharacterCount) - 1)];
}

OfflineFaces offlineFacesFor(int chosenAvatar) {
    const int chosen = std::clamp(chosenAvatar, 1, kCharacterCount);
    OfflineFaces faces;
    faces.frames[0] = chosen;
    for (int panel = 1; panel < 4; ++panel) {
        const int own = panel + 1;
        // Keeps the four faces distinct: choosing 3 gives frames 3, 2, 1, 4.
        faces.frames[static_cast<std::size_t>(panel)] = own == chosen ? 1 : own;
    }
    for (std::size_t panel = 0; panel < 4; ++panel) faces.names[panel] = characterName(faces.frames[panel]);
    return faces;
}

}  // namespace table

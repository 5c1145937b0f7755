#pragma once
// The names on the seat panels: which font a name is shown in, the four built-in characters and their names, and
// the faces and names of the offline table. Plain rules, with no display.

#include <array>
#include <string>
#include <string_view>

namespace table {

// A name is shown in the Arabic panel format when its first character lies between U+0623 and U+064A (Arabic
// letters), in the English one otherwise: other first characters, the empty name and text that is not UTF-8.
enum class NameScript { Arabic, English };
NameScript nameScriptOf(std::string_view utf8Name);

// The first `limit` characters of a UTF-8 text; a cut never splits a character.
std::string firstCharacters(std::string_view utf8, int limit);

// The built-in characters, by the frame of the seat picture that draws them (frame 1 is index 0).
inline constexpr int kCharacterCount = 4;
inline constexpr std::array<std::string_view, kCharacterCount> kCharacterNames{"El-Saher", "El-Ettem", "Zaflat",
                                                                               "El-King"};
// The name of character frame 1 to 4; frames outside that range are clamped.
std::string_view characterName(int frame);

// The offline table: panel k shows chair k, the local player on panel 0 with the chosen character and the three
// computer players with characters 2, 3 and 4, except that the one whose character the player took shows
// character 1 instead.
struct OfflineFaces {
    std::array<int, 4> frames{};              // the character frame each panel shows
    std::array<std::string_view, 4> names{};  // the character name of that frame
};
// `chosenAvatar` 1 to 4; other values are clamped.
OfflineFaces offlineFacesFor(int chosenAvatar);

}  // namespace table

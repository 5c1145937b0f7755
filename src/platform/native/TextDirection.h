#pragma once
// Which way a dialog or an input lays its text out. Callers pass the texts in the player's language; Arabic texts
// read right to left, and a text that holds an Arabic letter is taken as Arabic unless the caller says otherwise.

#include <string>
#include <string_view>

namespace platform {

enum class TextDirection { Auto, LeftToRight, RightToLeft };

// Whether the code point belongs to the Arabic blocks: U+0600-U+06FF, U+0750-U+077F, U+0870-U+08FF and the
// presentation forms U+FB50-U+FDFF, U+FE70-U+FEFE (the byte order mark U+FEFF left out).
bool isArabicLetter(char32_t cp);
// Whether the UTF-8 text holds such a code point. Malformed bytes are skipped.
bool containsArabic(std::string_view utf8);

// The direction to lay out: the given one, or with Auto, right to left exactly when one of the texts holds Arabic.
TextDirection resolveDirection(TextDirection wanted, std::string_view a, std::string_view b = {},
                               std::string_view c = {});

// The text wrapped as a unit of its own direction (between U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL
// ISOLATE): laid out by its own first strong letter, whatever line it is put in, so that the punctuation at its ends
// stays with it, and no direction control inside it reaches the text after it. The marks themselves draw nothing.
std::string isolated(std::string_view utf8);

// The number of code points of a UTF-8 text (continuation bytes are not counted).
int codePointCount(std::string_view utf8);
// The text without its last code point; empty stays empty.
std::string_view dropLastCodePoint(std::string_view utf8);
// The first `count` code points of the text.
std::string_view firstCodePoints(std::string_view utf8, int count);

}  // namespace platform

#pragma once
// The order in which the pieces of one line of mixed text show, left to right: Arabic runs right to left, digits
// and Latin words inside them left to right, as the Unicode bidirectional algorithm resolves them (FriBiDi).

#include <cstddef>
#include <string>
#include <vector>

#include "platform/native/TextDirection.h"

namespace platform {

enum class ParagraphDirection { Auto, LeftToRight, RightToLeft };

// A stretch of the line in logical order [start, start + length) that shows in one direction and belongs to one
// group (a text run, a font face).
struct BidiSegment {
    std::size_t start = 0;
    std::size_t length = 0;
    int level = 0;  // odd: right to left
    bool rightToLeft() const { return level % 2 == 1; }
};

struct BidiLine {
    std::vector<BidiSegment> segments;  // visual order, left to right
    bool rightToLeft = false;           // the paragraph's resolved direction
};

// Splits `text` into segments of one direction and one group (`groups[i]` for code point i; empty: all one group)
// and orders them for display. `Auto` takes the direction of the first strong letter, left to right when none.
BidiLine orderLine(const std::u32string& text, const std::vector<int>& groups, ParagraphDirection direction);

// Whether the code point is one of the invisible controls of the bidirectional algorithm (marks, embeddings,
// overrides, isolates): it steers the order and is never drawn.
bool isBidiControl(char32_t c);

}  // namespace platform

/*
 * Turns one line of text into segments in display order. FriBidi gives each code point an
 * embedding level, the line is cut wherever the level or the caller's group changes, and whole
 * segments are then reversed level by level. The characters inside a right-to-left segment stay in
 * logical order, marked only by its odd level.
 */
#include "platform/sdl/BidiLine.h"

#include <fribidi.h>

#include <algorithm>

namespace platform {

bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

BidiLine orderLine(const std::u32string& text, const std::vector<int>& groups, ParagraphDirection direction) {
    BidiLine line;
    const std::size_t n = text.size();
    // With no letter to look at, Auto counts as left to right, and the result has no segments.
    if (n == 0) {
        line.rightToLeft = direction == ParagraphDirection::RightToLeft;
        return line;
    }
    std::vector<FriBidiChar> chars(text.begin(), text.end());
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n, 0);
    const auto len = static_cast<FriBidiStrIndex>(n);
    fribidi_get_bidi_types(chars.data(), len, types.data());
    fribidi_get_bracket_types(chars.data(), len, types.data(), brackets.data());
    // Passed in as the wish and written back as the resolved direction, which is read below;
    // FRIBIDI_PAR_ON lets the first strong letter decide.
    FriBidiParType base = direction == ParagraphDirection::RightToLeft   ? FRIBIDI_PAR_RTL
                          : direction == ParagraphDirection::LeftToRight ? FRIBIDI_PAR_LTR
                                                                         : FRIBIDI_PAR_ON;
    // The library answers the highest level plus one, so 0 is left to mean failure.
    const FriBidiLevel maxLevel =
        fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data());
    line.rightToLeft = FRIBIDI_IS_RTL(base);
    const int baseLevel = line.rightToLeft ? 1 : 0;
    if (maxLevel == 0) {
        // FriBiDi could not resolve the line (out of memory): show it in logical order at the paragraph level.
        std::fill(levels.begin(), levels.end(), static_cast<FriBidiLevel>(baseLevel));
    }
    // Trailing white space takes the paragraph's level, so that it stays at the line's logical end.
    for (std::size_t i = n; i-- > 0;) {
        if (!FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(types[i])) break;
        levels[i] = static_cast<FriBidiLevel>(baseLevel);
    }

    // Code points beyond the end of `groups` fall into group 0, so an empty vector makes one
    // group.
    auto groupOf = [&](std::size_t i) { return i < groups.size() ? groups[i] : 0; };
    std::size_t start = 0;
    // Running to n itself closes the last segment; `i == n` is tested first, so `levels[i]` is
    // never read past the end.
    for (std::size_t i = 1; i <= n; ++i) {
        if (i == n || levels[i] != levels[start] || groupOf(i) != groupOf(start)) {
            line.segments.push_back({start, i - start, static_cast<int>(levels[start])});
            start = i;
        }
    }
    // From the highest level down to the lowest odd one, reverse every maximal sequence at that level or above.
    int highest = 0, lowestOdd = 1000;
    // With no odd level `lowestOdd` stays at 1000 and the loop below does not run: purely
    // left-to-right text keeps its logical order.
    for (const auto& s : line.segments) {
        highest = std::max(highest, s.level);
        if (s.level % 2 == 1) lowestOdd = std::min(lowestOdd, s.level);
    }
    // Segments A, B, C with levels 1, 2, 2 become A, C, B at level 2 and then B, C, A at level 1:
    // the two left-to-right pieces keep their own order and A moves to the right end.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        auto& segs = line.segments;
        for (std::size_t i = 0; i < segs.size();) {
            if (segs[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < segs.size() && segs[j].level >= level) ++j;
            std::reverse(segs.begin() + static_cast<std::ptrdiff_t>(i), segs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return line;
}

}  // namespace platform

// The display order of mixed lines: Arabic right to left, digits and Latin names inside it left to right.

#include "platform/sdl/BidiLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/sdl/Utf8.h"

namespace {

using namespace platform;

struct Piece {
    std::string text;
    bool rtl;
    // Compares text and direction together, so a piece in the right place but with the wrong
    // direction still fails.
    friend bool operator==(const Piece&, const Piece&) = default;
};

std::ostream& operator<<(std::ostream& os, const Piece& p) {
    return os << '[' << p.text << (p.rtl ? " R]" : " L]");
}

// Gives the pieces of a line as they stand on screen from left to right, while the text inside
// each piece stays in reading order. Segment positions count code points, not bytes, so the text
// is decoded first and each piece is cut from the decoded form and encoded again.
std::vector<Piece> visual(const std::string& utf8, ParagraphDirection dir, const std::vector<int>& groups = {}) {
    const std::u32string text = utf8::decode(utf8);
    std::vector<Piece> out;
    for (const BidiSegment& s : orderLine(text, groups, dir).segments)
        out.push_back({utf8::encode(std::u32string_view(text).substr(s.start, s.length)), s.rightToLeft()});
    return out;
}

// Each Arabic letter here takes two bytes, so this name is eight bytes but four code points, and
// the groups passed to orderLine need four entries for it.
const std::string kAhmad = "\xD8\xA3\xD8\xAD\xD9\x85\xD8\xAF";                           // a name
const std::string kWon = "\xD9\x81\xD8\xA7\xD8\xB2";                                     // "won"
// The two isolate marks are invisible but remain characters of the line, so they turn up in the
// expected pieces.
const std::string kIsolate = "\xE2\x81\xA8";                                             // first strong isolate
const std::string kPop = "\xE2\x81\xA9";                                                 // pop directional isolate
const std::string kTricks = "\xD8\xA7\xD9\x84\xD8\xA3\xD9\x83\xD9\x84\xD8\xA7\xD8\xAA";  // "the tricks"

struct Case {
    const char* what;
    std::string text;
    ParagraphDirection dir;
    std::vector<Piece> expected;
};

// GoogleTest finds this by its name and signature and shows the description for a case instead of
// its raw contents.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class BidiOrder : public ::testing::TestWithParam<Case> {};

TEST_P(BidiOrder, PiecesComeInDisplayOrder) {
    const Case& c = GetParam();
    EXPECT_EQ(visual(c.text, c.dir), c.expected) << c.what;
}

// Expected pieces run from the left edge of the screen. In a right to left line the name comes
// first in the text and so stands rightmost, which puts "12" first in the list. A closing mark
// after "hello" has no direction of its own and takes the line's, so it jumps to the far left;
// inside an isolate it takes the direction of the isolated text and stays beside the word. A
// trailing space follows the line's direction too.
INSTANTIATE_TEST_SUITE_P(
    MixedLines, BidiOrder,
    ::testing::Values(Case{"Latin alone", "Layla 12", ParagraphDirection::Auto, {{"Layla 12", false}}},
                      Case{"Arabic alone reads right to left", kAhmad, ParagraphDirection::Auto, {{kAhmad, true}}},
                      Case{"digits after an Arabic name stand to its left and keep their order",
                           kAhmad + " 12",
                           ParagraphDirection::RightToLeft,
                           {{"12", false}, {kAhmad + " ", true}}},
                      Case{"the first strong letter sets the direction",
                           kAhmad + " 12",
                           ParagraphDirection::Auto,
                           {{"12", false}, {kAhmad + " ", true}}},
                      Case{"a Latin name in an Arabic sentence",
                           kWon + " Sami",
                           ParagraphDirection::RightToLeft,
                           {{"Sami", false}, {kWon + " ", true}}},
                      Case{"a score with a slash stays one number",
                           kTricks + " 4/5",
                           ParagraphDirection::RightToLeft,
                           {{"4/5", false}, {kTricks + " ", true}}},
                      Case{"an Arabic word in an English line",
                           "Hi " + kAhmad + "!",
                           ParagraphDirection::LeftToRight,
                           {{"Hi ", false}, {kAhmad, true}, {"!", false}}},
                      Case{"a Latin message's closing mark crosses an Arabic line",
                           kAhmad + " : hello!",
                           ParagraphDirection::RightToLeft,
                           {{"!", true}, {"hello", false}, {kAhmad + " : ", true}}},
                      Case{"an isolated Latin message keeps its closing mark",
                           kAhmad + " : " + kIsolate + "hello!" + kPop,
                           ParagraphDirection::RightToLeft,
                           {{kPop, true}, {"hello!", false}, {kAhmad + " : " + kIsolate, true}}},
                      Case{"an isolated Arabic message keeps its closing mark in an English line",
                           "Sami : " + kIsolate + kWon + "!" + kPop,
                           ParagraphDirection::LeftToRight,
                           {{"Sami : " + kIsolate, false}, {kWon + "!", true}, {kPop, false}}},
                      Case{"trailing space stays at the logical end",
                           "abc ",
                           ParagraphDirection::RightToLeft,
                           {{" ", true}, {"abc", false}}}));

TEST(BidiLine, GroupsSplitPiecesWithoutChangingTheOrder) {
    // Two runs (fonts) in one Arabic word: the pieces still read right to left, the later run on the left.
    const std::string text = kAhmad;  // four letters
    // One group number for each code point: the change from 0 to 1 splits the word after its
    // second letter.
    const auto pieces = visual(text, ParagraphDirection::RightToLeft, {0, 0, 1, 1});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].text, "\xD9\x85\xD8\xAF");  // the last two letters, drawn first from the left
    EXPECT_EQ(pieces[1].text, "\xD8\xA3\xD8\xAD");
}

TEST(BidiLine, EmptyLineKeepsTheAskedDirection) {
    EXPECT_TRUE(orderLine(U"", {}, ParagraphDirection::RightToLeft).rightToLeft);
    // With no strong letter to decide, Auto falls back to left to right.
    EXPECT_FALSE(orderLine(U"", {}, ParagraphDirection::Auto).rightToLeft);
    EXPECT_TRUE(orderLine(U"", {}, ParagraphDirection::Auto).segments.empty());
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    // The literal is split because a hexadecimal escape takes every hex digit that follows, and
    // "b" is one; joined, it would be read as part of the escape.
    EXPECT_EQ(utf8::decode("a\xFF"
                           "b"),
              U"a\uFFFDb");
    // Bad input costs one replacement character per byte: decoding resumes at the very next byte,
    // so these two bytes give two marks, as does the cut sequence below.
    EXPECT_EQ(utf8::decode("\xC0\x80"), U"\uFFFD\uFFFD") << "an overlong form is refused";
    EXPECT_EQ(utf8::decode("\xE2\x82"), U"\uFFFD\uFFFD") << "a cut sequence";
    // A four-byte character beyond the 16-bit range must survive the round trip as a single code
    // point.
    EXPECT_EQ(utf8::encode(utf8::decode(kAhmad + "\xF0\x9F\x82\xA1")), kAhmad + "\xF0\x9F\x82\xA1");
}

}  // namespace

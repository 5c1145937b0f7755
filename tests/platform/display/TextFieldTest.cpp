// TextField layout with the estimating engine (size 20: 11 units per character, 25 per line), auto size and the
// rich-text form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/TextField.h"

namespace platform {
namespace {

std::vector<std::string> lineTexts(const TextField& f) {
    std::vector<std::string> out;
    for (const TextLine& line : f.lines()) {
        std::string text;
        for (const TextRun& r : line.runs) text += r.text;
        out.push_back(text);
    }
    return out;
}

TextFormat size20(TextAlign align = TextAlign::Left) {
    TextFormat f;
    f.size = 20;
    f.align = align;
    return f;
}

// The string holds four bytes but three code points, since the Arabic letter takes two bytes in
// UTF-8. The expected 33 is 3 * 11; counting bytes would give 44. Bold widens a character from 11
// to 12, hence 24 for two.
TEST(TextFieldTest, EstimateEngineMeasuresByCodePoint) {
    TextFormat f = size20();
    TextSize s = TextEngine::current().measure("ab\xD8\xB3", f, false);  // two letters and one Arabic letter
    EXPECT_DOUBLE_EQ(s.width, 33);
    EXPECT_DOUBLE_EQ(s.height, 25);
    EXPECT_DOUBLE_EQ(s.ascent, 20);
    f.bold = true;
    EXPECT_DOUBLE_EQ(TextEngine::current().measure("ab", f, false).width, 24);
}

TEST(TextFieldTest, LineBreakingByMode) {
    struct Case {
        const char* what;
        bool multiline, wordWrap;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"single line folds newlines", false, false, "one\ntwo", {"one two"}},
        {"a single-line field never wraps", false, true, "aaaa bbbb cccc", {"aaaa bbbb cccc"}},
        {"multiline splits at newlines", true, false, "one\r\ntwo\n\nfour", {"one", "two", "", "four"}},
        {"wraps whole words to the box", true, true, "aaaa bbbb cccc", {"aaaa bbbb", "cccc"}},
        {"a word longer than the box stays whole", true, true, "abcdefghijklmno xy", {"abcdefghijklmno", "xy"}},
        {"spaces at a break vanish", true, true, "aaaa     bbbbbbbb", {"aaaa", "bbbbbbbb"}},
        {"wrapping and newlines together", true, true, "aaaa bbbb cccc\ndd", {"aaaa bbbb", "cccc", "dd"}},
    };
    for (const Case& c : cases) {
        TextField f;
        f.setFormat(size20());
        f.setMultiline(c.multiline);
        f.setWordWrap(c.wordWrap);
        // The width is never set, so the cases rest on the default box of 100. "aaaa bbbb" is 9 *
        // 11 = 99 and just fits, while a tenth character would make 110 and force a break.
        f.setText(c.text);  // a 100-wide box: nine characters fit
        EXPECT_EQ(lineTexts(f), c.lines) << c.what;
        // Empty lines count towards the height too: the four lines of the newline case, one of
        // them blank, must give 100.
        EXPECT_DOUBLE_EQ(f.textHeight(), 25.0 * c.lines.size()) << c.what;
    }
}

TEST(TextFieldTest, LinesSitInTheBoxByAlignment) {
    struct Case {
        TextAlign align;
        double x;
    };
    // Each line "abcd" is 44 wide in a box of 200, which leaves 156 free. Left puts all of it
    // after the line, Center half before it (78), Right all before it (156).
    for (const Case& c : {Case{TextAlign::Left, 0}, Case{TextAlign::Center, 78}, Case{TextAlign::Right, 156}}) {
        TextField f;
        f.setWidth(200);
        f.setFormat(size20(c.align));
        f.setMultiline(true);
        f.setText("abcd\nabcd");
        ASSERT_EQ(f.numLines(), 2);
        EXPECT_DOUBLE_EQ(f.lines()[0].x, c.x);
        EXPECT_DOUBLE_EQ(f.lines()[1].y, 25);
        EXPECT_DOUBLE_EQ(f.textWidth(), 44);
    }
}

TEST(TextFieldTest, AutoSizeGrowsFromItsSide) {
    struct Case {
        AutoSize side;
        double boxX;
    };
    // A 100-wide box shrinks to the 66 units of "abcdef".
    for (const Case& c : {Case{AutoSize::Left, 0}, Case{AutoSize::Center, 17}, Case{AutoSize::Right, 34}}) {
        TextField f;
        f.setFormat(size20());
        f.setAutoSize(c.side);
        f.setText("abcdef");
        EXPECT_DOUBLE_EQ(f.width(), 66);
        EXPECT_DOUBLE_EQ(f.height(), 25);
        // The shrunk box moves inside the old 100 units: 34 are left over, so x is 0 for Left, 17
        // for Center and 34 for Right. The line starts where the box does.
        const Rect box = f.contentBounds();
        EXPECT_DOUBLE_EQ(box.x, c.boxX);
        EXPECT_DOUBLE_EQ(f.lines()[0].x, c.boxX);
        // Growing keeps the same side fixed: the right edge for Right, the middle for Center.
        f.setText("abcdefghijkl");  // 132
        // At 132 the box is wider than the original 100, so it reaches past the old edges: x
        // becomes -16 for Center and -32 for Right, while the anchor stays at 50 and 100.
        const Rect grown = f.contentBounds();
        const double anchor = c.side == AutoSize::Left     ? grown.x
                              : c.side == AutoSize::Center ? grown.x + grown.width / 2
                                                           : grown.right();
        const double expectedAnchor = c.side == AutoSize::Left ? 0 : c.side == AutoSize::Center ? 50 : 100;
        EXPECT_DOUBLE_EQ(grown.width, 132);
        EXPECT_DOUBLE_EQ(anchor, expectedAnchor);
    }
}

// With word wrap on, the width is an input to the line breaking, so auto size may change only the
// height. The text breaks into two lines of 99 units; the width stays 100 rather than shrinking to
// 99, and the height becomes 2 * 25.
TEST(TextFieldTest, AutoSizeWithWrapKeepsTheWidthAndFitsTheHeight) {
    TextField f;
    f.setFormat(size20());
    f.setMultiline(true);
    f.setWordWrap(true);
    f.setAutoSize(AutoSize::Left);
    f.setText("aaaa bbbb cccc dddd");
    EXPECT_DOUBLE_EQ(f.width(), 100);
    EXPECT_DOUBLE_EQ(f.height(), 50);
}

TEST(TextFieldTest, ChangesBumpTheRevisionOnlyWhenSomethingChanges) {
    TextField f;
    f.setText("hello");
    const auto revision = f.revision();
    // The tree revision is a static counter and not the field's own, so no other display object
    // may be changed between this reading and the comparisons below.
    const auto tree = DisplayObject::treeRevision();
    f.setText("hello");
    f.setMultiline(false);
    EXPECT_EQ(f.revision(), revision);
    EXPECT_EQ(DisplayObject::treeRevision(), tree);
    f.setText("hello!");
    EXPECT_GT(f.revision(), revision);
    EXPECT_GT(DisplayObject::treeRevision(), tree);
}

// The new format replaces the bold of the first run as well, so both runs end up equal to it. It
// also stays as the field's format: the plain text set afterwards makes a single run with the same
// colour.
TEST(TextFieldTest, SetFormatAppliesToEveryRun) {
    TextField f;
    f.setHtmlText("<b>bold</b> plain");
    ASSERT_EQ(f.runs().size(), 2u);
    TextFormat f2 = size20();
    f2.color = 0x123456;
    f.setFormat(f2);
    for (const TextRun& r : f.runs()) EXPECT_EQ(r.format, f2);
    f.setText("again");
    ASSERT_EQ(f.runs().size(), 1u);
    EXPECT_EQ(f.runs()[0].format.color, 0x123456u);
}

TEST(RichTextTest, TagsMakeRuns) {
    TextField f;
    f.setFormat(size20());
    f.setMultiline(true);
    // The three attributes use double and single quotes on purpose. The line break starts no run
    // of its own; its newline goes to the front of the plain text that follows, which is why four
    // runs are expected and the last begins with a newline.
    f.setHtmlText("<b>Hi</b> <font color=\"#FF0000\" size='30' face=\"02_arabic\">there</font><br/>you &amp; me");
    EXPECT_EQ(f.text(), "Hi there\nyou & me");
    ASSERT_EQ(f.runs().size(), 4u);
    EXPECT_EQ(f.runs()[0].text, "Hi");
    EXPECT_TRUE(f.runs()[0].format.bold);
    EXPECT_FALSE(f.runs()[1].format.bold);
    EXPECT_EQ(f.runs()[2].text, "there");
    EXPECT_EQ(f.runs()[2].format.color, 0xFF0000u);
    EXPECT_DOUBLE_EQ(f.runs()[2].format.size, 30);
    EXPECT_EQ(f.runs()[2].format.font, "02_arabic");
    EXPECT_EQ(f.runs()[3].text, "\nyou & me");
    // The bigger run makes its line taller: 30 * 1.25.
    ASSERT_EQ(f.numLines(), 2);
    EXPECT_DOUBLE_EQ(f.lines()[0].height, 37.5);
    EXPECT_DOUBLE_EQ(f.lines()[0].width, 2 * 12 + 11 + 5 * 16.5);  // bold "Hi", a space, "there" at size 30
}

TEST(RichTextTest, ParagraphsAlignTheirLines) {
    TextField f;
    f.setFormat(size20());
    f.setWidth(200);
    f.setMultiline(true);
    // Paragraphs are parted by one newline, with none after the last. The third has no align
    // attribute and falls back to the field's Left instead of keeping the Right of the one before
    // it.
    f.setHtmlText("<p align=\"center\">abcd</p><p align=right>abcd</p><p>abcd</p>");
    EXPECT_EQ(f.text(), "abcd\nabcd\nabcd");
    ASSERT_EQ(f.numLines(), 3);
    EXPECT_DOUBLE_EQ(f.lines()[0].x, 78);
    EXPECT_DOUBLE_EQ(f.lines()[1].x, 156);
    EXPECT_DOUBLE_EQ(f.lines()[2].x, 0);
}

TEST(RichTextTest, MalformedMarkupKeepsItsText) {
    struct Case {
        std::string html;
        std::string text;
    };
    // Unknown but complete tags vanish, while a tag that is never closed by ">" stays as text. In
    // "<<b>>" only the inner "<b>" is a tag, which leaves "<>". An entity needs its semicolon and
    // a usable code: "&#65;" gives "A", but "&amp" without one and "&#0;" stay as written.
    const Case cases[] = {
        {"a < b", "a < b"},
        {"<b>unclosed", "unclosed"},
        {"</font>stray close", "stray close"},
        {"<i>unknown</i> <span class=x>tags</span>", "unknown tags"},
        {"<font color='zz' size=abc>bad values</font>", "bad values"},
        {"&bogus; &amp &#65;&#x42;&#0;", "&bogus; &amp AB&#0;"},
        {"<", "<"},
        {"<<b>>", "<>"},
        {"<font size=", "<font size="},
        {"x<br", "x<br"},
        {"<b><b>deep</font></b>", "deep"},
        {"", ""},
    };
    for (const Case& c : cases) {
        TextField f;
        f.setHtmlText(c.html);
        EXPECT_EQ(f.text(), c.text) << c.html;
        // The runs are joined again to show that they and the plain text agree, so no character is
        // lost or doubled between the two.
        std::string joined;
        for (const TextRun& r : f.runs()) joined += r.text;
        EXPECT_EQ(joined, c.text) << c.html;
        f.lines();  // lays out without trouble
    }
}

}  // namespace
}  // namespace platform

// Measuring and laying out text with the real fonts: sizes, font fallback per piece, and the scripts given to the
// shaper.

#include "platform/sdl/TtfTextEngine.h"

#include <gtest/gtest.h>

#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Raster.h"

namespace {

using namespace platform;

class TtfTextEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (fonts.fileOf(FontFace::Latin).empty()) GTEST_SKIP() << "no Noto Sans installed";
    }
    FontLibrary fonts;
    TtfTextEngine engine{fonts};
};

TEST_F(TtfTextEngineTest, WidthGrowsWithTextAndSize) {
    TextFormat f;
    f.size = 24;
    const TextSize one = engine.measure("Play", f, false);
    const TextSize two = engine.measure("Play Play", f, false);
    f.size = 48;
    const TextSize big = engine.measure("Play", f, false);
    EXPECT_GT(one.width, 20);
    EXPECT_GT(two.width, 2 * one.width);
    EXPECT_NEAR(big.width, 2 * one.width, 3);
    EXPECT_GT(big.height, one.height);
    EXPECT_GT(one.ascent, 0);
    EXPECT_LT(one.ascent, one.height);
}

TEST_F(TtfTextEngineTest, EmptyTextStillHasALineHeight) {
    TextFormat f;
    const TextSize s = engine.measure("", f, false);
    EXPECT_EQ(s.width, 0);
    EXPECT_GT(s.height, 20);
}

TEST_F(TtfTextEngineTest, BoldIsWider) {
    TextFormat f;
    f.size = 32;
    const double regular = engine.measure("Settings", f, false).width;
    f.bold = true;
    EXPECT_GT(engine.measure("Settings", f, false).width, regular);
}

TEST_F(TtfTextEngineTest, ArabicPiecesAreShapedAsArabicRightToLeft) {
    if (fonts.fileOf(FontFace::Arabic).empty()) GTEST_SKIP() << "no Arabic font installed";
    TextFormat f;
    f.font = "01_arabic";
    const auto line = engine.layout({TextRun{"\xD8\xB3\xD8\xA7\xD9\x85\xD9\x8A 77", f}}, ParagraphDirection::Auto, 1.0);
    ASSERT_EQ(line.pieces.size(), 2u);
    EXPECT_TRUE(line.rightToLeft);
    EXPECT_EQ(line.pieces[0].utf8, "77");
    EXPECT_FALSE(line.pieces[0].rightToLeft);
    EXPECT_STREQ(line.pieces[1].script, "Arab");
    EXPECT_TRUE(line.pieces[1].rightToLeft);
    EXPECT_EQ(line.pieces[1].x, line.pieces[0].width) << "pieces sit side by side";
    EXPECT_EQ(line.width, line.pieces[0].width + line.pieces[1].width);
}

TEST_F(TtfTextEngineTest, DirectionControlsOrderThePiecesAndDrawNothing) {
    TextFormat f;
    f.size = 24;
    // "YOU : " and an isolated "hello!" in a right-to-left line, a right-to-left mark inside.
    const auto line = engine.layout({TextRun{"YOU : \xE2\x81\xA8hello!\xE2\x81\xA9\xE2\x80\x8F", f}},
                                    ParagraphDirection::RightToLeft, 1.0);
    std::vector<std::string> pieces;
    int width = 0;
    for (const auto& piece : line.pieces) {
        pieces.push_back(piece.utf8);
        width += piece.width;
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"hello!", " : ", "YOU"}));
    EXPECT_EQ(line.width, width);
    const double plain = engine.measure("hello!", f, false).width + engine.measure(" : ", f, false).width +
                         engine.measure("YOU", f, false).width;
    EXPECT_EQ(line.width, plain) << "the controls take no room";
}

TEST_F(TtfTextEngineTest, LettersMissingFromTheNamedFontComeFromAnother) {
    if (fonts.fileOf(FontFace::Arabic).empty()) GTEST_SKIP() << "no Arabic font installed";
    // A Latin name in an Arabic-font field is drawn with the Latin face; the suit sign with the symbols face.
    TextFormat f;
    f.font = "01_arabic";
    const auto line = engine.layout({TextRun{"Sami", f}}, ParagraphDirection::Auto, 1.0);
    ASSERT_EQ(line.pieces.size(), 1u);
    EXPECT_EQ(line.pieces[0].font, fonts.font(FontFace::Latin, 24));
    if (fonts.fileOf(FontFace::Symbols).empty()) return;
    TextFormat latin;
    const auto suit = engine.layout({TextRun{"A\xE2\x99\xA0", latin}}, ParagraphDirection::Auto, 1.0);
    ASSERT_EQ(suit.pieces.size(), 2u);
    EXPECT_EQ(suit.pieces[1].font, fonts.font(FontFace::Symbols, 24));
    EXPECT_GT(suit.pieces[1].width, 5);
}

TEST_F(TtfTextEngineTest, LayoutAtAScaleUsesTheScaledSize) {
    TextFormat f;
    f.size = 30;
    const auto full = engine.layout({TextRun{"Friends", f}}, ParagraphDirection::Auto, 1.0);
    const auto half = engine.layout({TextRun{"Friends", f}}, ParagraphDirection::Auto, 0.5);
    EXPECT_NEAR(half.width, full.width / 2.0, 3);
}

TEST_F(TtfTextEngineTest, MissingFontFilesLeaveAnEstimateAndNoCrash) {
    FontLibrary none({"/nonexistent-font-folder"});
    TtfTextEngine bare(none);
    TextFormat f;
    const TextSize s = bare.measure("Play", f, false);
    EXPECT_EQ(s.width, 0);
    EXPECT_GT(s.height, 0);
}

// How far below the line's top the middle of its ink lies, the line drawn at the top of a canvas as a button's
// label is drawn at the top of its box.
double inkMiddleBelowLineTop(TtfTextEngine& engine, const std::string& text, const TextFormat& f) {
    const auto line = engine.layout({TextRun{text, f}}, ParagraphDirection::Auto, 1.0);
    Canvas canvas(4 * line.width + 8, 3 * line.height);
    engine.draw(line, canvas, 4, line.ascent);
    int top = canvas.height(), bottom = -1;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if ((canvas.row(y)[x] >> 24) > 0x80) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return (top + bottom + 1) / 2.0;
}

TEST_F(TtfTextEngineTest, AnArabicLineSitsInTheMiddleOfItsHeightAsALatinLineDoes) {
    if (fonts.fileOf(FontFace::ArabicBold).empty()) GTEST_SKIP() << "no Arabic font installed";
    // The labels of the yes and no, bid and pass buttons, in the faces and size they are drawn in.
    TextFormat latin;
    latin.size = 44;
    latin.bold = true;
    TextFormat arabic = latin;
    arabic.font = "01_arabic";
    const double yes = inkMiddleBelowLineTop(engine, "Yes", latin);
    for (const char* label : {"نعم", "لا", "باس", "اطلب"}) {
        SCOPED_TRACE(label);
        const double offset = inkMiddleBelowLineTop(engine, label, arabic);
        EXPECT_NEAR(offset, yes, 0.1 * latin.size) << "an Arabic label is as high in its line as a Latin one";
    }
    // The line stays tall enough for the letters that reach furthest down and up.
    const auto line = engine.layout({TextRun{"نعم", arabic}}, ParagraphDirection::Auto, 1.0);
    const auto latinLine = engine.layout({TextRun{"Yes", latin}}, ParagraphDirection::Auto, 1.0);
    EXPECT_GE(line.height, latinLine.height);
}

TEST_F(TtfTextEngineTest, FontsTrimmedBetweenFramesKeepTheSizesUsedLast) {
    for (int size = 10; size < 30; ++size) ASSERT_NE(fonts.font(FontFace::Latin, size), nullptr);
    TTF_Font* recent = fonts.font(FontFace::Latin, 12);  // used again: now the most recent
    fonts.trim(4);
    EXPECT_EQ(fonts.openFonts(), 4);
    EXPECT_EQ(fonts.font(FontFace::Latin, 12), recent) << "a kept size is not opened again";
    EXPECT_EQ(fonts.openFonts(), 4);
    // A closed size opens again when asked for, and measures as before.
    TextFormat f;
    f.font = "01_english";
    f.size = 11;
    const TextSize before = engine.measure("Trick", f, false);
    fonts.trim(0);
    EXPECT_EQ(fonts.openFonts(), 0);
    EXPECT_EQ(engine.layout({TextRun{"Trick", f}}, ParagraphDirection::Auto, 1.0).width,
              static_cast<int>(before.width));
}

}  // namespace

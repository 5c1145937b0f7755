// The renderer drawing small trees offscreen: shapes, transforms, alpha, scroll windows, text, bitmaps, glows and
// the texture cache.

#include "platform/sdl/Renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "OffscreenTarget.h"
#include "platform/core/Loop.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace {

using namespace platform;
using sdltest::OffscreenTarget;
using sdltest::Rgba;

// The rectangle is drawn from the shape's own origin and then placed with setPosition, so x and y
// are where its top-left corner lands and a later rotation turns it about that corner. The alpha
// given here goes into the fill, apart from the object's own setAlpha.
std::shared_ptr<Shape> box(double x, double y, double w, double h, Rgb color, double alpha = 1) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(color, alpha);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    s->setPosition(x, y);
    return s;
}

// Stage and target have the same 200 x 150 size, so the tests read stage coordinates directly as
// target pixels. GoogleTest builds a new fixture for each test, so no tree or cached picture
// carries over.
class RendererTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test draws into a target
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(target.ok()) << SDL_GetError(); }

    // Declared before the stage because the stage is constructed from it; members are destroyed in
    // reverse order, so the loop also outlives the fixture's hold on the stage.
    Loop loop{Loop::Clock::Virtual};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 200, 150);
    OffscreenTarget target{200, 150};
};

TEST_F(RendererTest, FilledShapeCoversItsRectangleAndNothingElse) {
    stage->addChild(box(20, 30, 40, 20, 0xFF0000));
    target.draw(*stage, 0x000000);
    const Rgba inside = target.at(40, 40);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0);
    // The box fills columns 20..59 and rows 30..49, so these four probes are the first pixels
    // beyond its left, right, top and bottom edges.
    EXPECT_EQ(target.at(19, 40).r, 0);
    EXPECT_EQ(target.at(60, 40).r, 0);
    EXPECT_EQ(target.at(40, 29).r, 0);
    EXPECT_EQ(target.at(40, 50).r, 0);
    // The total over the whole target, 800 pixels, catches gaps and strays that the single probes
    // would miss.
    EXPECT_EQ(target.countNot(0x000000, 0, 0, 200, 150), 40 * 20);
}

TEST_F(RendererTest, RoundedCornersAreAntiAliased) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0xFFFFFF);
    s->graphics().drawRoundRect(0, 0, 100, 100, 60);  // corner radius 30
    s->setPosition(50, 20);
    stage->addChild(s);
    target.draw(*stage);
    // The corner arc is centred at (80, 50) with radius 30. Pixel (50, 20) is about 42 away from
    // that centre, so it lies outside the fill.
    EXPECT_EQ(target.at(50, 20).r, 0) << "the corner itself is cut away";
    EXPECT_EQ(target.at(100, 70).r, 255);
    // Somewhere along the corner's arc the edge pixels are partly covered.
    int partial = 0;
    // These 30 x 30 pixels are the square that holds the top-left arc. Values near 0 or 255 are
    // left out, so only clearly blended pixels count; a hard-edged corner would give none.
    for (int y = 20; y < 50; ++y)
        for (int x = 50; x < 80; ++x) {
            const int r = target.at(x, y).r;
            if (r > 20 && r < 235) ++partial;
        }
    EXPECT_GT(partial, 10);
}

TEST_F(RendererTest, RotatedChildTurnsAboutItsParentsOrigin) {
    auto parent = std::make_shared<Container>();
    parent->setPosition(100, 20);
    // At 90 degrees a child point (x, y) lands at (-y, x) from the parent's origin: the far corner
    // (60, 10) becomes (-10, 60), which is (90, 80) on the stage.
    parent->setRotation(90);  // clockwise: the child's +x runs down the screen
    parent->addChild(box(0, 0, 60, 10, 0x00FF00));
    stage->addChild(parent);
    target.draw(*stage);
    // Unturned it would cover (100..160, 20..30); turned it covers (90..100, 20..80).
    EXPECT_EQ(target.at(130, 25).g, 0);
    EXPECT_GT(target.at(95, 50).g, 200);
    // Five pixels past the turned bar's lower end at y = 80, so a bar that came out too long fails
    // here.
    EXPECT_EQ(target.at(95, 85).g, 0);
}

TEST_F(RendererTest, HalfTurnedShapeIsDrawnAtAnAngle) {
    auto s = box(0, 0, 80, 80, 0xFFFFFF);
    // Rotation turns the square about its own origin, its top-left corner, which is why that
    // corner stays at (100, 18) as the diamond's top.
    s->setPosition(100, 18);
    s->setRotation(45);
    stage->addChild(s);
    target.draw(*stage);
    // A diamond: its top corner at (100, 18), its centre straight below at (100, 18 + 40 * sqrt 2).
    EXPECT_GT(target.at(100, 70).r, 200);
    // At y = 25 the diamond is only 7 pixels below its tip and spans about x = 93..107, so x = 70
    // is well outside.
    EXPECT_EQ(target.at(70, 25).r, 0) << "left of the top corner stays clear";
    // The left corner is at about x = 100 - 56.6 = 43.4. Unturned, the square would start at x =
    // 100 and leave this pixel black.
    EXPECT_GT(target.at(60, 72).r, 200) << "the left corner reaches out";
}

TEST_F(RendererTest, AlphaMultipliesDownTheTree) {
    auto parent = std::make_shared<Container>();
    parent->setAlpha(0.5);
    auto half = box(10, 10, 30, 30, 0xFFFFFF);
    auto quarter = box(60, 10, 30, 30, 0xFFFFFF);
    quarter->setAlpha(0.5);
    parent->addChild(half);
    parent->addChild(quarter);
    stage->addChild(parent);
    target.draw(*stage);
    // Only the parent's 0.5 applies here: 255 * 0.5 = 127.5.
    EXPECT_NEAR(target.at(25, 25).r, 128, 3);
    // The child's own 0.5 multiplies the parent's: 255 * 0.5 * 0.5 = 63.75. The tolerance of 3
    // leaves room for rounding at each step.
    EXPECT_NEAR(target.at(75, 25).r, 64, 3);
}

TEST_F(RendererTest, RotatedHalfTransparentChildBlends) {
    stage->addChild(box(0, 0, 200, 150, 0x0000FF));
    auto s = box(100, 40, 40, 40, 0xFF0000);
    s->setRotation(30);
    s->setAlpha(0.5);
    stage->addChild(s);
    target.draw(*stage);
    // Turned back by 30 degrees, the offset (0, 35) from the square's origin becomes about (17.5,
    // 30.3), inside its 40 x 40 area. Half red over full blue leaves about 127.5 in both channels.
    const Rgba mid = target.at(100, 75);  // inside the turned square
    EXPECT_NEAR(mid.r, 128, 8);
    EXPECT_NEAR(mid.b, 127, 8);
    // Here the offset (50, 5) turns back to about (45.8, -20.7), outside the square, so the blue
    // background must be untouched.
    const Rgba outside = target.at(150, 45);
    EXPECT_EQ(outside.r, 0);
    EXPECT_EQ(outside.b, 255);
}

TEST_F(RendererTest, ScrollWindowClipsAndShiftsItsChildren) {
    auto window = std::make_shared<Container>();
    window->setPosition(50, 50);
    window->addChild(box(0, 0, 100, 100, 0xFFFF00));
    // The child's point (20, 10) is moved to the container's origin at (50, 50). The child is
    // larger than the window on every side, so the window is filled completely.
    window->setScrollRect(Rect{20, 10, 30, 40});
    stage->addChild(window);
    target.draw(*stage);
    // The window shows a 30 x 40 part of the child, its top-left corner at the container's origin.
    EXPECT_EQ(target.countNot(0x000000, 0, 0, 200, 150), 30 * 40);
    EXPECT_GT(target.at(50, 50).r, 200);
    // The last pixel inside the window: columns run 50..79 and rows 50..89. The two probes after
    // it are one step past the right and the bottom edge.
    EXPECT_GT(target.at(79, 89).r, 200);
    EXPECT_EQ(target.at(80, 60).r, 0);
    EXPECT_EQ(target.at(60, 90).r, 0);
}

TEST_F(RendererTest, NestedScrollWindowsClipToBoth) {
    auto outer = std::make_shared<Container>();
    // The outer window shows 0..60 on both axes and the inner one, placed at 40, shows 40..90.
    // Only their overlap 40..60 may be painted, hence 20 x 20.
    outer->setScrollRect(Rect{0, 0, 60, 60});
    auto inner = std::make_shared<Container>();
    inner->setPosition(40, 40);
    inner->setScrollRect(Rect{0, 0, 50, 50});
    inner->addChild(box(0, 0, 100, 100, 0xFFFFFF));
    outer->addChild(inner);
    stage->addChild(outer);
    target.draw(*stage);
    EXPECT_EQ(target.countNot(0x000000, 0, 0, 200, 150), 20 * 20);
}

TEST_F(RendererTest, WindowScrolledOutOfViewDrawsNothing) {
    auto window = std::make_shared<Container>();
    window->setPosition(250, 50);  // off the target
    window->setScrollRect(Rect{0, 0, 30, 30});
    // On the stage this child spans x = -50..350, right across the target, so the test fails if
    // the clip is lost. The window itself covers x = 250..280, beyond the 200-pixel width.
    window->addChild(box(-300, 0, 400, 100, 0xFFFFFF));
    stage->addChild(window);
    target.draw(*stage);
    EXPECT_EQ(target.countNot(0x000000, 0, 0, 200, 150), 0) << "an empty clip must not turn into no clip";
}

TEST_F(RendererTest, HiddenAndTransparentObjectsDrawNothing) {
    auto hidden = box(10, 10, 20, 20, 0xFFFFFF);
    // Both objects lie wholly inside the target, so being hidden or having zero alpha is the only
    // thing that keeps them from showing.
    hidden->setVisible(false);
    auto clear = box(50, 10, 20, 20, 0xFFFFFF);
    clear->setAlpha(0);
    stage->addChild(hidden);
    stage->addChild(clear);
    target.draw(*stage);
    EXPECT_EQ(target.countNot(0x000000, 0, 0, 200, 150), 0);
}

TEST_F(RendererTest, LinearGradientRunsFromFirstToLastColour) {
    auto s = std::make_shared<Shape>();
    Gradient g;
    g.kind = Gradient::Kind::Linear;
    g.colors = {0x000000, 0xFFFFFF};
    g.alphas = {1, 1};
    // Ratios place the colours along the ramp from 0 to 255, so black sits at one end and white at
    // the other. No extent is given here; the ramp is expected to span the drawn rectangle.
    g.ratios = {0, 255};
    s->graphics().beginGradientFill(g);
    s->graphics().drawRect(0, 0, 200, 20);
    stage->addChild(s);
    // The red background has no green, so a rising green channel can only come from the gradient.
    target.draw(*stage, 0xFF0000);
    EXPECT_LT(target.at(2, 10).g, 10);
    // Half way along the 200 pixels the ramp is half way up: 100.5 / 200 * 255 is about 128.
    EXPECT_NEAR(target.at(100, 10).g, 128, 6);
    EXPECT_GT(target.at(197, 10).g, 245);
}

TEST_F(RendererTest, RadialGradientIsLightAtTheCentre) {
    auto s = std::make_shared<Shape>();
    Gradient g;
    g.kind = Gradient::Kind::Radial;
    g.colors = {0xFFFFFF, 0x000000};
    g.alphas = {1, 1};
    g.ratios = {0, 255};
    s->graphics().beginGradientFill(g);
    s->graphics().drawRect(0, 0, 200, 150);
    stage->addChild(s);
    target.draw(*stage, 0xFF0000);
    // (100, 75) is the middle of the 200 x 150 rectangle, where the first colour belongs; the
    // corner must have reached the last one.
    EXPECT_GT(target.at(100, 75).g, 245);
    EXPECT_LT(target.at(1, 1).g, 10);
    EXPECT_LT(target.at(100, 75).g - target.at(100, 40).g, 255);
    // The probe 35 pixels above the centre must be darker than the centre, so a flat white fill
    // would fail.
    EXPECT_GT(target.at(100, 75).g, target.at(100, 40).g);
}

TEST_F(RendererTest, StrokeRingLeavesTheInsideClear) {
    auto s = std::make_shared<Shape>();
    // No fill is begun, so only the outline is painted. The 4-pixel line is centred on the path:
    // around the left edge at x = 20 it covers 18..22, and the top edge is covered alike.
    s->graphics().lineStyle(4, 0xFFFFFF);
    s->graphics().drawRect(20, 20, 100, 80);
    stage->addChild(s);
    target.draw(*stage);
    EXPECT_GT(target.at(20, 60).r, 200) << "on the edge";
    EXPECT_GT(target.at(70, 21).r, 200);
    EXPECT_EQ(target.at(70, 60).r, 0) << "inside stays clear";
    EXPECT_EQ(target.at(70, 15).r, 0) << "outside the stroke's half width";
}

TEST_F(RendererTest, BitmapShowsItsPixels) {
    // The fill value is ARGB: opaque green. One pixel is then set to opaque red.
    auto data = std::make_shared<BitmapData>(4, 4, true, 0xFF00FF00);
    data->setPixel32(0, 0, 0xFFFF0000);
    auto bitmap = std::make_shared<Bitmap>(data);
    bitmap->setPosition(10, 10);
    // Each bitmap pixel becomes a 10 x 10 block and the whole covers 10..50. The probes hit the
    // middle of pixel (0, 0), the middle of pixel (2, 2) and a point beyond the bitmap.
    bitmap->setScale(10);
    stage->addChild(bitmap);
    target.draw(*stage);
    EXPECT_EQ(target.at(15, 15).r, 255);
    EXPECT_EQ(target.at(15, 15).g, 0);
    EXPECT_EQ(target.at(35, 35).g, 255);
    EXPECT_EQ(target.at(55, 55).g, 0);

    data->setPixel32(0, 0, 0xFF0000FF);  // a new revision of the same data is drawn again
    target.draw(*stage);
    // The Bitmap still holds the same BitmapData and was not touched itself, so blue shows only if
    // the renderer notices that the data changed.
    EXPECT_EQ(target.at(15, 15).b, 255);
}

TEST_F(RendererTest, GlowSpreadsColourAroundTheObject) {
    auto s = box(80, 50, 40, 40, 0xFFFFFF);
    s->setFilters({GlowFilter{0xFFFF00, 1, 10, 10, 5}});
    stage->addChild(s);
    target.draw(*stage);
    // The square starts at x = 80, so this pixel lies outside it. High red and green with little
    // blue identify the yellow glow rather than white spilling over from the square.
    const Rgba near = target.at(77, 70);  // just left of the square
    EXPECT_GT(near.r, 150);
    EXPECT_GT(near.g, 150);
    EXPECT_LT(near.b, 60);
    EXPECT_EQ(target.at(100, 70).b, 255) << "the object itself is drawn above its glow";
    EXPECT_EQ(target.at(20, 70).r, 0) << "the glow fades out";

    s->clearFilters();
    target.draw(*stage);
    // The glow reached outside the square's own rectangle, so removing the filter has to clear
    // that wider area too.
    EXPECT_EQ(target.at(77, 70).r, 0);
}

// [SECTION] Text

class TextRenderTest : public RendererTest {
protected:
    // Installs the target's text engine before the field is created, then puts the field on the
    // stage at (10, 10). With the default size its box covers x = 10..190 and y = 10..50. The
    // stage shares ownership of the returned field, so a test may ignore the result.
    std::shared_ptr<TextField> field(const std::string& text, TextFormat f, double w = 180, double h = 40) {
        TextEngine::install(&target.text());
        auto t = std::make_shared<TextField>();
        t->setFormat(f);
        t->setWidth(w);
        t->setHeight(h);
        t->setText(text);
        t->setPosition(10, 10);
        stage->addChild(t);
        return t;
    }
    // The installed engine belongs to the target, a fixture member destroyed after TearDown.
    // Resetting the pointer here keeps it from outliving that engine.
    void TearDown() override { TextEngine::install(nullptr); }
};

TEST_F(TextRenderTest, TextFieldDrawsItsTextInItsColour) {
    TextFormat f;
    f.size = 24;
    f.color = 0x00FF00;
    field("Hello", f);
    target.draw(*stage);
    int green = 0;
    // The scan covers exactly the field's box and counts strongly green pixels, leaving out the
    // faint ones at the glyphs' edges.
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 190; ++x) green += target.at(x, y).g > 200 && target.at(x, y).r < 50 ? 1 : 0;
    EXPECT_GT(green, 50);
    EXPECT_EQ(target.countNot(0x000000, 100, 0, 200, 150), 0) << "five letters at 24 stay in the left half";
}

TEST_F(TextRenderTest, ArabicIsShapedNotDrawnLetterByLetter) {
    // Which fonts exist depends on the machine, so a missing Arabic face skips the test instead of
    // failing it.
    if (target.fonts().fileOf(FontFace::Arabic).empty()) GTEST_SKIP() << "no Arabic font installed";
    TextFormat f;
    f.font = "01_arabic";
    f.size = 32;
    const std::string joined = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";  // salam: seen, lam, alef, meem
    std::string apart;  // the same letters kept from joining by zero-width non-joiners
    for (const char* letter : {"\xD8\xB3", "\xD9\x84", "\xD8\xA7", "\xD9\x85"}) {
        // The separator goes between letters only: nothing is added before the first, when the
        // string is still empty.
        if (!apart.empty()) apart += "\xE2\x80\x8C";
        apart += letter;
    }
    const double w1 = target.text().measure(joined, f, true).width;
    const double w2 = target.text().measure(apart, f, true).width;
    EXPECT_GT(w1, 0);
    // Joined letter forms differ in width from separate ones, while the non-joiner adds none. If
    // the letters were laid out one by one, both widths would agree. The sign is ignored because
    // either may be wider.
    EXPECT_GT(std::abs(w1 - w2), 2.0) << "joined " << w1 << " apart " << w2;
}

TEST_F(TextRenderTest, RightAlignedArabicSitsAgainstTheRightEdge) {
    if (target.fonts().fileOf(FontFace::Arabic).empty()) GTEST_SKIP() << "no Arabic font installed";
    TextFormat f;
    f.font = "01_arabic";
    f.size = 28;
    f.align = TextAlign::Right;
    auto t = field("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", f, 180, 50);  // marhaba
    t->setRightToLeft(true);
    target.draw(*stage);
    // Both start values lie outside the 200-pixel target, so a field that drew nothing leaves
    // rightmost at -1 and stops at the assertion below.
    int rightmost = -1, leftmost = 1000;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if (target.at(x, y).r > 100) {
                rightmost = std::max(rightmost, x);
                leftmost = std::min(leftmost, x);
            }
    ASSERT_GE(rightmost, 0) << "the field drew nothing";
    // The box runs from x = 10 to 190. The range 180..191 allows for the last glyph's side spacing
    // and a pixel of edge blending.
    EXPECT_GE(rightmost, 180) << "the line ends at the box's right edge (190)";
    EXPECT_LE(rightmost, 191);
    EXPECT_GT(leftmost, 60) << "and the left of the box stays empty";
}

TEST_F(TextRenderTest, ChangedTextIsDrawnAgain) {
    TextFormat f;
    f.size = 24;
    auto t = field("I", f);
    target.draw(*stage);
    const int before = target.countNot(0x000000, 0, 0, 200, 150);
    t->setText("WWWWW");
    target.draw(*stage);
    // Were the old picture reused, both counts would be equal. Five wide letters must cover more
    // than three times the pixels of one narrow letter.
    EXPECT_GT(target.countNot(0x000000, 0, 0, 200, 150), before * 3);
}

// [SECTION] Texture cache

TEST_F(RendererTest, UnchangedTreeRasterizesNothingAndMovedObjectsKeepTheirPictures) {
    auto a = box(10, 10, 30, 30, 0xFF0000);
    auto b = box(60, 10, 30, 30, 0x00FF00);
    stage->addChild(a);
    stage->addChild(b);
    target.draw(*stage);
    // One picture for each of the two shapes; the counter covers only the latest draw.
    EXPECT_EQ(target.renderer().lastFrame().picturesMade, 2);
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesMade, 0);
    // Position and alpha are applied when a picture is put on the target and are not part of the
    // picture, so changing them must not cause a new one.
    a->setPosition(100, 100);
    b->setAlpha(0.5);
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesMade, 0);
    EXPECT_EQ(target.at(110, 110).r, 255);
}

TEST_F(RendererTest, RedrawnShapeIsRasterizedAgain) {
    auto a = box(10, 10, 30, 30, 0xFF0000);
    stage->addChild(a);
    target.draw(*stage);
    a->graphics().clear();
    a->graphics().beginFill(0x0000FF);
    a->graphics().drawRect(0, 0, 60, 60);
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesMade, 1);
    // This pixel lies outside the old square, 10..40, and inside the new one, 10..70, so the old
    // picture cannot satisfy it.
    EXPECT_EQ(target.at(60, 60).b, 255);
}

TEST_F(RendererTest, PicturesOfRemovedObjectsAreDropped) {
    auto a = box(10, 10, 30, 30, 0xFF0000);
    auto b = box(60, 10, 30, 30, 0x00FF00);
    stage->addChild(a);
    stage->addChild(b);
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesAlive, 2);
    stage->removeChild(b.get());
    // After the stage lets go, this is the last reference. Only with the object gone must the next
    // draw drop its picture; a removed object that is still alive can keep its own.
    b.reset();
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesAlive, 1);
}

TEST_F(RendererTest, ScaledObjectIsRasterizedAtItsScreenScale) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0xFFFFFF);
    s->graphics().drawCircle(10, 10, 10);
    s->setScale(6);  // a 120-pixel disc, smooth at that size
    stage->addChild(s);
    target.draw(*stage);
    // Where the row at y = 20 crosses the disc's edge (x = 15.3) one or two pixels are partly covered: neither the
    // hard 6-pixel steps of a small picture blown up nor the 6-pixel ramp of a smoothed one.
    int partial = 0;
    // Stops at the disc's centre, x = 60, so the row crosses the edge once and only that crossing
    // is counted.
    for (int x = 0; x < 60; ++x) {
        const int r = target.at(x, 20).r;
        if (r > 20 && r < 235) ++partial;
    }
    EXPECT_LE(partial, 2);
    EXPECT_GE(partial, 1);
    EXPECT_GT(target.at(60, 60).r, 250);
}

TEST_F(RendererTest, DrawingFarLargerThanTheTargetIsMadeWhereItShowsAndAgainWhenMoreOfItShows) {
    // A felt of 1600 x 1200 under a 200 x 150 target, hanging off it on every side.
    auto felt = box(-700, -500, 1600, 1200, 0x00FF00);
    stage->addChild(felt);
    target.draw(*stage);
    EXPECT_EQ(target.countNot(0x00FF00, 0, 0, 200, 150), 0);
    // The limit is 480,000 against 1,920,000 pixels in the whole drawing; the target itself has
    // only 30,000.
    EXPECT_LT(target.renderer().memory().shapes, 1600u * 1200u / 4) << "only what shows is kept";

    // Moved a little, it still covers what it made: nothing is rasterized.
    felt->setPosition(-690, -495);
    // The visible part of the felt shifts from x = 700..900 to 690..890, and from y = 500..650 to
    // 495..645, in its own coordinates. The kept picture must therefore reach past what the first
    // frame showed.
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesMade, 0);
    EXPECT_EQ(target.countNot(0x00FF00, 0, 0, 200, 150), 0);

    // Moved so that its right part shows, which was never made: made again, with its edge in place.
    felt->setPosition(-1500, -500);
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesMade, 1);
    // The felt's right edge is now at -1500 + 1600 = 100, so columns 0..99 are green and the rest
    // is background.
    EXPECT_EQ(target.countNot(0x00FF00, 0, 0, 100, 150), 0);
    EXPECT_EQ(target.countNot(0x000000, 100, 0, 200, 150), 0);
}

TEST_F(RendererTest, OverItsBudgetTheCacheDropsWhatWasDrawnLongestAgoButNeverWhatTheFrameDrew) {
    auto a = box(10, 10, 40, 40, 0xFF0000);
    auto b = box(60, 10, 40, 40, 0x00FF00);
    auto c = box(110, 10, 40, 40, 0x0000FF);
    for (const auto& s : {a, b, c}) stage->addChild(s);
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesAlive, 3);

    // Off the stage but alive, b and then c would be kept for 600 frames; with room for two, the older goes.
    const std::size_t three = target.renderer().memory().shapes;
    // Removing b one frame before c sets their ages: b was last on the stage in the first frame, c
    // in the second, while a stays on it throughout.
    stage->removeChild(b.get());
    target.draw(*stage);
    stage->removeChild(c.get());
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesAlive, 3);
    // Two thirds of the total holds two pictures, and the extra 1 makes up for integer division.
    // Were the total 4800, the budget would be 3201. The excess is dropped by the next draw.
    target.renderer().setBudget(2 * three / 3 + 1);
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesAlive, 2) << "b, drawn longest ago, went; a and c stayed";
    // The count alone does not tell which picture went; putting c back without a new picture being
    // made does.
    stage->addChild(c);
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesMade, 0) << "c was kept";
    stage->removeChild(c.get());

    // With no room at all, the picture the current frame needs must still survive.
    target.renderer().setBudget(0);
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesAlive, 1) << "a, drawn by every frame, stays";
    EXPECT_EQ(target.at(30, 30).r, 255);
    stage->addChild(b);
    target.draw(*stage);
    EXPECT_EQ(target.renderer().lastFrame().picturesMade, 1) << "b comes back, made anew";
    EXPECT_EQ(target.at(80, 30).g, 255);
}

}  // namespace

// A subtree drawn into pixels of its own: in its own coordinates whatever its place, scale, alpha and visibility on
// screen, over the background colour, with its children's transforms kept.

#include <gtest/gtest.h>

#include <memory>

#include "platform/display/Container.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/sdl/SubtreeDrawing.h"

namespace {

using platform::BitmapData;
using platform::Container;
using platform::Shape;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;

// The rectangle starts at the shape's own (0, 0) and its place comes from setPosition alone, so a
// scale set later grows it away from (x, y) without moving its top-left corner.
std::shared_ptr<Shape> square(double x, double y, double side, platform::Rgb colour) {
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(colour);
    shape->graphics().drawRect(0, 0, side, side);
    shape->graphics().endFill();
    shape->setPosition(x, y);
    return shape;
}

// Each value set on the parent and the subtree would move, shrink, turn, fade or hide the red
// square if the drawing applied it. Only the child's own position and scale may show in the
// pixels.
TEST(SubtreeDrawing, TheSubtreeIsDrawnFromItsOwnOriginOverTheBackground) {
    auto parent = std::make_shared<Container>();
    parent->setPosition(300, 200);
    parent->setScale(3);
    auto subtree = std::make_shared<Container>();
    parent->addChild(subtree);
    subtree->setPosition(50, 60);
    subtree->setScale(0.5);
    subtree->setRotation(30);
    subtree->setAlpha(0.2);
    subtree->setVisible(false);
    auto child = square(10, 20, 30, 0xFF0000);
    child->setScale(2);  // 60 x 60 from (10, 20)
    subtree->addChild(child);

    const auto pixels = platform::drawSubtree(*subtree, 100, 100, 0xFFFFFF);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width(), 100);
    EXPECT_FALSE(pixels->transparent());
    EXPECT_EQ(pixels->getPixel32(5, 5), kWhite);
    EXPECT_EQ(pixels->getPixel32(11, 21), kRed) << "the child at its own place and scale, at full strength";
    // The child ends at 10 + 30 * 2 = 70 across and 20 + 30 * 2 = 80 down, so (68, 78) lies just
    // inside it and (72, 82) just outside.
    EXPECT_EQ(pixels->getPixel32(68, 78), kRed);
    EXPECT_EQ(pixels->getPixel32(72, 82), kWhite);
    // The subtree on screen is left as it was.
    EXPECT_FALSE(subtree->visible());
    EXPECT_DOUBLE_EQ(subtree->alpha(), 0.2);
}

TEST(SubtreeDrawing, ASizeThatCannotBeDrawnGivesNoPixels) {
    Container empty;
    EXPECT_FALSE(platform::drawSubtree(empty, 0, 10, 0));
    EXPECT_FALSE(platform::drawSubtree(empty, 10, -1, 0));
    // A positive size can be refused too: there is an upper limit as well as a lower one.
    EXPECT_FALSE(platform::drawSubtree(empty, 100000, 10, 0));
    const auto blank = platform::drawSubtree(empty, 4, 3, 0x123456);
    ASSERT_TRUE(blank);
    // The background is given without alpha and comes out opaque, up to the last pixel of the 4 x
    // 3 picture.
    EXPECT_EQ(blank->getPixel32(3, 2), 0xFF123456u);
}

TEST(SubtreeDrawing, TheStageIsCapturedWholeAtTheScaleAsked) {
    platform::Loop loop;
    platform::Stage stage(loop, 200, 100);
    stage.addChild(square(0, 0, 200, 0xFFFFFF));
    stage.addChild(square(180, 80, 20, 0xFF0000));  // the lower-right corner

    const auto half = platform::captureStage(stage, 0.5);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width(), 100);
    EXPECT_EQ(half->height(), 50);
    // At half scale the red square covers 90 to 100 across and 40 to 50 down, so (97, 47) is in it
    // and (85, 35) is not.
    EXPECT_EQ(half->getPixel32(97, 47), kRed) << "the corner is scaled in, not cut off";
    EXPECT_EQ(half->getPixel32(85, 35), kWhite);

    // Fractions of a pixel are dropped: 200 x 100 at 0.333 gives 66 x 33.
    const auto third = platform::captureStage(stage, 0.333);
    ASSERT_TRUE(third);
    // 200 * 0.333 is 66.6, which rounding would turn into 67.
    EXPECT_EQ(third->width(), 66);
    EXPECT_EQ(third->height(), 33);
    EXPECT_FALSE(platform::captureStage(stage, 0));
}

}  // namespace

// Frames painted only where they differ from the last one must come out exactly as if painted whole.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "OffscreenTarget.h"
#include "platform/core/Loop.h"
#include "platform/display/Container.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace {

using namespace platform;
using sdltest::OffscreenTarget;

// The antialiased round corners blend with what lies beneath them, so painting them again over old
// pixels, without restoring the background first, would change the result.
std::shared_ptr<Shape> plate(double x, double y, double w, double h, Rgb color, double alpha = 1) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(color, alpha);
    s->graphics().drawRoundRect(0, 0, w, h, 20);
    s->setPosition(x, y);
    return s;
}

// A table-like scene: a background, a half-transparent panel, cards (one turned), a scroll window and a glow.
struct Scene {
    Loop loop{Loop::Clock::Virtual};
    // Built from the loop, which must therefore be declared above it.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 320, 240);
    std::shared_ptr<Shape> panel = plate(20, 20, 140, 90, 0x000000, 0.55);
    std::vector<std::shared_ptr<Shape>> cards;
    std::shared_ptr<Container> window = std::make_shared<Container>();

    // The order of these calls is the stacking order: background at index 0, panel at 1, cards at
    // 2..6 and the window on top at 7. Changes that insert or move a child by index rely on it.
    Scene() {
        stage->addChild(plate(0, 0, 320, 240, 0x1F7A48));
        stage->addChild(panel);
        for (int i = 0; i < 5; ++i) {
            // The cards are 30 apart but 50 wide, so neighbours overlap by 20 and a change to one
            // also touches what lies over or under it.
            cards.push_back(plate(60 + 30 * i, 120, 50, 72, 0xFFFFFF));
            stage->addChild(cards.back());
        }
        cards[2]->setRotation(15);
        cards[4]->setFilters({GlowFilter{0xE8B923, 1, 8, 8, 3}});
        window->setPosition(200, 20);
        window->setScrollRect(Rect{0, 0, 80, 60});
        // Larger than the 80 x 60 window and starting above and left of it, so the window stays
        // filled when a change scrolls it by (10, 5).
        window->addChild(plate(-20, -10, 100, 100, 0xD32F2F));
        stage->addChild(window);
    }
};

// One edit made between two frames; the text names it in test output and failure messages.
struct Change {
    const char* what;
    std::function<void(Scene&)> apply;
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the object's raw bytes.
void PrintTo(const Change& c, std::ostream* os) {
    *os << c.what;
}

class Repaint : public ::testing::TestWithParam<Change> {};

// One target draws the scene before and after the change, so its second frame can be partial. A
// second, new target draws only the changed scene and has no earlier frame to build on, which
// makes it the reference.
TEST_P(Repaint, MatchesAWholePaintAndPaintsLittle) {
    Scene scene;
    OffscreenTarget partial(320, 240);
    partial.draw(*scene.stage);
    GetParam().apply(scene);
    partial.draw(*scene.stage);
    // The statistics describe the latest frame only, so this is the count for the change and not
    // for the first full paint.
    const long painted = partial.renderer().lastFrame().pixelsPainted;

    OffscreenTarget whole(320, 240);
    whole.draw(*scene.stage);
    int differ = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const auto a = partial.at(x, y), b = whole.at(x, y);
            differ += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
        }
    EXPECT_EQ(differ, 0) << GetParam().what;
    // Half the target is 38,400 pixels. Together with the lower bound of zero this rejects both a
    // full repaint and a change that went unnoticed.
    EXPECT_LT(painted, 320 * 240 / 2) << GetParam().what << ": only the changed parts are painted";
    EXPECT_GT(painted, 0) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Repaint,
    ::testing::Values(Change{"a card moves", [](Scene& s) { s.cards[1]->setX(s.cards[1]->x() + 7); }},
                      Change{"a card fades", [](Scene& s) { s.cards[3]->setAlpha(0.4); }},
                      Change{"a card is hidden", [](Scene& s) { s.cards[0]->setVisible(false); }},
                      Change{"a card is removed", [](Scene& s) { s.stage->removeChild(s.cards[1].get()); }},
                      Change{"a card is added under the others",
                             [](Scene& s) { s.stage->addChildAt(plate(100, 150, 50, 72, 0x1A3A6B), 2); }},
                      Change{"two cards swap places in the stack",
                             [](Scene& s) { s.stage->setChildIndex(s.cards[0].get(), s.stage->numChildren() - 1); }},
                      Change{"the turned card turns further", [](Scene& s) { s.cards[2]->setRotation(25); }},
                      Change{"the glowing card moves", [](Scene& s) { s.cards[4]->setY(130); }},
                      Change{"the scroll window scrolls",
                             [](Scene& s) {
                                 s.window->setScrollRect(Rect{10, 5, 80, 60});
                             }},
                      Change{"the panel is redrawn", [](Scene& s) {
                                 // The new drawing is smaller and more transparent than the old
                                 // 140 x 90 plate, so the area to repaint must include the part
                                 // that is no longer covered.
                                 s.panel->graphics().clear();
                                 s.panel->graphics().beginFill(0x000000, 0.3);
                                 s.panel->graphics().drawRect(0, 0, 100, 60);
                             }}));

TEST(RepaintWhole, NothingChangedPaintsNothing) {
    Scene scene;
    OffscreenTarget target(320, 240);
    target.draw(*scene.stage);
    // The first frame has nothing to compare with and paints all 76,800 pixels; the second, with
    // the same tree, paints none.
    EXPECT_EQ(target.renderer().lastFrame().pixelsPainted, 320 * 240);
    target.draw(*scene.stage);
    EXPECT_EQ(target.renderer().lastFrame().pixelsPainted, 0);
    EXPECT_EQ(target.renderer().lastFrame().picturesMade, 0);
}

TEST(RepaintWhole, PixelsChangedBehindTheRenderersBackArePaintedAgainWhenAsked) {
    Scene scene;
    OffscreenTarget target(320, 240);
    target.draw(*scene.stage);
    // A null rectangle fills the whole surface. The write bypasses the renderer and leaves the
    // tree unchanged, so without invalidate the next draw would find nothing to paint.
    SDL_FillRect(target.surface(), nullptr, 0xFF0000FF);
    target.renderer().invalidate();
    target.draw(*scene.stage);
    // 0x48 is the blue part of the background colour 0x1F7A48, and (5, 230) is a spot where no
    // card, panel or window lies over it.
    EXPECT_EQ(target.at(5, 230).b, 0x48) << "the felt is back";
}

}  // namespace

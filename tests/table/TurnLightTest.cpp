// Whose turn it is, as the table shows it: the seat to move has its light plainly on, at the light's strongest and
// at its weakest moment, on each of the four panels (the local hand's own look on its turn is in
// TableSwitchesTest). With ORVANTA_SHOTS_DIR set, each light is drawn there, cropped to its seat's picture, at
// both moments.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "TableOnScreen.h"
#include "platform/display/Bitmap.h"
#include "platform/sdl/ScreenCapture.h"
#include "support/OffscreenTarget.h"

namespace {

using platform::Rect;
using tabletest::TableOnScreen;

// A pixel of the light's gold over the felt, at any strength the light takes; the frame's brown is not one.
bool golden(const support::Rgba& p) {
    return p.r > 120 && p.g > 110 && p.b < 90 && p.r - p.b > 80;
}

// The golden pixels of `area` outside `inner`, within the screen's frame.
int goldAround(const support::OffscreenTarget& target, const Rect& area, const Rect& inner) {
    int n = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.bottom()); ++y)
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.right()); ++x) {
            // The screen's own frame, with its gold line, runs along the edges.
            constexpr int kScreenFrame = 12;
            if (x < kScreenFrame || y < kScreenFrame || x >= target.width() - kScreenFrame ||
                y >= target.height() - kScreenFrame)
                continue;
            if (inner.contains({x + 0.5, y + 0.5})) continue;
            if (golden(target.at(x, y))) ++n;
        }
    return n;
}

void saveCrop(support::OffscreenTarget& target, const Rect& box, const std::string& name) {
    const char* dir = std::getenv("ORVANTA_SHOTS_DIR");
    if (!dir) return;
    auto whole = platform::captureSurface(target.surface());
    if (!whole) return;
    const int x0 = std::max(0, static_cast<int>(box.x)), y0 = std::max(0, static_cast<int>(box.y));
    const int w = std::min(whole->width() - x0, static_cast<int>(box.width));
    const int h = std::min(whole->height() - y0, static_cast<int>(box.height));
    platform::BitmapData crop(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) crop.setPixel32(x, y, whole->getPixel32(x0 + x, y0 + y));
    platform::savePng(crop, std::filesystem::path(dir) / name);
}

struct LightShape {
    int w, h;
    const char* name;
};

void PrintTo(const LightShape& s, std::ostream* os) {
    *os << s.name;
}

class TurnLight : public testing::TestWithParam<LightShape> {};

TEST_P(TurnLight, TheSeatToMoveIsPlainlyLitAtTheLightsStrongestAndWeakestMoment) {
    const LightShape shape = GetParam();
    TableOnScreen on(shape.w, shape.h);
    table::Table& screen = on.openOffline();
    support::OffscreenTarget target(shape.w, shape.h, support::TextLayout::Fonts);
    ASSERT_TRUE(target.ok()) << SDL_GetError();
    platform::Stage& stage = on.t.harness.stage();
    // The Dash question stands over the play area at the deal; the lights are looked at without it.
    screen.activate_dash_call(false);
    for (int panel = 0; panel < 4; ++panel) {
        SCOPED_TRACE("panel " + std::to_string(panel));
        platform::Container* seat = screen.seatPanel(panel);
        auto* led = dynamic_cast<platform::MovieClip*>(seat->find("led"));
        ASSERT_NE(led, nullptr);
        const Rect picture = seat->find("player_image.avatar")->getBounds(&stage);
        // The ring's own zone around the picture, clear of the badge and the medal beside it.
        const double reach = 0.14 * picture.width;
        const Rect light{picture.x - reach, picture.y - reach, picture.width + 2 * reach, picture.height + 2 * reach};
        const Rect crop{picture.x - picture.width / 3, picture.y - picture.height / 3, picture.width * 5 / 3,
                        picture.height * 5 / 3};
        const double band = light.width * light.height - picture.width * picture.height;

        on.gsv().who_is_turn = 0;
        screen._ARRANGE->check_player2();
        target.draw(stage);
        const int unlit = goldAround(target, light, picture);
        EXPECT_LT(unlit, 0.03 * band) << "a seat not on turn shows no light";

        on.gsv().who_is_turn = panel + 1;  // offline the local player sits on chair 0: panel k shows chair k
        screen._ARRANGE->check_player2();
        EXPECT_TRUE(led->isPlaying());
        for (auto [frame, moment] : {std::pair{2, "strongest"}, std::pair{13, "weakest"}}) {
            SCOPED_TRACE(moment);
            led->gotoAndStop(frame);
            target.draw(stage);
            EXPECT_GT(goldAround(target, light, picture), 0.25 * band) << "a broad gold ring around the picture";
            saveCrop(
                target, crop,
                std::string("turn-light-") + shape.name + "-panel" + std::to_string(panel) + "-" + moment + ".png");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TurnLight,
                         testing::Values(LightShape{1920, 1080, "1920x1080"}, LightShape{1000, 1000, "1000x1000"}),
                         [](const auto& info) { return std::string("S") + info.param.name; });

}  // namespace

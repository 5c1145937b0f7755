// The compositor's pixel arithmetic and its runs: copies, blends, fades and clips.

#include "platform/sdl/Compositor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;

struct Target {
    std::vector<std::uint32_t> px = std::vector<std::uint32_t>(16 * 4, 0xFF000000u);
    PixelTarget view() { return {px.data(), 16, 4, 16}; }
    std::uint32_t at(int x, int y) const { return px[y * 16 + x]; }
};

Picture row(std::vector<std::uint32_t> premultiplied) {
    Picture p;
    const int w = static_cast<int>(premultiplied.size());
    p.assign(std::move(premultiplied), w, 1);
    return p;
}

TEST(Compositor, RunsSplitOpaquePartialAndClearPixels) {
    const Picture p = row({0, 0xFF112233, 0xFF112233, 0x80404040, 0, 0xFFFFFFFF});
    const auto runs = p.row(0);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].x, 1);
    EXPECT_EQ(runs[0].length, 2);
    EXPECT_TRUE(runs[0].opaque);
    EXPECT_FALSE(runs[1].opaque);
    EXPECT_EQ(runs[2].x, 5);
    EXPECT_FALSE(p.opaque());
    EXPECT_TRUE(p.solid().empty()) << "a picture with a partly covered pixel is no solid rectangle";
}

TEST(Compositor, SolidRectangleIsFoundInsideClearPixels) {
    Picture p;
    std::vector<std::uint32_t> px(4 * 3, 0);
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) px[y * 4 + x] = 0xFF00FF00;
    p.assign(px, 4, 3);
    const ClipRect s = p.solid();
    EXPECT_EQ(s.x0, 1);
    EXPECT_EQ(s.y0, 1);
    EXPECT_EQ(s.x1, 3);
    EXPECT_EQ(s.y1, 3);
}

TEST(Compositor, HalfCoveredWhiteOverBlackIsGrey) {
    Target t;
    composite(t.view(), row({0x80808080}), 2, 1, 255, {0, 0, 16, 4});
    EXPECT_EQ(t.at(2, 1), 0xFF808080u);
    EXPECT_EQ(t.at(3, 1), 0xFF000000u);
}

TEST(Compositor, FadedOpaqueRunBlendsInsteadOfCopying) {
    Target t;
    composite(t.view(), row({0xFFFFFFFF, 0xFFFFFFFF}), 0, 0, 64, {0, 0, 16, 4});
    EXPECT_EQ(t.at(0, 0) & 0xFF, 64u);
    EXPECT_EQ(t.at(1, 0) & 0xFF, 64u);
}

TEST(Compositor, ClipAndTargetEdgesCutThePicture) {
    Target t;
    const Picture p = row(std::vector<std::uint32_t>(10, 0xFFFF0000));
    composite(t.view(), p, 10, 0, 255, {0, 0, 12, 4});  // clipped at x = 12
    composite(t.view(), p, -5, 2, 255, {0, 0, 16, 4});  // hangs off the left edge
    EXPECT_EQ(t.at(11, 0), 0xFFFF0000u);
    EXPECT_EQ(t.at(12, 0), 0xFF000000u);
    EXPECT_EQ(t.at(4, 2), 0xFFFF0000u);
    EXPECT_EQ(t.at(5, 2), 0xFF000000u);
}

TEST(Compositor, StraightPixelsArePremultipliedOnTheWayIn) {
    Picture p;
    const std::uint32_t straight[] = {0x80FF0000};
    p.assignStraight(straight, 1, 1);
    EXPECT_EQ(p.pixels()[0], 0x80800000u);
}

}  // namespace

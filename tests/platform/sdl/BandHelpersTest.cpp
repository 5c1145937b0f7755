// The helper threads that draw a large picture's bands: every band back in order, drawn on a cleared canvas, the
// same picture whoever drew it, and a failure that comes out of the job without stopping the helpers.

#include "platform/sdl/BandHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/sdl/GraphicsRaster.h"

namespace {

using namespace platform;

constexpr int kWidth = 7, kRows = 3;

// Each band is painted with its own number, after checking that it came cleared.
struct Recording {
    std::vector<int> taken;
    bool allCleared = true;
    bool allRight = true;

    BandHelpers::Draw draw() {
        return [this](int band, Canvas& canvas) {
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    // Another helper may be drawing beside this one: only the flag is shared, and only ever cleared.
                    if (canvas.row(y)[x] != 0) allCleared = false;
                    canvas.row(y)[x] = static_cast<std::uint32_t>(band + 1);
                }
        };
    }
    BandHelpers::Take take() {
        return [this](int band, const Canvas& canvas) {
            taken.push_back(band);
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (canvas.row(y)[x] != static_cast<std::uint32_t>(band + 1)) allRight = false;
        };
    }
};

std::vector<int> upTo(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

TEST(BandHelpers, HandsEveryBandBackInOrderOnACanvasOfItsOwn) {
    for (const int threads : {0, 1, 3}) {
        BandHelpers helpers(threads);
        for (const int bands : {1, 2, 37}) {
            Recording r;
            helpers.run(bands, kWidth, kRows, r.draw(), r.take());
            EXPECT_EQ(r.taken, upTo(bands)) << threads << " threads, " << bands << " bands";
            EXPECT_TRUE(r.allCleared) << threads << " threads, " << bands << " bands";
            EXPECT_TRUE(r.allRight) << threads << " threads, " << bands << " bands";
        }
    }
}

TEST(BandHelpers, AFailedBandComesOutOfTheJobAndTheHelpersGoOn) {
    for (const int threads : {0, 3}) {
        BandHelpers helpers(threads);
        Recording r;
        const BandHelpers::Draw failing = [&r](int band, Canvas& canvas) {
            if (band == 5) throw std::runtime_error("no memory for the band");
            r.draw()(band, canvas);
        };
        EXPECT_THROW(helpers.run(20, kWidth, kRows, failing, r.take()), std::runtime_error) << threads;
        // Some of the bands before the failed one may have been taken, in order; none from it on.
        ASSERT_LE(r.taken.size(), 5u) << threads;
        EXPECT_EQ(r.taken, upTo(static_cast<int>(r.taken.size()))) << threads;
        Recording again;
        helpers.run(20, kWidth, kRows, again.draw(), again.take());
        EXPECT_EQ(again.taken, upTo(20)) << threads;
        EXPECT_TRUE(again.allRight) << threads;
    }
}

TEST(BandHelpers, ALargeDrawingIsTheSamePixelForPixelWhoeverDrawsItsBands) {
    Gradient glow;
    glow.kind = Gradient::Kind::Radial;
    glow.colors = {0x2E7D4F, 0x0B2B1A, 0x000000};
    glow.alphas = {1, 0.8, 0.4};
    glow.ratios = {0, 160, 255};
    Graphics g;
    g.beginGradientFill(glow);
    g.drawRect(0, 0, 960, 540);
    g.endFill();
    g.lineStyle(6, 0xF2C14E, 0.7);
    g.beginFill(0xB3261E, 0.6);
    g.drawRoundRect(80, 60, 500, 380, 40);
    g.endFill();
    g.lineStyle(0);
    g.beginFill(0xFFFFFF, 0.9);
    g.drawEllipse(600, 100, 300, 400);
    g.endFill();
    g.lineStyle(3, 0x1F6FEB);
    g.moveTo(10, 500);
    g.lineTo(400, 20);
    g.lineTo(950, 530);
    BandHelpers alone(0), three(3);
    // Upright at twice the size (the box filler and the accumulator), and turned (contours only).
    for (const Matrix& m : {Matrix{2, 0, 0, 2, 0, 0}, Matrix{1.6, 0.5, -0.5, 1.6, 0, 0}}) {
        const RasterImage a = rasterize(g, m, nullptr, alone);
        const RasterImage b = rasterize(g, m, nullptr, three);
        ASSERT_GT(static_cast<long>(a.width) * a.height, 1000000L) << "large enough to be shared";
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        EXPECT_EQ(a.originX, b.originX);
        EXPECT_EQ(a.originY, b.originY);
        EXPECT_EQ(a.picture.opaque(), b.picture.opaque());
        long differing = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) differing += a.picture.pixel(x, y) != b.picture.pixel(x, y);
        EXPECT_EQ(differing, 0) << "matrix a=" << m.a << " b=" << m.b;
    }
}

}  // namespace

// The resampler: a picture shown upright at another size takes a quicker road than a turned one, and both must
// give the same pixels.

#include "platform/sdl/Raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace platform;

// A source with something different in every pixel: colour ramps both ways, clear and translucent corners.
Canvas rampSource() {
    constexpr int w = 23, h = 17;
    std::vector<std::uint32_t> px(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = x < 3 && y < 3 ? 0 : x > 19 ? 0x80 : 0xFF;
            px[y * w + x] = (a << 24) | ((x * 11) << 16) | ((y * 15) << 8) | ((x * y) & 0xFF);
        }
    return canvasFromArgb(px.data(), w, h);
}

TEST(Raster, UprightResamplingMatchesTheTurnedRoad) {
    const Canvas src = rampSource();
    struct Case {
        double sx, sy;
        bool smooth;
    };
    // Scales that put no sample exactly on a pixel edge, where a turn of any size could tip it either way.
    for (const Case c : {Case{2.7183, 2.7183, true}, Case{2.3071, 0.7213, true}, Case{0.4517, 1.6129, true},
                         Case{2.5127, 2.5127, false}}) {
        const PlacedCanvas upright = resample(src, Matrix{c.sx, 0, 0, c.sy, 0, 0}, c.smooth, 4096);
        // A turn too small to move any sample, through the general road.
        const double t = 1e-12;
        const PlacedCanvas turned =
            resample(src, Matrix{c.sx * std::cos(t), c.sx * std::sin(t), -c.sy * std::sin(t), c.sy * std::cos(t), 0, 0},
                     c.smooth, 4096);
        // The turned box may take one more pixel on an edge; the pixels are compared where both lie.
        const int dx = upright.originX - turned.originX, dy = upright.originY - turned.originY;
        ASSERT_GT(upright.canvas.width(), 0);
        int differing = 0, compared = 0;
        for (int y = 0; y < upright.canvas.height(); ++y)
            for (int x = 0; x < upright.canvas.width(); ++x) {
                const int tx = x + dx, ty = y + dy;
                if (tx < 0 || ty < 0 || tx >= turned.canvas.width() || ty >= turned.canvas.height()) continue;
                ++compared;
                for (int shift : {0, 8, 16, 24}) {
                    const int a = static_cast<int>((upright.canvas.row(y)[x] >> shift) & 0xFF);
                    const int b = static_cast<int>((turned.canvas.row(ty)[tx] >> shift) & 0xFF);
                    if (std::abs(a - b) > 1) ++differing;
                }
            }
        EXPECT_GT(compared, upright.canvas.width() * (upright.canvas.height() - 1));
        EXPECT_EQ(differing, 0) << "scale " << c.sx << " x " << c.sy << (c.smooth ? " smooth" : " nearest");
    }
}

}  // namespace

// Drawings taller than the rasterizer's band of rows: nothing may show where one band ends and the next begins.

#include "platform/sdl/GraphicsRaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace platform;

double coverageOf(std::uint32_t premultiplied) {
    // The share of the pixel that is covered is read from alpha alone, which works because the
    // fill is fully opaque.
    return (premultiplied >> 24) / 255.0;
}

TEST(GraphicsRaster, TallCircleCoversEveryRowByItsChord) {
    constexpr double r = 90;
    Graphics g;
    g.beginFill(0xFFFFFF);
    g.drawCircle(0, 0, r);
    g.endFill();
    for (const double scale : {1.0, 1.7, 3.1}) {
        const RasterImage img = rasterize(g, Matrix{scale, 0, 0, scale, 0, 0});
        ASSERT_FALSE(img.empty());
        // Even at scale 1 the circle is 180 pixels high, so this holds for every scale tried.
        ASSERT_GT(img.height, 128) << "the circle spans several bands of rows";
        const double radius = r * scale;
        for (int y = 0; y < img.height; ++y) {
            double covered = 0;
            for (int x = 0; x < img.width; ++x) covered += coverageOf(img.picture.pixel(x, y));
            // The circle's area within the row, in pixels: its chord averaged over the row's height.
            double chord = 0;
            // Averages the chord at 32 heights, each in the middle of its slice. Slices beyond the
            // radius add nothing, which also keeps the square root from getting a negative number.
            for (int k = 0; k < 32; ++k) {
                const double t = img.originY + y + (k + 0.5) / 32;
                if (std::abs(t) < radius) chord += 2 * std::sqrt(radius * radius - t * t) / 32;
            }
            EXPECT_NEAR(covered, chord, 2.0) << "row " << y << " at scale " << scale;
        }
    }
}

TEST(GraphicsRaster, GradientRunsOnAcrossBandsWithoutASeam) {
    Gradient down;
    down.colors = {0x000000, 0xFFFFFF};
    down.ratios = {0, 255};
    down.alphas = {1, 1};
    down.angle = 90;
    down.box = {0, 0, 40, 400};
    for (const bool rounded : {false, true}) {
        Graphics g;
        g.beginGradientFill(down);
        if (rounded)
            g.drawRoundRect(0, 0, 40, 400, 20);  // through the coverage accumulator
        else
            g.drawRect(0, 0, 40, 400);  // through the box filler
        g.endFill();
        const RasterImage img = rasterize(g, Matrix{});
        ASSERT_EQ(img.height, 402);
        int last = -1;
        // The first and last rows are left out, where edges and rounded corners blend with the
        // clear surroundings and would upset the comparison of levels.
        for (int y = 20; y < 380; ++y) {
            // The ramp is grey, so the lowest byte, blue, stands for the brightness.
            const auto level = static_cast<int>(img.picture.pixel(20, y) & 0xFF);
            if (last >= 0) {
                EXPECT_GE(level, last) << "row " << y << (rounded ? " (rounded)" : "");
                // The ramp climbs 255 levels over 400 rows, about 0.64 a row. A rise of more than
                // 3 would be a visible jump, and a fall would mean that a band restarted the
                // gradient.
                EXPECT_LE(level - last, 3) << "row " << y << (rounded ? " (rounded)" : "");
            }
            last = level;
        }
        EXPECT_GT(last, 200) << "the gradient reaches white near the bottom";
    }
}

}  // namespace

// The rasterizer: the resampler's upright road against its turned one, and a shape's coverage painted from its
// stretches of one coverage against the same coverage painted pixel by pixel: both must give the same pixels.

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
    // The largest is large enough for the turned road to share its rows out among the band helpers.
    for (const Case c : {Case{2.7183, 2.7183, true}, Case{2.3071, 0.7213, true}, Case{0.4517, 1.6129, true},
                         Case{2.5127, 2.5127, false}, Case{9.4871, 9.4871, true}}) {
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

// [SECTION] Painting coverage

// A background that is not one colour: the painting under a translucent fill changes from pixel to pixel here and
// stays the same for long stretches there.
Canvas stripedCanvas(int w, int h) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.row(y)[x] = x % 29 < 13 ? 0xFF204060u : (x + y) % 3 ? 0x80402010u : 0u;
    return c;
}

std::vector<Paint> samplePaints(int w, int h) {
    std::vector<Paint> paints{Paint::solidColor(0x3366CC, 1), Paint::solidColor(0xCC6633, 0.4)};
    Gradient g;
    g.colors = {0xFF0000, 0x00FF00, 0x0000FF};
    g.alphas = {1, 0.5, 1};
    g.box = Rect{0, 0, static_cast<double>(w), static_cast<double>(h)};
    for (auto kind : {Gradient::Kind::Linear, Gradient::Kind::Radial}) {
        g.kind = kind;
        g.angle = kind == Gradient::Kind::Linear ? 30 : 0;
        paints.push_back(Paint::gradient(g, Matrix{}, g.box));
    }
    return paints;
}

// A row is painted from its stretches of one coverage exactly as from its pixels, whatever the stretches' lengths
// next to the shortest that is painted flat, and with clear stretches inside.
TEST(Raster, RowOfStretchesPaintsAsTheSameRowPixelByPixel) {
    constexpr int w = 90, h = 3;
    const std::vector<std::vector<std::pair<int, float>>> rows = {
        {{7, 0.5f}, {8, 1.0f}, {9, 0.25f}, {1, 0.0f}, {20, 1.0f}},
        {{1, 0.1f}, {3, 0.9f}, {40, 0.0f}, {2, 0.3f}, {30, 0.7f}},
        {{64, 1.0f}},
        {{8, 0.0f}, {8, 0.6f}, {7, 1.0f}, {7, 0.2f}},
    };
    for (const Paint& paint : samplePaints(w, h))
        for (const auto& stretches : rows) {
            Canvas byPixel = stripedCanvas(w, h), byStretch = stripedCanvas(w, h);
            std::vector<float> coverage;
            std::vector<Canvas::CoverageRun> runs;
            const int x0 = 5;
            for (const auto& [n, c] : stretches) {
                runs.push_back({x0 + static_cast<int>(coverage.size()), c});
                coverage.insert(coverage.end(), n, c);
            }
            const int end = x0 + static_cast<int>(coverage.size());
            byPixel.blendRow(1, x0, end - x0, coverage.data(), paint);
            std::vector<float> scratch(coverage.size());
            byStretch.blendRuns(1, runs.data(), runs.size(), end, paint, scratch.data());
            EXPECT_EQ(byPixel.pixels(), byStretch.pixels()) << "first stretch " << stretches.front().first;
        }
}

// A run of one coverage painted at once gives every pixel what painting it alone gives, over a background that
// changes every few pixels and stays the same for long stretches.
TEST(Raster, FlatRunPaintsAsItsPixelsOneByOne) {
    constexpr int w = 150, h = 4;
    for (const Paint& paint : samplePaints(w, h))
        for (const float coverage : {1.0f, 0.6f}) {
            Canvas flat = stripedCanvas(w, h), perPixel = stripedCanvas(w, h);
            const std::vector<float> same(w, coverage);
            for (int y = 0; y < h; ++y) {
                flat.blendFlat(y, 3, w - 5, coverage, paint);
                perPixel.blendSpan(y, 3, w - 5, same.data(), paint);
            }
            EXPECT_EQ(perPixel.pixels(), flat.pixels()) << "coverage " << coverage;
        }
}

// An opaque radial gradient filled flat steps from colour to colour along each row instead of taking a root per
// pixel: it must give the colour the root gives in every pixel, whether a pixel moves many colours (a small
// gradient), a fraction of one (a screen's felt), the row passes the centre or not, and the gradient is turned.
TEST(Raster, OpaqueRadialRunGivesTheColoursLookedUpPerPixel) {
    constexpr int w = 400, h = 24;
    Gradient g;
    g.kind = Gradient::Kind::Radial;
    g.colors = {0x0000FF, 0xFF0000};  // a colour of its own for every index
    struct Case {
        const char* what;
        Rect box;
        double angle;
        double rowSpacing;  // canvas rows stand this far apart on the gradient, so that a few rows reach far
    };
    for (const Case c : {Case{"small, many colours a pixel", {150, 2, 40, 30}, 0, 1},
                         Case{"screen-sized, centre crossed", {-760, -528, 1920, 1080}, 0, 23.3},
                         Case{"centre far off the row", {900, 400, 1600, 900}, 0, 7},
                         Case{"turned, squeezed", {20, -10, 700, 90}, 37, 3.1}}) {
        const Matrix toLocal{1, 0, 0, c.rowSpacing, 0, 0};
        g.box = c.box;
        g.angle = c.angle;
        const Paint paint = Paint::gradient(g, toLocal, c.box);
        ASSERT_TRUE(paint.opaque);
        Canvas flat(w, h), perPixel(w, h);
        const std::vector<float> full(w, 1.0f);
        for (int y = 0; y < h; ++y) {
            flat.blendFlat(y, 0, w, 1.0f, paint);
            perPixel.blendSpan(y, 0, w, full.data(), paint);
        }
        EXPECT_EQ(perPixel.pixels(), flat.pixels()) << c.what;
    }
}

// Filling a shape gives the pixels of handing its coverage over row by row: outlines with holes, edges that cross,
// slivers thinner than a pixel, shapes cut by the canvas's edges.
TEST(Raster, FilledShapeMatchesItsCoveragePaintedRowByRow) {
    constexpr int w = 120, h = 70;
    std::vector<std::vector<std::vector<Point>>> shapes;
    std::vector<Point> disc;
    for (int i = 0; i < 64; ++i)
        disc.push_back({60 + 45.3 * std::cos(i * M_PI / 32), 35 + 30.7 * std::sin(i * M_PI / 32)});
    std::vector<Point> hole;
    for (int i = 63; i >= 0; --i)
        hole.push_back({58 + 20.2 * std::cos(i * M_PI / 32), 36 + 12.9 * std::sin(i * M_PI / 32)});
    shapes.push_back({disc});
    shapes.push_back({disc, hole});
    shapes.push_back({{{10.5, 5.25}, {110.75, 20.5}, {15.2, 64.1}, {100.3, 3.7}}});     // crossing edges
    shapes.push_back({{{3.3, 10.1}, {116.6, 10.4}, {116.6, 10.9}, {3.3, 10.6}}});       // a sliver
    shapes.push_back({{{-20.5, -10.2}, {140.4, -5.5}, {130.1, 90.7}, {-15.3, 80.2}}});  // past every edge
    for (const Paint& paint : samplePaints(w, h))
        for (std::size_t s = 0; s < shapes.size(); ++s) {
            Canvas filled = stripedCanvas(w, h), reference = stripedCanvas(w, h);
            {
                Coverage coverage(w, h);
                for (const auto& contour : shapes[s]) coverage.polygon(contour);
                coverage.fill(filled, paint);
            }
            {
                Coverage coverage(w, h);
                for (const auto& contour : shapes[s]) coverage.polygon(contour);
                coverage.resolve(
                    [&](int y, int x0, int count, const float* c) { reference.blendRow(y, x0, count, c, paint); });
            }
            EXPECT_EQ(reference.pixels(), filled.pixels()) << "shape " << s;
        }
}

}  // namespace

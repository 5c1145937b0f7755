// The compositor's pixel arithmetic and its runs: copies, blends, fades and clips.

#include "platform/sdl/Compositor.h"

#include "platform/sdl/PixelMath.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;

// A surface of 16 by 4 pixels, opaque black to start with, whose rows follow each other without a
// gap: pixel (2, 1) is at index 1 * 16 + 2 = 18.
struct Target {
    std::vector<std::uint32_t> px = std::vector<std::uint32_t>(16 * 4, 0xFF000000u);
    PixelTarget view() { return {px.data(), 16, 4, 16}; }
    std::uint32_t at(int x, int y) const { return px[y * 16 + x]; }
};

Picture row(std::vector<std::uint32_t> premultiplied) {
    Picture p;
    // The width is read before the vector is moved from; afterwards its size could no longer be
    // relied on.
    const int w = static_cast<int>(premultiplied.size());
    p.assign(std::move(premultiplied), w, 1);
    return p;
}

// The widest picture there is: the flags kept beside each run's position and length must not leak into them.
TEST(Compositor, RunsAtTheFarEdgeOfTheWidestPictureKeepTheirPlaceAndKind) {
    constexpr int kWide = 8192;
    std::vector<std::uint32_t> px(kWide, 0xFFFFFFFF);
    // Premultiplied: the alpha is 0x80 and no colour channel exceeds it. It differs from the white
    // before it, so it must begin a run of its own.
    px.back() = 0x80402010;
    const Picture p = row(px);
    const auto runs = p.row(0);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].x(), 0);
    EXPECT_EQ(runs[0].length(), kWide - 1);
    EXPECT_TRUE(runs[0].plain());
    EXPECT_TRUE(runs[0].opaque());
    EXPECT_EQ(runs[1].x(), kWide - 1);
    EXPECT_EQ(runs[1].length(), 1);
    // A single pixel is too short a stretch to be kept as one colour, so its value is stored as a
    // pixel.
    EXPECT_FALSE(runs[1].plain());
    EXPECT_FALSE(runs[1].opaque());
    EXPECT_EQ(p.pixel(kWide - 2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(p.pixel(kWide - 1, 0), 0x80402010u);
}

TEST(Compositor, RunsSplitOpaquePartialAndClearPixels) {
    const Picture p = row({0, 0xFF112233, 0xFF112233, 0x80404040, 0, 0xFFFFFFFF});
    const auto runs = p.row(0);
    // Clear pixels make no run, and a change from opaque to translucent starts a new one: pixels 1
    // to 2, then 3, then 5.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].x(), 1);
    EXPECT_EQ(runs[0].length(), 2);
    EXPECT_TRUE(runs[0].opaque());
    EXPECT_FALSE(runs[1].opaque());
    EXPECT_EQ(runs[2].x(), 5);
    EXPECT_FALSE(p.opaque());
    EXPECT_TRUE(p.solid().empty()) << "a picture with a partly covered pixel is no solid rectangle";
}

TEST(Compositor, SolidRectangleIsFoundInsideClearPixels) {
    Picture p;
    std::vector<std::uint32_t> px(4 * 3, 0);
    // Fills columns 1 and 2 of rows 1 and 2. The far edges of the rectangle are exclusive, so x1
    // and y1 come out as 3.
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
    // Source over target on premultiplied values: colour 128 + 0 * 127 / 255 = 128, alpha 128 +
    // 255 * 127 / 255 = 255. The target therefore stays opaque.
    EXPECT_EQ(t.at(2, 1), 0xFF808080u);
    EXPECT_EQ(t.at(3, 1), 0xFF000000u);
}

TEST(Compositor, FadedOpaqueRunBlendsInsteadOfCopying) {
    Target t;
    composite(t.view(), row({0xFFFFFFFF, 0xFFFFFFFF}), 0, 0, 64, {0, 0, 16, 4});
    // White faded to 64 has channels of 255 * 64 / 255 = 64, and the black beneath adds nothing. A
    // plain copy of the opaque run would give 255.
    EXPECT_EQ(t.at(0, 0) & 0xFF, 64u);
    EXPECT_EQ(t.at(1, 0) & 0xFF, 64u);
}

TEST(Compositor, ClipAndTargetEdgesCutThePicture) {
    Target t;
    const Picture p = row(std::vector<std::uint32_t>(10, 0xFFFF0000));
    // Ten pixels from x = 10 would reach 19; the clip's right edge is exclusive, so 10 and 11 are
    // painted.
    composite(t.view(), p, 10, 0, 255, {0, 0, 12, 4});  // clipped at x = 12
    // Pixels -5 to 4 are asked for and 0 to 4 are on the target, so the first five source pixels
    // must be skipped.
    composite(t.view(), p, -5, 2, 255, {0, 0, 16, 4});  // hangs off the left edge
    EXPECT_EQ(t.at(11, 0), 0xFFFF0000u);
    EXPECT_EQ(t.at(12, 0), 0xFF000000u);
    EXPECT_EQ(t.at(4, 2), 0xFFFF0000u);
    EXPECT_EQ(t.at(5, 2), 0xFF000000u);
}

// Rows that mix every kind of run: clear, opaque and translucent stretches of one colour long enough to be kept as
// that colour, short ones, and varied pixels between them.
std::vector<std::uint32_t> mixedRows(int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t& p = px[static_cast<std::size_t>(y) * w + x];
            const int band = (x + 7 * y) / 19;  // stretches of 19 pixels, offset row by row
            if (band % 5 == 0) continue;        // clear
            if (band % 5 == 1) p = 0xFF204060;  // opaque, one colour
            if (band % 5 == 2) p = 0x80401010;  // translucent, one colour
            if (band % 5 == 3) p = 0xFF000000u | static_cast<std::uint32_t>(x * 3 + y);  // opaque, varied
            if (band % 5 == 4) {
                // Translucent, every pixel of another alpha and colour; now and then a channel one above its
                // alpha, as rounding leaves them.
                const std::uint32_t a = 1 + static_cast<std::uint32_t>(x * 37 + y * 11) % 254;
                // Red and green share the alpha between them, so neither exceeds it. Alpha is at
                // most 1 + 253 = 254, so the blue that is one above it is at most 255 and does not
                // spill into green.
                const std::uint32_t r = a * static_cast<std::uint32_t>(x % 7) / 6, g = a - r,
                                    b = (x + y) % 5 ? a / 2 : a + 1;
                p = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
    }
    return px;
}

TEST(Compositor, EveryPixelLandsAsStoredWhateverItsRunAlphaAndClip) {
    constexpr int w = 97, h = 9;
    const std::vector<std::uint32_t> src = mixedRows(w, h);
    Picture p;
    p.assign(src, w, h);
    struct Case {
        int x, y, alpha;
        ClipRect clip;
    };
    // Between them the cases hang off the left, top, right and bottom edges, cut with a narrower
    // clip, and fade. The last one, 97 by 9 at (40, 4), would reach 137 by 13 on a target of 128
    // by 12.
    const Case cases[] = {
        {0, 0, 255, {0, 0, 128, 12}}, {-13, 2, 255, {0, 0, 128, 12}}, {20, -3, 255, {31, 1, 75, 7}},
        {5, 1, 128, {0, 0, 128, 12}}, {-40, 0, 77, {3, 2, 44, 12}},   {40, 4, 255, {0, 0, 128, 12}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> target(128 * 12), expected(128 * 12);
        // Both buffers start from the same opaque, varied background, so a pixel blended with the
        // wrong neighbour or written outside the clip shows up as a difference.
        for (std::size_t i = 0; i < target.size(); ++i) target[i] = expected[i] = 0xFF000000u | (i * 2654435761u >> 8);
        composite({target.data(), 128, 12, 128}, p, c.x, c.y, c.alpha, c.clip);
        // The reference works one pixel at a time and knows nothing of runs. Pixels outside the
        // clip keep the background in the expected buffer, so the comparison of whole buffers
        // covers them too.
        for (int ty = std::max(0, c.clip.y0); ty < std::min(12, c.clip.y1); ++ty) {
            for (int tx = std::max(0, c.clip.x0); tx < std::min(128, c.clip.x1); ++tx) {
                const int sx = tx - c.x, sy = ty - c.y;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                std::uint32_t s = src[static_cast<std::size_t>(sy) * w + sx];
                // Fading comes before blending: it scales alpha and colour together, which keeps
                // the pixel premultiplied.
                if (c.alpha < 255) s = pixel::scale(s, static_cast<std::uint32_t>(c.alpha));
                std::uint32_t& d = expected[static_cast<std::size_t>(ty) * 128 + tx];
                // A pixel left without alpha, by the source or by the fade, leaves the target as
                // it was.
                if (s >> 24) d = pixel::over(s, d);
            }
        }
        EXPECT_EQ(target, expected) << "at (" << c.x << ", " << c.y << "), alpha " << c.alpha;
    }
    // Splitting into runs must lose nothing: reading back gives the exact source, including the
    // blue values above their alpha.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(p.pixel(x, y), src[static_cast<std::size_t>(y) * w + x]) << x << ", " << y;
}

TEST(Compositor, LongStretchesOfOneColourAreKeptAsThatColour) {
    // A card's row: a grey edge pixel, a white ground, another edge pixel.
    std::vector<std::uint32_t> px(300 * 40, 0xFFFFFFFF);
    for (int y = 0; y < 40; ++y) px[y * 300] = px[y * 300 + 299] = 0x80606060;
    Picture p;
    p.assign(px, 300, 40);
    const auto runs = p.row(7);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[1].plain());
    EXPECT_EQ(runs[1].value, 0xFFFFFFFFu);
    // The 300 pixels of the row less one edge pixel at each end.
    EXPECT_EQ(runs[1].length(), 298);
    // Stored in full the picture takes 300 * 40 * 4 = 48000 bytes, so the limit is 4800.
    EXPECT_LT(p.bytes(), px.size() * 4 / 10) << "the white ground is not stored pixel by pixel";
}

TEST(Compositor, StraightPixelsArePremultipliedOnTheWayIn) {
    Picture p;
    const std::uint32_t straight[] = {0x80FF0000};
    p.assignStraight(straight, 1, 1);
    // Red becomes 255 * 128 / 255 = 128, or 0x80, while the alpha stays as given.
    EXPECT_EQ(p.pixel(0, 0), 0x80800000u);
}

}  // namespace

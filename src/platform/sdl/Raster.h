#pragma once
// The software rasterizer behind shape, text and glow pictures: a premultiplied 8-bit canvas, an anti-aliased
// coverage accumulator for polygons (exact area coverage, non-zero winding), paints (solid, linear and radial
// gradients), a blur for glows and an affine resampler for turned text and pictures.
//
// Index:
//   [SECTION] Paint
//   [SECTION] Canvas
//   [SECTION] Coverage
//   [SECTION] Blur
//   [SECTION] Resampling

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/display/Geometry.h"
#include "platform/display/Graphics.h"

namespace platform {

// [SECTION] Paint

// A colour source. Gradients are looked up in a 256-entry table along the gradient's axis (linear) or radius
// (radial), reached from canvas pixels through `toGradient`.
struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    std::uint32_t solid = 0;           // premultiplied
    std::vector<std::uint32_t> table;  // premultiplied, 256 entries
    bool opaque = false;               // every colour it gives is opaque
    Matrix toGradient;                 // canvas pixel centre -> gradient space

    static Paint solidColor(Rgb color, double alpha);
    // `pixelToLocal` maps canvas pixels to the shape's own space; `shapeBox` stands in for an empty gradient box.
    static Paint gradient(const Gradient& g, const Matrix& pixelToLocal, const Rect& shapeBox);
};

// [SECTION] Canvas

// Premultiplied 0xAARRGGBB pixels, clear at first.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t* row(int y) { return &px_[static_cast<std::size_t>(y) * width_]; }
    const std::uint32_t* row(int y) const { return &px_[static_cast<std::size_t>(y) * width_]; }

    // Paints `coverage` (0..1 per pixel of the run) over row `y` from `x0`.
    void blendSpan(int y, int x0, int count, const float* coverage, const Paint& paint);
    // Paints `count` pixels of one coverage over row `y` from `x0`: the inside of a shape.
    void blendFlat(int y, int x0, int count, float coverage, const Paint& paint);
    // Paints a row of coverage, the long stretches of one value as flat runs.
    void blendRow(int y, int x0, int count, const float* coverage, const Paint& paint);
    // One stretch of a row of one coverage, which lasts until the next stretch starts.
    struct CoverageRun {
        int x;
        float coverage;
    };
    // Paints a row given as `n` stretches from `runs[0].x` to `end`, each of another coverage than the one before,
    // as `blendRow` paints the same row given pixel by pixel. `scratch` holds at least `end - runs[0].x` values.
    void blendRuns(int y, const CoverageRun* runs, std::size_t n, int end, const Paint& paint, float* scratch);
    // Draws straight-alpha 0xAARRGGBB pixels over the canvas at (x, y), clipped, times `alpha`.
    void blendArgb(const std::uint32_t* argb, int w, int h, int pitchPixels, int x, int y, float alpha = 1);

    const std::vector<std::uint32_t>& pixels() const { return px_; }
    // Hands the pixels over, leaving the canvas empty.
    std::vector<std::uint32_t> takePixels();

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> px_;
};

// Straight-alpha 0xAARRGGBB pixels as a canvas.
Canvas canvasFromArgb(const std::uint32_t* argb, int width, int height);

// [SECTION] Coverage

// Accumulates the signed area that polygon edges leave in each pixel, then hands out per-row coverage. Contours
// add up by winding (a union when they turn the same way; an opposite contour cuts a hole). Coordinates are canvas
// pixels; geometry outside the canvas is clamped to its edge. The accumulator lives in a buffer shared by all
// coverages of the thread (one at a time), which stays clear between shapes, so that rasterizing allocates little.
class Coverage {
public:
    Coverage(int width, int height);
    Coverage(const Coverage&) = delete;
    Coverage& operator=(const Coverage&) = delete;
    ~Coverage();

    void line(Point a, Point b);
    // A closed contour.
    void polygon(const std::vector<Point>& points);
    // Paints what was accumulated onto `canvas` and clears the accumulator for the next shape.
    void fill(Canvas& canvas, const Paint& paint);
    // Hands what was accumulated to `row(y, x0, count, coverage)` and clears the accumulator.
    template <typename RowFn>
    void resolve(RowFn&& row);

private:
    // The columns a row's edges can reach ([x0, x1)) and how far its clearing must go.
    struct Columns {
        int x0, x1, clearEnd;
    };
    Columns columns() const;
    // The coverage a running sum of signed area gives: its size, at most 1, with a trace of it taken as none.
    static float coverageOf(float sum) {
        float c = sum < 0 ? -sum : sum;
        if (c > 1) c = 1;
        if (c < 1.0f / 512) c = 0;
        return c;
    }
    // Forgets the rows and columns reached, once every row has been read and cleared.
    void resetBounds();

    int width_;
    int height_;
    int stride_;
    float* acc_;
    std::vector<float> rowCoverage_;
    std::vector<Canvas::CoverageRun> runs_;
    double minX_, maxX_;
    int minY_, maxY_;
};

// The bytes of the thread's shared accumulator.
std::size_t coverageBufferBytes();
// Gives the thread's shared accumulator back (a helper thread's, once its job is done).
void releaseCoverageBuffer();

template <typename RowFn>
void Coverage::resolve(RowFn&& row) {
    if (minY_ > maxY_) return;
    const auto [x0, x1, clearEnd] = columns();
    for (int y = minY_; y <= maxY_; ++y) {
        float* a = acc_ + static_cast<std::size_t>(y) * stride_;
        float sum = 0;
        int first = -1, last = -1;
        for (int x = x0; x < x1; ++x) {
            sum += a[x];
            a[x] = 0;
            const float c = coverageOf(sum);
            rowCoverage_[x] = c;
            if (c > 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        for (int x = x1; x < clearEnd; ++x) a[x] = 0;
        if (first >= 0) row(y, first, last - first + 1, rowCoverage_.data() + first);
    }
    resetBounds();
}

// [SECTION] Blur

// Softens an alpha mask (row by row, `width` wide) as a glow does: three box passes each way, which come close to a
// Gaussian, spread over about `blurX` by `blurY` pixels in all.
void blurAlpha(std::vector<float>& alpha, int width, int height, double blurX, double blurY);

// [SECTION] Resampling

// A canvas drawn through an affine map, with where its top-left pixel sits.
struct PlacedCanvas {
    Canvas canvas{0, 0};
    int originX = 0;
    int originY = 0;
};

// Draws `src` through `toDst` (source pixel coordinates to destination pixel coordinates) into a new canvas just
// large enough for it; `smooth` samples bilinearly, otherwise the nearest pixel. Empty when the map is degenerate
// or the result would be larger than `maxSide` across.
PlacedCanvas resample(const Canvas& src, const Matrix& toDst, bool smooth, int maxSide);

}  // namespace platform

#include "platform/sdl/Raster.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sdl/BandHelpers.h"
#include "platform/sdl/PixelMath.h"

namespace platform {

namespace {

// The gradient's own square (-819.2..819.2 on both axes) placed on its box, turned by its angle: the mapping
// that prepared art and gradient boxes have always used.
Matrix gradientToLocal(const Rect& box, double angleDegrees) {
    const double r = angleDegrees * M_PI / 180.0;
    const double sx = box.width / 1638.4;
    const double sy = box.height / 1638.4;
    return Matrix{std::cos(r) * sx, std::sin(r) * sy,      -std::sin(r) * sx,
                  std::cos(r) * sy, box.x + box.width / 2, box.y + box.height / 2};
}

inline std::uint32_t coverageByte(float c) {
    return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
}

inline void put(std::uint32_t& d, std::uint32_t s, std::uint32_t c) {
    if (c >= 255) {
        d = (s >> 24) == 255 ? s : pixel::over(s, d);
    } else if (c > 0) {
        d = pixel::over(pixel::scale(s, c), d);
    }
}

}  // namespace

// [SECTION] Paint

Paint Paint::solidColor(Rgb color, double alpha) {
    Paint p;
    p.solid = pixel::premultiply(color, alpha);
    p.opaque = (p.solid >> 24) == 255;
    return p;
}

Paint Paint::gradient(const Gradient& g, const Matrix& pixelToLocal, const Rect& shapeBox) {
    Paint p;
    p.kind = g.kind == Gradient::Kind::Radial ? Kind::Radial : Kind::Linear;
    const std::size_t n = g.colors.size();
    if (n == 0) return solidColor(0, 0);
    // Straight colours per stop; missing alphas count as opaque and missing ratios spread evenly.
    struct Stop {
        double ratio;
        double r, g, b, a;
    };
    std::vector<Stop> stops;
    for (std::size_t i = 0; i < n; ++i) {
        const double ratio = i < g.ratios.size() ? g.ratios[i] : (n == 1 ? 0.0 : 255.0 * i / (n - 1));
        const double alpha = i < g.alphas.size() ? std::clamp(g.alphas[i], 0.0, 1.0) : 1.0;
        const Rgb c = g.colors[i];
        stops.push_back({std::clamp(ratio, 0.0, 255.0), ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                         (c & 0xFF) / 255.0, alpha});
    }
    p.table.resize(256);
    for (int t = 0; t < 256; ++t) {
        std::size_t hi = 0;
        while (hi < stops.size() && stops[hi].ratio < t) ++hi;
        Stop s;
        if (hi == 0) {
            s = stops.front();
        } else if (hi == stops.size()) {
            s = stops.back();
        } else {
            const Stop& a = stops[hi - 1];
            const Stop& b = stops[hi];
            const double span = b.ratio - a.ratio;
            const double f = span > 0 ? (t - a.ratio) / span : 1.0;
            s = {static_cast<double>(t), a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                 a.a + (b.a - a.a) * f};
        }
        auto byte = [](double v) { return static_cast<std::uint32_t>(std::clamp(v * 255.0 + 0.5, 0.0, 255.0)); };
        p.table[t] = (byte(s.a) << 24) | (byte(s.r * s.a) << 16) | (byte(s.g * s.a) << 8) | byte(s.b * s.a);
    }
    p.opaque = std::all_of(p.table.begin(), p.table.end(), [](std::uint32_t v) { return (v >> 24) == 255; });
    const Rect box = g.box.empty() ? shapeBox : g.box;
    p.toGradient = gradientToLocal(box, g.angle).inverted() * pixelToLocal;
    return p;
}

// [SECTION] Canvas

Canvas::Canvas(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), px_(static_cast<std::size_t>(width_) * height_, 0) {}

namespace {

// The colour index of a radial gradient at a squared distance from its centre (gradient space).
inline int radialIndex(float squared) {
    const float t = std::sqrt(squared) * (255.0f / 819.2f) + 0.5f;
    return static_cast<int>(std::min(std::max(t, 0.0f), 255.0f));
}

// Index into a gradient's table at a gradient-space point.
inline int gradientIndex(bool linear, float qx, float qy) {
    if (!linear) return radialIndex(qx * qx + qy * qy);
    const float t = qx * (255.0f / 1638.4f) + 128.0f;
    return static_cast<int>(std::min(std::max(t, 0.0f), 255.0f));
}

// Fills `count` pixels with an opaque linear gradient at full coverage.
void linearRun(std::uint32_t* d, int count, const std::uint32_t* table, float qx, float qy, float dx, float dy) {
    for (int i = 0; i < count; ++i, qx += dx, qy += dy) d[i] = table[gradientIndex(true, qx, qy)];
}

// Fills `count` pixels with an opaque radial gradient at full coverage: the inside of a table's felt, most of a
// screen. The positions are stepped one by one as everywhere else, then their colours found four at a time with the
// very operations `radialIndex` does one at a time, so that the pixels are the same.
void radialRun(std::uint32_t* d, int count, const std::uint32_t* table, float qx, float qy, float dx, float dy) {
#if !defined(__SSE2__)
    for (int i = 0; i < count; ++i, qx += dx, qy += dy) d[i] = table[gradientIndex(false, qx, qy)];
#else
    constexpr int kChunk = 64;
    alignas(16) float xs[kChunk], ys[kChunk];
    alignas(16) std::int32_t index[4];
    const __m128 toIndex = _mm_set1_ps(255.0f / 819.2f), half = _mm_set1_ps(0.5f), zero = _mm_setzero_ps(),
                 last = _mm_set1_ps(255.0f);
    for (int done = 0; done < count; done += kChunk) {
        const int n = std::min(kChunk, count - done);
        for (int i = 0; i < n; ++i, qx += dx, qy += dy) {
            xs[i] = qx;
            ys[i] = qy;
        }
        std::uint32_t* out = d + done;
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128 x = _mm_load_ps(xs + i), y = _mm_load_ps(ys + i);
            const __m128 squared = _mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y));
            const __m128 t = _mm_add_ps(_mm_mul_ps(_mm_sqrt_ps(squared), toIndex), half);
            _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(t, zero), last)));
            out[i] = table[index[0]];
            out[i + 1] = table[index[1]];
            out[i + 2] = table[index[2]];
            out[i + 3] = table[index[3]];
        }
        for (; i < n; ++i) out[i] = table[radialIndex(xs[i] * xs[i] + ys[i] * ys[i])];
    }
#endif
}

}  // namespace

void Canvas::blendFlat(int y, int x0, int count, float coverage, const Paint& paint) {
    if (y < 0 || y >= height_) return;
    if (x0 < 0) {
        count += x0;
        x0 = 0;
    }
    count = std::min(count, width_ - x0);
    const std::uint32_t c = coverageByte(coverage);
    if (count <= 0 || c == 0) return;
    std::uint32_t* d = row(y) + x0;
    if (paint.kind == Paint::Kind::Solid) {
        const std::uint32_t s = c >= 255 ? paint.solid : pixel::scale(paint.solid, c);
        if ((s >> 24) == 255) {
            std::fill(d, d + count, s);
        } else {
            // What lies under a flat run is mostly of one colour too (a clear canvas, a fill drawn before).
            std::uint32_t under = d[0], result = pixel::over(s, under);
            for (int i = 0; i < count;) {
#if defined(__SSE2__)
                // Four pixels at a time while they are all of that one colour.
                const __m128i under4 = _mm_set1_epi32(static_cast<int>(under));
                const __m128i result4 = _mm_set1_epi32(static_cast<int>(result));
                for (; i + 4 <= count; i += 4) {
                    auto* four = reinterpret_cast<__m128i*>(d + i);
                    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(four), under4)) != 0xFFFF) break;
                    _mm_storeu_si128(four, result4);
                }
                if (i >= count) break;
#endif
                if (d[i] != under) {
                    under = d[i];
                    result = pixel::over(s, under);
                }
                d[i++] = result;
            }
        }
        return;
    }
    const Matrix& m = paint.toGradient;
    auto qx = static_cast<float>(m.a * (x0 + 0.5) + m.c * (y + 0.5) + m.tx);
    auto qy = static_cast<float>(m.b * (x0 + 0.5) + m.d * (y + 0.5) + m.ty);
    const auto dx = static_cast<float>(m.a), dy = static_cast<float>(m.b);
    const bool linear = paint.kind == Paint::Kind::Linear;
    const std::uint32_t* table = paint.table.data();
    if (c >= 255 && paint.opaque) {
        if (linear)
            linearRun(d, count, table, qx, qy, dx, dy);
        else
            radialRun(d, count, table, qx, qy, dx, dy);
        return;
    }
    for (int i = 0; i < count; ++i, qx += dx, qy += dy) put(d[i], table[gradientIndex(linear, qx, qy)], c);
}

void Canvas::blendRow(int y, int x0, int count, const float* coverage, const Paint& paint) {
    constexpr int kFlatRun = 8;
    int start = 0;  // of the stretch not yet painted
    int i = 0;
    while (i < count) {
        int j = i + 1;
        while (j < count && coverage[j] == coverage[i]) ++j;
        if (j - i >= kFlatRun) {
            if (i > start) blendSpan(y, x0 + start, i - start, coverage + start, paint);
            blendFlat(y, x0 + i, j - i, coverage[i], paint);
            start = j;
        }
        i = j;
    }
    if (count > start) blendSpan(y, x0 + start, count - start, coverage + start, paint);
}

void Canvas::blendRuns(int y, const CoverageRun* runs, std::size_t n, int end, const Paint& paint, float* scratch) {
    constexpr int kFlatRun = 8;  // as in blendRow
    if (n == 0) return;
    std::size_t pending = 0;  // the first stretch not yet painted
    auto span = [&](std::size_t upTo, int to) {
        const int from = runs[pending].x;
        for (std::size_t k = pending; k < upTo; ++k) {
            const int e = k + 1 < n ? runs[k + 1].x : end;
            std::fill(scratch + (runs[k].x - from), scratch + (e - from), runs[k].coverage);
        }
        blendSpan(y, from, to - from, scratch, paint);
    };
    for (std::size_t k = 0; k < n; ++k) {
        const int x = runs[k].x;
        const int e = k + 1 < n ? runs[k + 1].x : end;
        if (e - x < kFlatRun) continue;
        if (k > pending) span(k, x);
        blendFlat(y, x, e - x, runs[k].coverage, paint);
        pending = k + 1;
    }
    if (pending < n) span(n, end);
}

void Canvas::blendSpan(int y, int x0, int count, const float* coverage, const Paint& paint) {
    if (y < 0 || y >= height_) return;
    if (x0 < 0) {
        coverage -= x0;
        count += x0;
        x0 = 0;
    }
    count = std::min(count, width_ - x0);
    if (count <= 0) return;
    std::uint32_t* d = row(y) + x0;
    if (paint.kind == Paint::Kind::Solid) {
        const std::uint32_t s = paint.solid;
        for (int i = 0; i < count; ++i) put(d[i], s, coverageByte(coverage[i]));
        return;
    }
    // Along a row the gradient position moves by a fixed step.
    const Matrix& m = paint.toGradient;
    auto qx = static_cast<float>(m.a * (x0 + 0.5) + m.c * (y + 0.5) + m.tx);
    auto qy = static_cast<float>(m.b * (x0 + 0.5) + m.d * (y + 0.5) + m.ty);
    const auto dx = static_cast<float>(m.a), dy = static_cast<float>(m.b);
    const bool linear = paint.kind == Paint::Kind::Linear;
    for (int i = 0; i < count; ++i, qx += dx, qy += dy)
        put(d[i], paint.table[gradientIndex(linear, qx, qy)], coverageByte(coverage[i]));
}

void Canvas::blendArgb(const std::uint32_t* argb, int w, int h, int pitchPixels, int x, int y, float alpha) {
    const auto fade = static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    for (int j = 0; j < h; ++j) {
        const int cy = y + j;
        if (cy < 0 || cy >= height_) continue;
        const std::uint32_t* src = argb + static_cast<std::size_t>(j) * pitchPixels;
        std::uint32_t* d = row(cy);
        for (int i = 0; i < w; ++i) {
            const int cx = x + i;
            if (cx < 0 || cx >= width_) continue;
            const std::uint32_t v = src[i];
            const std::uint32_t a = v >> 24;
            if (a == 0) continue;
            const std::uint32_t s = a == 255 ? v : (a << 24) | pixel::scale(v & 0x00FFFFFFu, a);
            put(d[cx], s, fade);
        }
    }
}

std::vector<std::uint32_t> Canvas::takePixels() {
    width_ = height_ = 0;
    return std::move(px_);
}

Canvas canvasFromArgb(const std::uint32_t* argb, int width, int height) {
    Canvas c(width, height);
    c.blendArgb(argb, width, height, width, 0, 0);
    return c;
}

// [SECTION] Coverage

namespace {

// The largest accumulator kept between shapes: enough for any card, button or panel at full-screen scale.
constexpr std::size_t kKeptAccumulatorBytes = std::size_t(2) << 20;

// The accumulator shared by the coverages of a thread; all zero whenever no coverage holds it.
std::vector<float>& sharedAccumulator() {
    thread_local std::vector<float> acc;
    return acc;
}

}  // namespace

std::size_t coverageBufferBytes() {
    return sharedAccumulator().capacity() * sizeof(float);
}

void releaseCoverageBuffer() {
    std::vector<float>().swap(sharedAccumulator());
}

Coverage::Coverage(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      stride_(width_ + 3),
      rowCoverage_(stride_, 0.0f),
      minX_(1e300),
      maxX_(-1e300),
      minY_(height_),
      maxY_(-1) {
    auto& acc = sharedAccumulator();
    const std::size_t need = static_cast<std::size_t>(stride_) * height_ + 1;
    if (acc.size() < need) acc.resize(need, 0.0f);
    acc_ = acc.data();
}

Coverage::~Coverage() {
    // Leave the shared buffer clear for the next shape.
    resolve([](int, int, int, const float*) {});
    // A buffer grown for a full-screen drawing would be kept for ever for the few of them a screen has, each
    // rasterized once; a later one pays for a fresh buffer instead.
    auto& acc = sharedAccumulator();
    if (acc.size() * sizeof(float) > kKeptAccumulatorBytes) std::vector<float>().swap(acc);
}

void Coverage::line(Point p0, Point p1) {
    double dir = 1;
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        dir = -1;
    }
    // Above and below the canvas an edge counts for no row of it: it is cut where it leaves, so that a drawing can
    // be rasterized a band of rows at a time.
    const double h = height_;
    if (p1.y <= 0 || p0.y >= h || p1.y - p0.y < 1e-9) return;
    const double slope = (p1.x - p0.x) / (p1.y - p0.y);
    if (p0.y < 0) p0 = {p0.x - slope * p0.y, 0.0};
    if (p1.y > h) p1 = {p1.x - slope * (p1.y - h), h};
    // Clamped to the canvas: to the left of it an edge still counts fully for the winding of the row.
    p0.x = std::clamp(p0.x, 0.0, static_cast<double>(width_));
    p1.x = std::clamp(p1.x, 0.0, static_cast<double>(width_));
    if (std::abs(p0.y - p1.y) < 1e-9) return;
    minX_ = std::min({minX_, p0.x, p1.x});
    maxX_ = std::max({maxX_, p0.x, p1.x});
    const int yStart = static_cast<int>(p0.y);
    const int yEnd = std::min(height_, static_cast<int>(std::ceil(p1.y)));
    minY_ = std::min(minY_, yStart);
    maxY_ = std::max(maxY_, yEnd - 1);
    const double dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    double x = p0.x;
    for (int y = yStart; y < yEnd; ++y) {
        float* row = acc_ + static_cast<std::size_t>(y) * stride_;
        const double dy = std::min(static_cast<double>(y + 1), p1.y) - std::max(static_cast<double>(y), p0.y);
        const double xnext = x + dxdy * dy;
        const double d = dy * dir;
        const double xa = std::min(x, xnext);
        const double xb = std::max(x, xnext);
        const double xaFloor = std::floor(xa);
        const int xai = static_cast<int>(xaFloor);
        const int xbi = static_cast<int>(std::ceil(xb));
        if (xbi <= xai + 1) {
            // The edge stays in one pixel column on this row: split its area by its mean position.
            const double xm = 0.5 * (x + xnext) - xaFloor;
            row[xai] += static_cast<float>(d - d * xm);
            row[xai + 1] += static_cast<float>(d * xm);
        } else {
            const double s = 1.0 / (xb - xa);
            const double xaf = xa - xaFloor;
            const double a0 = 0.5 * s * (1 - xaf) * (1 - xaf);
            const double xbf = xb - xbi + 1;
            const double am = 0.5 * s * xbf * xbf;
            row[xai] += static_cast<float>(d * a0);
            if (xbi == xai + 2) {
                row[xai + 1] += static_cast<float>(d * (1 - a0 - am));
            } else {
                const double a1 = s * (1.5 - xaf);
                row[xai + 1] += static_cast<float>(d * (a1 - a0));
                for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += static_cast<float>(d * s);
                const double a2 = a1 + (xbi - xai - 3) * s;
                row[xbi - 1] += static_cast<float>(d * (1 - a2 - am));
            }
            row[xbi] += static_cast<float>(d * am);
        }
        x = xnext;
    }
}

void Coverage::polygon(const std::vector<Point>& points) {
    if (points.size() < 3) return;
    for (std::size_t i = 0; i < points.size(); ++i) line(points[i], points[(i + 1) % points.size()]);
}

void Coverage::fill(Canvas& canvas, const Paint& paint) {
    // As resolve, but a row is read as the stretches between the pixels that edges reach: inside a shape the
    // accumulator holds nothing and the coverage stays as it was.
    if (minY_ > maxY_) return;
    const auto [x0, x1, clearEnd] = columns();
    for (int y = minY_; y <= maxY_; ++y) {
        float* a = acc_ + static_cast<std::size_t>(y) * stride_;
        runs_.clear();
        runs_.push_back({x0, 0.0f});
        float sum = 0;
        float c = 0;
        auto cell = [&](int x) {
            const float v = a[x];
            if (v == 0) return;
            a[x] = 0;
            sum += v;
            const float n = coverageOf(sum);
            if (n == c) return;
            c = n;
            if (runs_.back().x == x)
                runs_.back().coverage = c;
            else
                runs_.push_back({x, c});
        };
        int x = x0;
#if defined(__SSE2__)
        // Most of a large shape's row is empty cells, inside it or in its hole: they are passed eight at a time.
        const __m128 zero = _mm_setzero_ps();
        for (; x + 8 <= x1; x += 8) {
            const __m128 lo = _mm_loadu_ps(a + x), hi = _mm_loadu_ps(a + x + 4);
            if (_mm_movemask_ps(_mm_or_ps(_mm_cmpneq_ps(lo, zero), _mm_cmpneq_ps(hi, zero))) == 0) continue;
            for (int k = 0; k < 8; ++k) cell(x + k);
        }
#endif
        for (; x < x1; ++x) cell(x);
        for (int x = x1; x < clearEnd; ++x) a[x] = 0;
        // The clear ends are left out.
        const std::size_t firstRun = runs_.front().coverage > 0 ? 0 : 1;
        if (firstRun >= runs_.size()) continue;
        int end = x1;
        if (runs_.back().coverage == 0) {
            end = runs_.back().x;
            runs_.pop_back();
        }
        canvas.blendRuns(y, runs_.data() + firstRun, runs_.size() - firstRun, end, paint, rowCoverage_.data());
    }
    resetBounds();
}

Coverage::Columns Coverage::columns() const {
    const int x0 = std::max(0, static_cast<int>(minX_) - 1);
    const int x1 = std::min(width_, static_cast<int>(maxX_) + 2);
    return {x0, x1, std::min(stride_, x1 + 2)};
}

void Coverage::resetBounds() {
    minX_ = 1e300;
    maxX_ = -1e300;
    minY_ = height_;
    maxY_ = -1;
}

// [SECTION] Blur

namespace {

// One box pass over `n` values `stride` apart; outside the line counts as clear.
void boxLine(float* data, int n, int stride, int radius, std::vector<float>& scratch) {
    if (radius <= 0 || n <= 0) return;
    scratch.resize(n);
    for (int i = 0; i < n; ++i) scratch[i] = data[static_cast<std::size_t>(i) * stride];
    const float inv = 1.0f / (2 * radius + 1);
    float sum = 0;
    for (int i = 0; i < std::min(radius, n); ++i) sum += scratch[i];
    for (int i = 0; i < n; ++i) {
        if (i + radius < n) sum += scratch[i + radius];
        data[static_cast<std::size_t>(i) * stride] = std::max(0.0f, sum * inv);
        if (i - radius >= 0) sum -= scratch[i - radius];
    }
}

int passRadius(double blur) {
    // Three passes of width w spread like one box of width w * sqrt(3).
    const double width = blur / std::sqrt(3.0);
    return std::max(0, static_cast<int>(std::lround((width - 1) / 2)));
}

}  // namespace

void blurAlpha(std::vector<float>& alpha, int width, int height, double blurX, double blurY) {
    if (width <= 0 || height <= 0 || alpha.size() < static_cast<std::size_t>(width) * height) return;
    std::vector<float> scratch;
    const int rx = passRadius(blurX);
    const int ry = passRadius(blurY);
    for (int pass = 0; pass < 3; ++pass) {
        if (rx > 0)
            for (int y = 0; y < height; ++y)
                boxLine(&alpha[static_cast<std::size_t>(y) * width], width, 1, rx, scratch);
        if (ry > 0)
            for (int x = 0; x < width; ++x) boxLine(&alpha[x], height, width, ry, scratch);
    }
}

// [SECTION] Resampling

namespace {

// Where a destination pixel's centre falls in the source along one axis, for a map that neither turns nor skews:
// the source pixel before it and the weight of the one after it, or the nearest pixel. Worked out once per column
// and once per row, with the same arithmetic as the general case, so that the pixels come out the same.
struct Sample {
    int index = 0;
    std::uint32_t weight = 0;
};

Sample sampleAt(double q, bool smooth) {
    if (!smooth) return {static_cast<int>(std::floor(q)), 0};
    const double f = q - 0.5;
    const int i = static_cast<int>(std::floor(f));
    return {i, static_cast<std::uint32_t>((f - i) * 255.0 + 0.5)};
}

// Turned pictures at least this large are resampled by the band helpers too, this many rows to a band: waking a
// helper costs about what a few thousand of these pixels do.
constexpr long kSharedResamplePixels = 32 * 1024;
constexpr int kResampleBandRows = 8;

// Pictures shown upright at another size (a poster fitted into its box) are most of what is resampled.
void resampleUpright(const Canvas& src, const Matrix& back, bool smooth, int x0, int y0, Canvas& out) {
    const int sw = src.width(), sh = src.height();
    std::vector<Sample> columns(out.width());
    for (int x = 0; x < out.width(); ++x) {
        // The terms of the general map that are zero here stay in, so that the sums round the same way.
        columns[x] = sampleAt(back.a * (x0 + x + 0.5) + back.c * (y0 + 0.5) + back.tx, smooth);
    }
    auto texel = [&](const std::uint32_t* row, int x) -> std::uint32_t {
        return !row || x < 0 || x >= sw ? 0u : row[x];
    };
    auto rowOf = [&](int y) -> const std::uint32_t* { return y < 0 || y >= sh ? nullptr : src.row(y); };
    for (int y = 0; y < out.height(); ++y) {
        std::uint32_t* d = out.row(y);
        const Sample r = sampleAt(back.b * (x0 + 0.5) + back.d * (y0 + y + 0.5) + back.ty, smooth);
        const std::uint32_t* upper = rowOf(r.index);
        if (!smooth) {
            for (int x = 0; x < out.width(); ++x) d[x] = texel(upper, columns[x].index);
            continue;
        }
        const std::uint32_t* lower = rowOf(r.index + 1);
        for (int x = 0; x < out.width(); ++x) {
            const Sample c = columns[x];
            const std::uint32_t a = texel(upper, c.index), b = texel(upper, c.index + 1);
            const std::uint32_t e = texel(lower, c.index), f = texel(lower, c.index + 1);
            if ((a | b | e | f) == 0) continue;  // the new canvas is clear already
            const std::uint32_t top = pixel::scale(a, 255 - c.weight) + pixel::scale(b, c.weight);
            const std::uint32_t bottom = pixel::scale(e, 255 - c.weight) + pixel::scale(f, c.weight);
            d[x] = pixel::tidy(pixel::scale(top, 255 - r.weight) + pixel::scale(bottom, r.weight));
        }
    }
}

}  // namespace

PlacedCanvas resample(const Canvas& src, const Matrix& toDst, bool smooth, int maxSide) {
    PlacedCanvas out;
    if (src.width() <= 0 || src.height() <= 0) return out;
    if (!(std::abs(toDst.a * toDst.d - toDst.b * toDst.c) > 1e-12)) return out;
    const Rect box = toDst.apply(Rect{0, 0, static_cast<double>(src.width()), static_cast<double>(src.height())});
    const int x0 = static_cast<int>(std::floor(box.x));
    const int y0 = static_cast<int>(std::floor(box.y));
    const int x1 = static_cast<int>(std::ceil(box.right()));
    const int y1 = static_cast<int>(std::ceil(box.bottom()));
    if (x1 - x0 > maxSide || y1 - y0 > maxSide || x1 <= x0 || y1 <= y0) return out;
    out.canvas = Canvas(x1 - x0, y1 - y0);
    out.originX = x0;
    out.originY = y0;
    const Matrix back = toDst.inverted();
    const int sw = src.width(), sh = src.height();
    auto texel = [&](int x, int y) -> std::uint32_t {
        return x < 0 || y < 0 || x >= sw || y >= sh ? 0u : src.row(y)[x];
    };
    if (back.b == 0 && back.c == 0) {
        resampleUpright(src, back, smooth, x0, y0, out.canvas);
        return out;
    }
    auto resampleRow = [&](int y) {
        std::uint32_t* d = out.canvas.row(y);
        for (int x = 0; x < out.canvas.width(); ++x) {
            const Point q = back.apply(Point{x0 + x + 0.5, y0 + y + 0.5});
            if (!smooth) {
                d[x] = texel(static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y)));
                continue;
            }
            const double fx = q.x - 0.5, fy = q.y - 0.5;
            const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
            const auto tx = static_cast<std::uint32_t>((fx - ix) * 255.0 + 0.5);
            const auto ty = static_cast<std::uint32_t>((fy - iy) * 255.0 + 0.5);
            const std::uint32_t p00 = texel(ix, iy), p10 = texel(ix + 1, iy);
            const std::uint32_t p01 = texel(ix, iy + 1), p11 = texel(ix + 1, iy + 1);
            if ((p00 | p10 | p01 | p11) == 0) continue;  // the new canvas is clear already
            // Premultiplied pixels mix without dark fringes: weights add up to 255 on each axis.
            const std::uint32_t top = pixel::scale(p00, 255 - tx) + pixel::scale(p10, tx);
            const std::uint32_t bottom = pixel::scale(p01, 255 - tx) + pixel::scale(p11, tx);
            d[x] = pixel::tidy(pixel::scale(top, 255 - ty) + pixel::scale(bottom, ty));
        }
    };
    // A turned text or picture costs a hundred-odd instructions a pixel: the larger ones are shared out by bands of
    // rows, each written by one thread only.
    const int h = out.canvas.height();
    if (static_cast<long>(out.canvas.width()) * h >= kSharedResamplePixels) {
        BandHelpers::shared().rows(0, h, kResampleBandRows, [&](int from, int to) {
            for (int y = from; y < to; ++y) resampleRow(y);
        });
    } else {
        for (int y = 0; y < h; ++y) resampleRow(y);
    }
    return out;
}

}  // namespace platform

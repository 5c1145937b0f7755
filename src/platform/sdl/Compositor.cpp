#include "platform/sdl/Compositor.h"

#include "platform/sdl/PixelMath.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

using pixel::over;
using pixel::scale;

// Stretches of one colour shorter than this stay among the stored pixels: a fill that short would cost more to
// start than the copy it replaces.
constexpr int kMinPlainRun = 16;

#if defined(__SSE2__)
// Four pixels at a time with the very arithmetic of `scale` and `over` in each 16-bit channel, so that the pixels
// are the same as one at a time: x * a + 128, plus its high byte, then the high byte of that.
inline __m128i scaleHalf(__m128i channels, __m128i alphas) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, alphas), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Four pixels times their own alphas, given as 255 - alpha per channel of each pixel (`keepLo`, `keepHi`).
inline __m128i scale4(__m128i p, __m128i keepLo, __m128i keepHi) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(scaleHalf(_mm_unpacklo_epi8(p, zero), keepLo),
                            scaleHalf(_mm_unpackhi_epi8(p, zero), keepHi));
}

// 255 minus each pixel's alpha, in every channel of that pixel.
inline void keepOf(__m128i s, __m128i& lo, __m128i& hi) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i l = _mm_unpacklo_epi8(s, zero), h = _mm_unpackhi_epi8(s, zero);
    lo = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(l, 0xFF), 0xFF));
    hi = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(h, 0xFF), 0xFF));
}

// Premultiplied `s` over `d`, four pixels. The sum is taken per pixel, as `over` takes it, so that a channel left
// one above its alpha by rounding carries the same way.
inline __m128i over4(__m128i s, __m128i d) {
    __m128i lo, hi;
    keepOf(s, lo, hi);
    return _mm_add_epi32(s, scale4(d, lo, hi));
}

inline __m128i load4(const std::uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void store4(std::uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
#endif

void blendRun(std::uint32_t* d, const std::uint32_t* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) store4(d + i, over4(load4(s + i), load4(d + i)));
#endif
    for (; i < n; ++i) d[i] = over(s[i], d[i]);
}

void blendRunFaded(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t alpha) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi16(static_cast<short>(alpha));
    for (; i + 4 <= n; i += 4) store4(d + i, over4(scale4(load4(s + i), a, a), load4(d + i)));
#endif
    for (; i < n; ++i) d[i] = over(scale(s[i], alpha), d[i]);
}

// The C library's wide fill is as quick as its memcpy (a fill by hand is not, on the baseline instruction set).
void fillPixels(std::uint32_t* d, std::uint32_t value, int n) {
    static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
    std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(value), static_cast<std::size_t>(n));
}

void blendPlain(std::uint32_t* d, std::uint32_t s, int n) {
    const std::uint32_t keep = 255 - (s >> 24);
    int i = 0;
#if defined(__SSE2__)
    const __m128i k = _mm_set1_epi16(static_cast<short>(keep)), s4 = _mm_set1_epi32(static_cast<int>(s));
    for (; i + 4 <= n; i += 4) store4(d + i, _mm_add_epi32(s4, scale4(load4(d + i), k, k)));
#endif
    for (; i < n; ++i) d[i] = s + scale(d[i], keep);
}

// Where the stretch of pixels equal to `row[from]` ends. Clear margins and plain fills are most of a large
// picture's rows, so four pixels are compared at a time.
int stretchEnd(const std::uint32_t* row, int from, int width) {
    const std::uint32_t v = row[from];
    int j = from + 1;
#if defined(__SSE2__)
    const __m128i v4 = _mm_set1_epi32(static_cast<int>(v));
    while (j + 4 <= width && _mm_movemask_epi8(_mm_cmpeq_epi32(load4(row + j), v4)) == 0xFFFF) j += 4;
#endif
    while (j < width && row[j] == v) ++j;
    return j;
}

}  // namespace

void Picture::assign(std::vector<std::uint32_t> premultiplied, int width, int height) {
    begin(width, height);
    premultiplied.resize(static_cast<std::size_t>(width_) * height_);
    addRows(premultiplied.data(), height_);
    finish();
}

void Picture::assignStraight(const std::uint32_t* argb, int width, int height) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(std::max(0, width)) * std::max(0, height));
    for (std::size_t i = 0; i < px.size(); ++i) {
        const std::uint32_t v = argb[i];
        const std::uint32_t a = v >> 24;
        px[i] = a == 255 ? v : a == 0 ? 0 : (a << 24) | scale(v & 0x00FFFFFFu, a);
    }
    assign(std::move(px), width, height);
}

std::uint32_t Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    for (const Run& run : row(y)) {
        if (x < run.x() || x >= run.x() + run.length()) continue;
        return run.plain() ? run.value : px_[run.value + static_cast<std::size_t>(x - run.x())];
    }
    return 0;
}

void Picture::begin(int width, int height) {
    static std::uint64_t lastId = 0;
    id_ = ++lastId;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    px_.clear();
    runs_.clear();
    rowStart_.assign(static_cast<std::size_t>(height_) + 1, 0);
    opaque_ = width_ > 0 && height_ > 0;
    rowsAdded_ = 0;
    partial_ = false;
    solidPixels_ = 0;
    box_ = {width_, height_, 0, 0};
}

Picture::Band Picture::scan(const std::uint32_t* px, int width, int rows, int firstRow) {
    Band band;
    band.firstRow = firstRow;
    band.rowEnds.reserve(static_cast<std::size_t>(std::max(0, rows)));
    band.opaque = width > 0;
    band.box = {width, firstRow + rows, 0, 0};
    // The runs of the band are found first and their pixels copied once their number is known.
    auto storedCount = std::uint32_t{0};
    auto stored = [&](int from, int to, bool solid) {
        if (to <= from) return;
        band.runs.push_back(Run::make(from, to - from, solid, false, storedCount));
        storedCount += static_cast<std::uint32_t>(to - from);
    };
    // One pass over each row's stretches of equal pixels: a stretch has one alpha, so the runs of one kind of
    // alpha (clear, partial, opaque) are made of whole stretches, and the long ones are kept as their colour.
    for (int r = 0; r < rows; ++r) {
        const int y = firstRow + r;
        const std::uint32_t* row = px + static_cast<std::size_t>(r) * width;
        bool inRun = false, runSolid = false;
        int runStart = 0, pending = 0;
        auto close = [&](int end) {
            stored(pending, end, runSolid);
            if (!runSolid) band.opaque = false;
            band.partial = band.partial || !runSolid;
            if (runSolid) band.solidPixels += end - runStart;
            band.box = {std::min(band.box.x0, runStart), std::min(band.box.y0, y), std::max(band.box.x1, end),
                        std::max(band.box.y1, y + 1)};
            inRun = false;
        };
        for (int i = 0; i < width;) {
            const std::uint32_t v = row[i];
            const int j = stretchEnd(row, i, width);
            const std::uint32_t a = v >> 24;
            if (a == 0) {
                if (inRun) close(i);
                band.opaque = false;
                i = j;
                continue;
            }
            const bool solid = a == 255;
            if (inRun && solid != runSolid) close(i);
            if (!inRun) {
                inRun = true;
                runSolid = solid;
                runStart = pending = i;
            }
            if (j - i >= kMinPlainRun) {
                stored(pending, i, solid);
                band.runs.push_back(Run::make(i, j - i, solid, true, v));
                pending = j;
            }
            i = j;
        }
        if (inRun) close(width);
        band.rowEnds.push_back(static_cast<int>(band.runs.size()));
    }
    band.px.resize(storedCount);
    int r = 0;
    for (std::size_t k = 0; k < band.runs.size(); ++k) {
        while (static_cast<std::size_t>(band.rowEnds[r]) <= k) ++r;
        const Run& run = band.runs[k];
        if (!run.plain())
            std::copy_n(px + static_cast<std::size_t>(r) * width + run.x(), run.length(), band.px.data() + run.value);
    }
    return band;
}

void Picture::addRows(const std::uint32_t* px, int rows) {
    rows = std::min(rows, height_ - rowsAdded_);
    if (rows <= 0) return;
    addBand(scan(px, width_, rows, rowsAdded_));
}

void Picture::addBand(Band band) {
    const int rows = std::min(static_cast<int>(band.rowEnds.size()), height_ - rowsAdded_);
    if (rows <= 0 || band.firstRow != rowsAdded_) return;
    const int firstRun = static_cast<int>(runs_.size());
    const auto firstStored = static_cast<std::uint32_t>(px_.size());
    for (int r = 0; r < rows; ++r) rowStart_[rowsAdded_ + r + 1] = firstRun + band.rowEnds[r];
    runs_.reserve(runs_.size() + band.runs.size());
    for (Run run : band.runs) {
        if (!run.plain()) run.value += firstStored;
        runs_.push_back(run);
    }
    px_.insert(px_.end(), band.px.begin(), band.px.end());
    opaque_ = opaque_ && band.opaque;
    partial_ = partial_ || band.partial;
    solidPixels_ += band.solidPixels;
    if (band.box.x0 < band.box.x1)
        box_ = {std::min(box_.x0, band.box.x0), std::min(box_.y0, band.box.y0), std::max(box_.x1, band.box.x1),
                std::max(box_.y1, band.box.y1)};
    rowsAdded_ += rows;
}

void Picture::finish() {
    for (int y = rowsAdded_; y < height_; ++y) rowStart_[y + 1] = static_cast<int>(runs_.size());
    if (rowsAdded_ < height_) opaque_ = false;
    runs_.shrink_to_fit();
    px_.shrink_to_fit();
    const bool rectangle =
        !partial_ && !box_.empty() && solidPixels_ == static_cast<long>(box_.x1 - box_.x0) * (box_.y1 - box_.y0);
    solid_ = rectangle ? box_ : ClipRect{};
}

ClipRect ClipRect::intersected(const ClipRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

void composite(const PixelTarget& target, const Picture& picture, int x, int y, int alpha, const ClipRect& clip) {
    if (picture.empty() || alpha <= 0) return;
    const ClipRect c = clip.intersected({0, 0, target.width, target.height});
    const int r0 = std::max(0, c.y0 - y), r1 = std::min(picture.height(), c.y1 - y);
    const auto a = static_cast<std::uint32_t>(std::min(alpha, 255));
    for (int r = r0; r < r1; ++r) {
        std::uint32_t* dst = target.pixels + static_cast<std::ptrdiff_t>(y + r) * target.pitch;
        const auto runs = picture.row(r);
        // A row of many runs (a gradient's stretches) is entered at the first run the clip reaches.
        auto first = std::partition_point(runs.begin(), runs.end(),
                                          [&](const Picture::Run& run) { return x + run.x() + run.length() <= c.x0; });
        for (auto it = first; it != runs.end() && x + it->x() < c.x1; ++it) {
            const Picture::Run& run = *it;
            const int from = std::max(x + run.x(), c.x0);
            const int to = std::min(x + run.x() + run.length(), c.x1);
            if (to <= from) continue;
            const int n = to - from;
            if (run.plain()) {
                if (a == 255 && run.opaque())
                    fillPixels(dst + from, run.value, n);
                else
                    blendPlain(dst + from, a == 255 ? run.value : scale(run.value, a), n);
                continue;
            }
            const std::uint32_t* s = picture.pixels(run) + (from - x - run.x());
            if (a == 255) {
                if (run.opaque())
                    std::memcpy(dst + from, s, static_cast<std::size_t>(n) * 4);
                else
                    blendRun(dst + from, s, n);
            } else {
                blendRunFaded(dst + from, s, n, a);
            }
        }
    }
}

void fill(const PixelTarget& target, std::uint32_t argb, const ClipRect& clip) {
    const ClipRect c = clip.intersected({0, 0, target.width, target.height});
    for (int y = c.y0; y < c.y1; ++y) {
        std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        std::fill(row + c.x0, row + c.x1, argb);
    }
}

}  // namespace platform

#include "platform/sdl/Compositor.h"

#include "platform/sdl/PixelMath.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

using pixel::over;
using pixel::scale;

void blendRun(std::uint32_t* d, const std::uint32_t* s, int n) {
    for (int i = 0; i < n; ++i) d[i] = over(s[i], d[i]);
}

void blendRunFaded(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t alpha) {
    for (int i = 0; i < n; ++i) d[i] = over(scale(s[i], alpha), d[i]);
}

}  // namespace

void Picture::assign(std::vector<std::uint32_t> premultiplied, int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    px_ = std::move(premultiplied);
    px_.resize(static_cast<std::size_t>(width_) * height_);
    index();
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

void Picture::index() {
    static std::uint64_t lastId = 0;
    id_ = ++lastId;
    runs_.clear();
    rowStart_.assign(static_cast<std::size_t>(height_) + 1, 0);
    opaque_ = width_ > 0 && height_ > 0;
    bool partial = false;
    long solidPixels = 0;
    ClipRect box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y) {
        rowStart_[y] = static_cast<int>(runs_.size());
        const std::uint32_t* row = &px_[static_cast<std::size_t>(y) * width_];
        int x = 0;
        while (x < width_) {
            const std::uint32_t a = row[x] >> 24;
            if (a == 0) {
                opaque_ = false;
                ++x;
                continue;
            }
            const bool solid = a == 255;
            const int start = x;
            while (x < width_) {
                const std::uint32_t b = row[x] >> 24;
                if (b == 0 || (b == 255) != solid) break;
                ++x;
            }
            if (!solid) opaque_ = false;
            partial = partial || !solid;
            if (solid) solidPixels += x - start;
            box = {std::min(box.x0, start), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y + 1)};
            runs_.push_back({start, x - start, solid});
        }
    }
    rowStart_[height_] = static_cast<int>(runs_.size());
    const bool rectangle =
        !partial && !box.empty() && solidPixels == static_cast<long>(box.x1 - box.x0) * (box.y1 - box.y0);
    solid_ = rectangle ? box : ClipRect{};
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
        const std::uint32_t* src = picture.pixels() + static_cast<std::ptrdiff_t>(r) * picture.width();
        for (const Picture::Run& run : picture.row(r)) {
            const int from = std::max(x + run.x, c.x0);
            const int to = std::min(x + run.x + run.length, c.x1);
            if (to <= from) continue;
            const std::uint32_t* s = src + (from - x);
            if (a == 255) {
                if (run.opaque)
                    std::memcpy(dst + from, s, static_cast<std::size_t>(to - from) * 4);
                else
                    blendRun(dst + from, s, to - from);
            } else {
                blendRunFaded(dst + from, s, to - from, a);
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

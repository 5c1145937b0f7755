/*
 * Holds pixels in one row-by-row array and shows them through a display object that shares the
 * data. Each write that lands raises the revision and marks the display changed through a static
 * call, as the data keeps no link to its bitmaps. Data that is not transparent has its alpha
 * forced to 0xFF on every path.
 */
#include "platform/display/Bitmap.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr std::uint32_t kOpaque = 0xFF000000u;
}

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fill)
    : width_(std::max(0, width)), height_(std::max(0, height)), transparent_(transparent) {
    // Widened before multiplying, so that large sizes do not overflow int.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
                   transparent_ ? fill : (fill | kOpaque));
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = transparent_ ? argb : (argb | kOpaque);
    ++revision_;
    DisplayObject::markChanged();
}

void BitmapData::fillRect(const Rect& r, std::uint32_t argb) {
    // Pixel centres inside the rectangle are filled.
    const int x0 = std::clamp(static_cast<int>(std::lround(r.x)), 0, width_);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.y)), 0, height_);
    const int x1 = std::clamp(static_cast<int>(std::lround(r.right())), 0, width_);
    const int y1 = std::clamp(static_cast<int>(std::lround(r.bottom())), 0, height_);
    // Rounded edges from x 0.6 to 2.6 give 1 to 3, filling columns 1 and 2. A rectangle wholly
    // outside clamps to equal edges and leaves the revision alone.
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t value = transparent_ ? argb : (argb | kOpaque);
    for (int y = y0; y < y1; ++y) {
        auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
        std::fill(row + x0, row + x1, value);
    }
    ++revision_;
    DisplayObject::markChanged();
}

void BitmapData::touch() {
    // Direct writes may have broken the opacity promise; opaque data stays opaque.
    if (!transparent_) {
        for (auto& p : pixels_) p |= kOpaque;
    }
    ++revision_;
    DisplayObject::markChanged();
}

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, bool smoothing)
    : DisplayObject(MouseRole::Passive), data_(std::move(data)), smoothing_(smoothing) {}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    // Compares the pointer, not the pixels.
    if (data == data_) return;
    data_ = std::move(data);
    // Other data may have another size and so other bounds, which smoothing never alters.
    drawingChanged();
    markChanged();
}

void Bitmap::setSmoothing(bool v) {
    if (v == smoothing_) return;
    smoothing_ = v;
    markChanged();
}

Rect Bitmap::contentBounds() const {
    if (!data_) return {};
    return {0, 0, static_cast<double>(data_->width()), static_cast<double>(data_->height())};
}

DisplayObject* Bitmap::hitTest(Point) {
    // Null even over a pixel: Container::hitTest then checks the mouse flags and drawsAt, and may
    // answer with itself.
    return nullptr;
}

}  // namespace platform

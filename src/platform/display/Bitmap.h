#pragma once
// Pixels and their display object.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

// RGBA pixels, 0xAARRGGBB each, row by row.
class BitmapData {
public:
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fill = 0x00000000);

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    std::uint32_t getPixel32(int x, int y) const;  // 0 outside
    void setPixel32(int x, int y, std::uint32_t argb);
    void fillRect(const Rect& r, std::uint32_t argb);
    std::vector<std::uint32_t>& pixels() { return pixels_; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    // Call after writing `pixels()` directly; grows with every change.
    void touch();
    std::uint64_t revision() const { return revision_; }

private:
    int width_;
    int height_;
    bool transparent_;
    std::vector<std::uint32_t> pixels_;
    std::uint64_t revision_ = 0;
};

// Not a mouse target itself: a tap on a mouse-enabled bitmap goes to its parent.
class Bitmap : public DisplayObject {
public:
    Bitmap() : DisplayObject(MouseRole::Passive) {}
    explicit Bitmap(std::shared_ptr<BitmapData> data, bool smoothing = false);

    const std::shared_ptr<BitmapData>& bitmapData() const { return data_; }
    void setBitmapData(std::shared_ptr<BitmapData> data);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);

    Rect contentBounds() const override;
    DisplayObject* hitTest(Point local) override;

protected:
    bool hitContent(Point local) const override { return contentBounds().contains(local); }

private:
    std::shared_ptr<BitmapData> data_;
    bool smoothing_ = false;
};

}  // namespace platform

#pragma once
// Turns a Graphics drawing into pixels through the linear part of its on-screen transform (scale, rotation, skew),
// with anti-aliased edges, so that the picture can be copied to the screen pixel for pixel. The drawing is
// rasterized a band of rows at a time into the picture, so that a full-screen drawing needs buffers of a band
// only, never of its whole box.

#include <cstdint>
#include <vector>

#include "platform/display/Geometry.h"
#include "platform/display/Graphics.h"
#include "platform/sdl/Compositor.h"

namespace platform {

class BandHelpers;

// A picture placed on screen relative to its object's origin.
struct RasterImage {
    int width = 0;
    int height = 0;
    Picture picture;
    // Where the top-left pixel sits, in whole pixels from the object's origin on screen.
    int originX = 0;
    int originY = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The largest side of a picture, in pixels; larger drawings are left out.
inline constexpr int kMaxPictureSide = 8192;

// The pixels a drawing covers through `linear`, from its object's origin; empty for an empty drawing.
ClipRect pictureBox(const Graphics& graphics, const Matrix& linear);

// Rasterizes `graphics` through `linear` (its translation is ignored), only the part inside `within` (pixels from
// the object's origin) when that is given. An empty drawing gives an empty image.
// A large drawing's bands are drawn by the process's helper threads too.
RasterImage rasterize(const Graphics& graphics, const Matrix& linear, const ClipRect* within = nullptr);
// The same with the given helpers (tests compare one set of helpers with another).
RasterImage rasterize(const Graphics& graphics, const Matrix& linear, const ClipRect* within, BandHelpers& helpers);

}  // namespace platform

#pragma once
// JPEG encoding of pixels (screenshots, avatars, uploads).

#include <cstdint>
#include <vector>

#include "platform/display/Bitmap.h"

namespace platform {

// Encodes the picture at `quality` (1 worst to 100 best; values outside are clamped). JPEG has no transparency: the
// colour channels are written as they are and alpha is dropped. Answers no bytes for an empty picture or when the
// encoder fails (with a debug trace).
std::vector<std::uint8_t> encodeJpeg(const BitmapData& bitmap, int quality);

}  // namespace platform

#pragma once
// JPEG encoding of pixels (screenshots, avatars, uploads), and the size a JPEG's header claims.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"

namespace platform {

// Encodes the picture at `quality` (1 worst to 100 best; values outside are clamped). JPEG has no transparency: the
// colour channels are written as they are and alpha is dropped. Answers no bytes for an empty picture or when the
// encoder fails (with a debug trace).
std::vector<std::uint8_t> encodeJpeg(const BitmapData& bitmap, int quality);

// Reads the header, and no pixel: the size it claims, or false with libjpeg's reason. Writes no trace, so that a
// worker thread may call it.
bool readJpegSize(std::span<const std::uint8_t> bytes, long long& width, long long& height, std::string& why);

}  // namespace platform

#pragma once
// Screen capture: what was drawn into a surface (the window's), as pixels, and pixels written out as a PNG file.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/display/Bitmap.h"

namespace platform {

// The surface's pixels, opaque; null, with a trace, when SDL cannot read them.
std::shared_ptr<BitmapData> captureSurface(SDL_Surface* surface);

// Writes the pixels as a PNG file; false, with the reason in `why` and a trace, when any part of it fails (a full
// device, a short write, a failed close).
bool savePng(const BitmapData& pixels, const std::filesystem::path& file, std::string* why = nullptr);

}  // namespace platform

#pragma once
// Turns picture bytes (PNG, JPEG) into pixels. The runtime has no decoder of its own: the platform services install
// one at start-up; until then, and for bytes it cannot read, it answers null.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "platform/display/Bitmap.h"

namespace platform {

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    virtual std::shared_ptr<BitmapData> decode(std::span<const std::uint8_t> bytes) = 0;

    // The installed decoder, or null.
    static ImageDecoder* current();
    // The caller keeps it alive while installed; null uninstalls.
    static void install(ImageDecoder* decoder);
};

}  // namespace platform

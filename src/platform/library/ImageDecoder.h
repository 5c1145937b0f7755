#pragma once
// Turns picture bytes (PNG, JPEG) into pixels. The runtime has no decoder of its own: the platform services install
// one at start-up; until then, and for bytes it cannot read, it answers null.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/display/Bitmap.h"

namespace platform {

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // The pixels, or null with the reason in `why`. Writes no trace and touches nothing shared, so that a worker
    // thread may call it.
    virtual std::shared_ptr<BitmapData> decode(std::span<const std::uint8_t> bytes, std::string& why) = 0;
    // The same, with the reason of a refusal written to the trace; on the loop thread only.
    std::shared_ptr<BitmapData> decode(std::span<const std::uint8_t> bytes);

    // The installed decoder, or null.
    static ImageDecoder* current();
    // The caller keeps it alive while installed; null uninstalls.
    static void install(ImageDecoder* decoder);
};

}  // namespace platform

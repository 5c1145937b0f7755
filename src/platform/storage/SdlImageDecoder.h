#pragma once
// Picture decoding (PNG, JPEG and the other formats SDL2_image reads) into RGBA pixels. Needs no window or video
// set-up. Pictures larger than kMaxSide on a side, or than kMaxPixels in all, are refused, so that a hostile picture
// cannot take the app's memory.

#include "platform/library/ImageDecoder.h"

namespace platform {

class SdlImageDecoder : public ImageDecoder {
public:
    static constexpr int kMaxSide = 8192;
    static constexpr long long kMaxPixels = 32ll << 20;

    SdlImageDecoder();
    std::shared_ptr<BitmapData> decode(std::span<const std::uint8_t> bytes) override;
};

}  // namespace platform

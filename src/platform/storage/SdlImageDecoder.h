#pragma once
// Picture decoding (PNG and JPEG) into RGBA pixels. Needs no window or video set-up.
//
// A hostile picture must not take the app's memory: the size the header claims is read first (the IHDR chunk of a
// PNG, libjpeg's header read for a JPEG), and a picture larger than kMaxSide on a side, or than kMaxPixels in all,
// is refused before a single pixel is decoded. Any other format, and a header that cannot be read, is refused too.

#include <optional>
#include <string>

#include "platform/library/ImageDecoder.h"

namespace platform {

struct PictureHeader {
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    long long width = 0;
    long long height = 0;
};

class SdlImageDecoder : public ImageDecoder {
public:
    static constexpr int kMaxSide = 8192;
    static constexpr long long kMaxPixels = 32ll << 20;

    SdlImageDecoder();
    using ImageDecoder::decode;
    std::shared_ptr<BitmapData> decode(std::span<const std::uint8_t> bytes, std::string& why) override;

    // The format and size that the bytes' header claims; empty, with the reason, when it cannot be read.
    static std::optional<PictureHeader> readHeader(std::span<const std::uint8_t> bytes, std::string& why);
};

}  // namespace platform

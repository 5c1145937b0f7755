/*
 * Keeps one process-wide pointer to the installed decoder, which it does not own, and wraps the
 * virtual decode so that a null result leaves its reason in the trace.
 */
#include "platform/library/ImageDecoder.h"

#include "platform/core/Trace.h"

namespace platform {

namespace {
ImageDecoder* installed = nullptr;
}

std::shared_ptr<BitmapData> ImageDecoder::decode(std::span<const std::uint8_t> bytes) {
    std::string why;
    auto picture = decode(bytes, why);
    if (!picture) debugTrace("pictures", "cannot decode: " + (why.empty() ? std::string("no reason given") : why));
    return picture;
}

ImageDecoder* ImageDecoder::current() {
    return installed;
}
void ImageDecoder::install(ImageDecoder* decoder) {
    installed = decoder;
}

}  // namespace platform

#include "platform/library/ImageDecoder.h"

namespace platform {

namespace {
ImageDecoder* installed = nullptr;
}

ImageDecoder* ImageDecoder::current() { return installed; }
void ImageDecoder::install(ImageDecoder* decoder) { installed = decoder; }

}  // namespace platform

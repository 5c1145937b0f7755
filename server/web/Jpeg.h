#pragma once
// Checks an uploaded picture by decoding it whole with libjpeg: only a JPEG that decodes is kept.

#include <cstdint>
#include <optional>
#include <string_view>

namespace web {

struct JpegSize {
    int width = 0;
    int height = 0;
};

// The picture's size, or empty when the bytes are not a JPEG that decodes to its end.
std::optional<JpegSize> readJpeg(std::string_view bytes);

}  // namespace web

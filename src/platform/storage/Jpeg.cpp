/*
 * Wraps libjpeg for two jobs: encoding a bitmap in memory and reading the size from a header. The
 * public functions own the C++ objects, while an inner function holds the libjpeg state and may be
 * left by a longjmp. Errors raised inside the library travel through `onError` to the inner
 * function's setjmp, which destroys the libjpeg state and hands back a message and false.
 */
#include "platform/storage/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "platform/core/Trace.h"

namespace platform {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return; it jumps back to the caller instead.
struct ErrorManager {
    // Must stay the first member: `onError` casts the `jpeg_error_mgr` pointer it is given back to
    // the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The text is formatted before the jump, while the libjpeg object that describes the error is
// still intact. The jump is valid only while the function that called setjmp is running.
void onError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr) {}  // warnings are of no use to the app

jpeg_error_mgr* jumpingErrors(ErrorManager& err) {
    // Fills in the default handlers, so the two replacements below must come after it.
    jpeg_error_mgr* base = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.output_message = onMessage;
    err.message[0] = '\0';
    return base;
}

// Kept free of C++ objects with destructors, since a longjmp may leave it.
bool readSize(std::span<const std::uint8_t> bytes, JDIMENSION& width, JDIMENSION& height, char* message) {
    jpeg_decompress_struct info;
    ErrorManager err;
    info.err = jumpingErrors(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // TRUE makes a stream that holds only tables an error, which arrives through the jump.
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    width = info.image_width;
    height = info.image_height;
    jpeg_destroy_decompress(&info);
    if (!read) std::snprintf(message, JMSG_LENGTH_MAX, "no image in the JPEG");
    return read;
}

// Kept free of C++ objects with destructors, since a longjmp may leave it.
bool encode(const BitmapData& bitmap, int quality, unsigned char** out, unsigned long* size, unsigned char* row,
            char* message) {
    jpeg_compress_struct info;
    ErrorManager err;
    info.err = jumpingErrors(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(bitmap.width());
    info.image_height = static_cast<JDIMENSION>(bitmap.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs `in_color_space` to be set already and resets the quality tables, so the quality comes
    // after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::uint32_t* pixels = bitmap.pixels().data();
    const int width = bitmap.width();
    // `jpeg_write_scanlines` advances `next_scanline`, which ends the loop.
    while (info.next_scanline < info.image_height) {
        const std::uint32_t* src = pixels + static_cast<std::size_t>(info.next_scanline) * width;
        for (int x = 0; x < width; ++x) {
            // The pixel 0xFF336699 gives the bytes 0x33, 0x66 and 0x99; its top byte is dropped.
            row[3 * x] = static_cast<unsigned char>(src[x] >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(src[x] >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(src[x]);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool readJpegSize(std::span<const std::uint8_t> bytes, long long& width, long long& height, std::string& why) {
    JDIMENSION w = 0, h = 0;
    char message[JMSG_LENGTH_MAX] = {};
    // On failure `width` and `height` keep what the caller had in them.
    if (!readSize(bytes, w, h, message)) {
        why = message;
        return false;
    }
    width = w;
    height = h;
    return true;
}

std::vector<std::uint8_t> encodeJpeg(const BitmapData& bitmap, int quality) {
    // A negative size would turn into a huge unsigned `JDIMENSION` in `encode`.
    if (bitmap.width() <= 0 || bitmap.height() <= 0) {
        debugTrace("jpeg", "an empty picture cannot be encoded");
        return {};
    }
    if (bitmap.width() > JPEG_MAX_DIMENSION || bitmap.height() > JPEG_MAX_DIMENSION) {
        debugTrace("jpeg", "the picture is too large for JPEG");
        return {};
    }
    quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    // Allocated here and not in `encode`, where a longjmp would skip the vector's destructor.
    std::vector<unsigned char> row(static_cast<std::size_t>(bitmap.width()) * 3);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = encode(bitmap, quality, &out, &size, row.data(), message);
    std::vector<std::uint8_t> bytes;
    if (ok && out) bytes.assign(out, out + size);
    if (!ok) debugTrace("jpeg", std::string("encoding failed: ") + message);
    std::free(out);
    return bytes;
}

}  // namespace platform

#include "platform/storage/SdlImageDecoder.h"

// Index
// [SECTION] Headers
// [SECTION] Decoding

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/storage/Jpeg.h"
#include "platform/storage/SdlImageLibrary.h"

namespace platform {

namespace {

// [SECTION] Headers

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 |
           std::uint32_t(b[at + 3]);
}

bool readPngHeader(std::span<const std::uint8_t> bytes, PictureHeader& out, std::string& why) {
    // The signature, then the IHDR chunk whole: length 13, type, width, height, five bytes of modes, its CRC.
    if (bytes.size() < 33 || be32(bytes, 8) != 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        why = "a PNG without a whole IHDR chunk";
        return false;
    }
    out.format = PictureHeader::Format::Png;
    out.width = be32(bytes, 16);
    out.height = be32(bytes, 20);
    return true;
}

bool readJpegHeader(std::span<const std::uint8_t> bytes, PictureHeader& out, std::string& why) {
    std::string reason;
    if (!readJpegSize(bytes, out.width, out.height, reason)) {
        why = "a JPEG whose header cannot be read: " + reason;
        return false;
    }
    out.format = PictureHeader::Format::Jpeg;
    return true;
}

}  // namespace

std::optional<PictureHeader> SdlImageDecoder::readHeader(std::span<const std::uint8_t> bytes, std::string& why) {
    PictureHeader header;
    if (bytes.size() >= sizeof kPngSignature &&
        std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
        if (!readPngHeader(bytes, header, why)) return std::nullopt;
    } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        if (!readJpegHeader(bytes, header, why)) return std::nullopt;
    } else {
        why = "neither a PNG nor a JPEG";
        return std::nullopt;
    }
    return header;
}

// [SECTION] Decoding

// The format libraries are opened and set up by the first picture decoded (on a worker thread or on the loop's),
// not at start-up, where nothing on the first frame needs them.
SdlImageDecoder::SdlImageDecoder() = default;

std::shared_ptr<BitmapData> SdlImageDecoder::decode(std::span<const std::uint8_t> bytes, std::string& why) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        why = "no bytes, or too many";
        return nullptr;
    }
    const auto header = readHeader(bytes, why);
    if (!header) return nullptr;
    if (header->width <= 0 || header->height <= 0 || header->width > kMaxSide || header->height > kMaxSide ||
        header->width * header->height > kMaxPixels) {
        why = "refused a picture of " + std::to_string(header->width) + " x " + std::to_string(header->height) +
              " before decoding it";
        return nullptr;
    }
    const SdlImageLibrary& image = sdlImage();
    if (!image.ready) {
        why = "cannot decode: the picture library is missing";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        why = std::string("cannot read the bytes: ") + SDL_GetError();
        return nullptr;
    }
    // The type is named, so that SDL2_image never guesses another format than the header's.
    SDL_Surface* loaded =
        image.loadTyped(rw, /*freesrc=*/1, header->format == PictureHeader::Format::Png ? "PNG" : "JPG");
    if (!loaded) {
        why = std::string("cannot decode: ") + SDL_GetError();
        return nullptr;
    }
    if (loaded->w != header->width || loaded->h != header->height) {
        why = "the picture decoded to another size than its header claims";
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    // ARGB8888 is a packed 32-bit format with alpha in the top byte: the layout of BitmapData's pixels.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    const bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) || loaded->format->palette != nullptr;
    SDL_FreeSurface(loaded);
    if (!argb) {
        why = std::string("cannot convert: ") + SDL_GetError();
        return nullptr;
    }
    auto out = std::make_shared<BitmapData>(argb->w, argb->h, hasAlpha);
    if (SDL_LockSurface(argb) == 0) {
        auto& dst = out->pixels();
        for (int y = 0; y < argb->h; ++y) {
            const auto* row =
                static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::size_t>(y) * argb->pitch;
            std::memcpy(dst.data() + static_cast<std::size_t>(y) * argb->w, row, static_cast<std::size_t>(argb->w) * 4);
        }
        SDL_UnlockSurface(argb);
        out->touch();
    } else {
        why = std::string("cannot read the pixels: ") + SDL_GetError();
        out.reset();
    }
    SDL_FreeSurface(argb);
    return out;
}

}  // namespace platform

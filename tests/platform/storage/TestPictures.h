#pragma once
// Real PNG files for tests, written through SDL2_image from pixels the test chooses, and pictures whose header
// claims another size than they hold.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/storage/Jpeg.h"
#include "platform/storage/TempFolder.h"

namespace testing_storage {

// Writes a PNG of `width` x `height` whose pixel (x, y) is `argb(x, y)` (0xAARRGGBB).
inline bool writePng(const std::filesystem::path& file, int width, int height,
                     const std::function<std::uint32_t(int, int)>& argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    SDL_LockSurface(s);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < width; ++x) row[x] = argb(x, y);
    }
    SDL_UnlockSurface(s);
    std::filesystem::create_directories(file.parent_path());
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of such a PNG, by way of a file under `folder`.
inline std::vector<std::uint8_t> makePng(const std::filesystem::path& folder, int width, int height,
                                         const std::function<std::uint32_t(int, int)>& argb) {
    const auto file = folder / "made.png";
    EXPECT_TRUE(writePng(file, width, height, argb)) << IMG_GetError();
    auto bytes = readBytes(file);
    std::filesystem::remove(file);
    return bytes;
}

// [SECTION] Pictures that lie about their size

inline void putBe32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A real 4 x 4 PNG whose IHDR then claims `width` x `height` (with a fresh CRC, so that the chunk reads as sound).
inline std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height) {
    TempFolder folder;
    auto png = makePng(folder.path(), 4, 4, [](int, int) { return 0xFF102030u; });
    putBe32(png, 16, width);
    putBe32(png, 20, height);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    putBe32(png, 29, ~crc);
    return png;
}

// A real 8 x 8 JPEG whose frame header then claims `width` x `height`: some 600 bytes.
inline std::vector<std::uint8_t> jpegClaiming(std::uint16_t width, std::uint16_t height) {
    auto jpeg = platform::encodeJpeg(platform::BitmapData(8, 8, false, 0xFF336699u), 80);
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header in the encoder's JPEG";
    return jpeg;
}

}  // namespace testing_storage

#pragma once
// Real PNG files for tests, written through SDL2_image from pixels the test chooses.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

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

}  // namespace testing_storage

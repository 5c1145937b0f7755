#include "platform/sdl/ScreenCapture.h"

#include <SDL_image.h>

#include <string>

#include "platform/core/Trace.h"

namespace platform {

std::shared_ptr<BitmapData> captureSurface(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        debugTrace("capture", std::string("cannot read the screen: ") + SDL_GetError());
        return nullptr;
    }
    auto data = std::make_shared<BitmapData>(argb->w, argb->h, false, 0xFF000000);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * argb->pitch);
        // The screen has no transparency: whatever alpha the surface kept, the picture is what the player saw.
        for (int x = 0; x < argb->w; ++x)
            data->pixels()[static_cast<std::size_t>(y) * argb->w + x] = row[x] | 0xFF000000u;
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    data->touch();
    return data;
}

bool savePng(const BitmapData& pixels, const std::filesystem::path& file) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.pixels().data()), pixels.width(),
                                           pixels.height(), 32, pixels.width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        debugTrace("capture", std::string("cannot wrap the pixels: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    if (!ok) debugTrace("capture", "cannot write " + file.string() + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace platform

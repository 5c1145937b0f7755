#include "platform/storage/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>

#include "platform/core/Trace.h"

namespace platform {

SdlImageDecoder::SdlImageDecoder() {
    // Loading the format libraries up front spares the first picture the delay. IMG_Quit is left to the process end,
    // since other parts of the app decode through SDL2_image too.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

std::shared_ptr<BitmapData> SdlImageDecoder::decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* loaded = IMG_Load_RW(rw, /*freesrc=*/1);
    if (!loaded) {
        debugTrace("pictures", std::string("cannot decode: ") + IMG_GetError());
        return nullptr;
    }
    const long long pixels = static_cast<long long>(loaded->w) * loaded->h;
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxSide || loaded->h > kMaxSide || pixels > kMaxPixels) {
        debugTrace("pictures", "refused a picture of " + std::to_string(loaded->w) + " x " + std::to_string(loaded->h));
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    // ARGB8888 is a packed 32-bit format with alpha in the top byte: the layout of BitmapData's pixels.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    const bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) || loaded->format->palette != nullptr;
    SDL_FreeSurface(loaded);
    if (!argb) {
        debugTrace("pictures", std::string("cannot convert: ") + SDL_GetError());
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
        out.reset();
    }
    SDL_FreeSurface(argb);
    return out;
}

}  // namespace platform

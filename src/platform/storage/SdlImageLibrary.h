#pragma once
// SDL2_image, opened on first use rather than linked: nothing on the first frame decodes or encodes a picture, and
// the library brings some ten more (TIFF, WebP and their codecs) whose mapping and relocation every start would pay.

#include <SDL.h>

namespace platform {

struct SdlImageLibrary {
    SDL_Surface* (*loadTyped)(SDL_RWops* src, int freesrc, const char* type) = nullptr;
    int (*savePng)(SDL_Surface* surface, SDL_RWops* dst, int freedst) = nullptr;
    // False when the library is missing or lacks a function: every call then fails, with SDL's error set.
    bool ready = false;
};

// The library, opened and set up for PNG and JPEG once (from any thread).
const SdlImageLibrary& sdlImage();

}  // namespace platform

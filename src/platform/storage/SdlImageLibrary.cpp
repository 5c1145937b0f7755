#include "platform/storage/SdlImageLibrary.h"

#include <SDL_image.h>
#include <dlfcn.h>

#include <type_traits>

#include "platform/core/Trace.h"

namespace platform {

namespace {

// The functions are called through pointers of their declared types.
static_assert(std::is_same_v<decltype(SdlImageLibrary::loadTyped), decltype(&IMG_LoadTyped_RW)>);
static_assert(std::is_same_v<decltype(SdlImageLibrary::savePng), decltype(&IMG_SavePNG_RW)>);

}  // namespace

const SdlImageLibrary& sdlImage() {
    static const SdlImageLibrary api = [] {
        SdlImageLibrary l;
        void* lib = nullptr;
        for (const char* name : {"libSDL2_image-2.0.so.0", "libSDL2_image.so"})
            if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
        if (!lib) {
            debugTrace("pictures", "SDL2_image cannot be opened; no picture will decode or encode");
            return l;
        }
        // The library stays open for the rest of the process, as the pictures it decodes may.
        l.loadTyped = reinterpret_cast<decltype(l.loadTyped)>(dlsym(lib, "IMG_LoadTyped_RW"));
        l.savePng = reinterpret_cast<decltype(l.savePng)>(dlsym(lib, "IMG_SavePNG_RW"));
        auto init = reinterpret_cast<decltype(&IMG_Init)>(dlsym(lib, "IMG_Init"));
        if (!l.loadTyped || !l.savePng || !init) {
            debugTrace("pictures", "SDL2_image lacks a function; no picture will decode or encode");
            return l;
        }
        init(IMG_INIT_PNG | IMG_INIT_JPG);
        l.ready = true;
        return l;
    }();
    return api;
}

}  // namespace platform

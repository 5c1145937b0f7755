/*
 * Opens web addresses through the system, after isOpenableUrl has accepted them; the opener is a
 * stored function, SDL's by default, so another can be put in its place.
 */
#include "platform/native/DesktopUrlOpener.h"

#include <utility>

#include <SDL.h>

#include "platform/core/Trace.h"

namespace platform {

DesktopUrlOpener::DesktopUrlOpener() : systemOpen_([](const char* url) { return SDL_OpenURL(url); }) {}

DesktopUrlOpener::DesktopUrlOpener(SystemOpen systemOpen) : systemOpen_(std::move(systemOpen)) {}

bool DesktopUrlOpener::open(const std::string& url) {
    if (!isOpenableUrl(url)) {
        debugTrace("url", "refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    // Follows SDL's convention, where 0 means success.
    if (systemOpen_(url.c_str()) != 0) {
        debugTrace("url", "the system could not open \"" + url + "\": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace platform

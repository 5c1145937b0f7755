#include "platform/sdl/SubtreeDrawing.h"

#include "platform/core/Trace.h"
#include "platform/display/TextField.h"
#include "platform/sdl/GraphicsRaster.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/TtfTextEngine.h"

namespace platform {

std::shared_ptr<BitmapData> drawSubtree(const DisplayObject& subtree, int width, int height, Rgb background) {
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        debugTrace("capture",
                   "a subtree of " + std::to_string(width) + " x " + std::to_string(height) + " is not drawn");
        return nullptr;
    }
    auto pixels = std::make_shared<BitmapData>(width, height, false);
    // A renderer of its own: a one-off picture must not disturb the caches and the damage list of the screen's.
    Renderer renderer(dynamic_cast<TtfTextEngine*>(&TextEngine::current()));
    renderer.drawContent(subtree, PixelTarget{pixels->pixels().data(), width, height, width}, background);
    // The target is opaque, so its premultiplied pixels are straight ones already.
    pixels->touch();
    return pixels;
}

}  // namespace platform

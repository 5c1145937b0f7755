#include "platform/sdl/SubtreeDrawing.h"

#include <cmath>

#include "platform/core/Trace.h"
#include "platform/display/TextField.h"
#include "platform/sdl/GraphicsRaster.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/TtfTextEngine.h"

namespace platform {

std::shared_ptr<BitmapData> drawSubtree(const DisplayObject& subtree, int width, int height, Rgb background,
                                        double scale) {
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        debugTrace("capture",
                   "a subtree of " + std::to_string(width) + " x " + std::to_string(height) + " is not drawn");
        return nullptr;
    }
    auto pixels = std::make_shared<BitmapData>(width, height, false);
    // A renderer of its own: a one-off picture must not disturb the caches and the damage list of the screen's.
    Renderer renderer(dynamic_cast<TtfTextEngine*>(&TextEngine::current()));
    renderer.drawContent(subtree, PixelTarget{pixels->pixels().data(), width, height, width}, background,
                         Matrix::transform(0, 0, scale, scale, 0));
    // The target is opaque, so its premultiplied pixels are straight ones already.
    pixels->touch();
    return pixels;
}

std::shared_ptr<BitmapData> captureStage(const Stage& stage, double scale) {
    if (!(scale > 0) || !std::isfinite(scale)) return drawSubtree(stage, 0, 0, 0x000000);
    const auto side = [scale](double length) { return static_cast<int>(std::floor(length * scale)); };
    return drawSubtree(stage, side(stage.stageWidth()), side(stage.stageHeight()), 0x000000, scale);
}

}  // namespace platform

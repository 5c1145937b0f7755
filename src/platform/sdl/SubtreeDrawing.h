#pragma once
// Draws a display subtree into pixels of its own, with the software renderer: the subtree in its own coordinates
// (its transform, alpha and visibility left out) from its origin, over a background colour. This is how the game
// keeps a picture of something it shows (the player's avatar, the social picture as fitted in its box).

#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"

namespace platform {

// Opaque pixels of `width` x `height`; text fields are drawn when the backend's text engine is installed, and left
// out otherwise. Null for a size that is not above 0 or beyond the renderer's largest picture.
std::shared_ptr<BitmapData> drawSubtree(const DisplayObject& subtree, int width, int height, Rgb background);

}  // namespace platform

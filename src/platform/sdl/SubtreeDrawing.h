#pragma once
// Draws a display subtree into pixels of its own, with the software renderer: the subtree in its own coordinates
// (its transform, alpha and visibility left out) from its origin, over a background colour. This is how the game
// keeps a picture of something it shows (the player's avatar, the social picture as fitted in its box).

#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"
#include "platform/display/Stage.h"

namespace platform {

// Opaque pixels of `width` x `height`; text fields are drawn when the backend's text engine is installed, and left
// out otherwise. `scale` shrinks or grows the subtree into the picture, every shape and text drawn at that size
// rather than its pixels resampled. Null for a size that is not above 0 or beyond the renderer's largest picture.
std::shared_ptr<BitmapData> drawSubtree(const DisplayObject& subtree, int width, int height, Rgb background,
                                        double scale = 1);

// The whole display as the player sees it, scaled by `scale` into a picture of the stage's size times `scale`
// (fractions dropped), over black: what a screenshot to share is made of. Null, with a trace, as above.
std::shared_ptr<BitmapData> captureStage(const Stage& stage, double scale);

}  // namespace platform

#pragma once
// Taps on a stage by instance path, through the stage's hit test, for the harnesses of tests/support.

#include <string_view>

#include "platform/display/Stage.h"

namespace support {

// Presses and releases at a stage point.
void tapAt(platform::Stage& stage, double x, double y);
// Taps the first visible object whose instance path ends with `path`, at its centre, so that an object that is
// covered, hidden or not listening does not get it: the press must land on the object or on something inside it.
// Fails the test, with the reason, when the path matches nothing or the tap does not reach it; answers whether the
// tap was made.
bool tapPath(platform::Stage& stage, std::string_view path);

}  // namespace support

/*
 * Turns a vibration request into one trace line that gives its length in whole milliseconds.
 */
#include "platform/native/DesktopVibration.h"

#include <string>

#include "platform/core/Trace.h"

namespace platform {

void DesktopVibration::vibrate(std::chrono::milliseconds duration) {
    debugTrace("vibration", "vibrate " + std::to_string(duration.count()) + " ms");
}

}  // namespace platform

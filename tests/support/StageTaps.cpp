#include "support/StageTaps.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/display/PathLookup.h"

namespace support {

void tapAt(platform::Stage& stage, double x, double y) {
    stage.mouseDown(x, y);
    stage.mouseUp(x, y);
}

bool tapPath(platform::Stage& stage, std::string_view path) {
    platform::DisplayObject* target = platform::findByPathSuffix(stage, path);
    if (!target) {
        ADD_FAILURE() << "tap: nothing visible on the stage has the path \"" << path << "\"";
        return false;
    }
    const platform::Rect box = target->getBounds(&stage);
    if (box.empty()) {
        ADD_FAILURE() << "tap: \"" << target->path() << "\" has no area to tap";
        return false;
    }
    const double x = box.x + box.width / 2;
    const double y = box.y + box.height / 2;
    platform::DisplayObject* hit = stage.objectUnder(x, y);
    // The press must land on the target or on something inside it: a press that an ancestor takes (a button-like
    // parent, or a container whose shape covers the target) never reaches the target itself.
    bool reaches = false;
    for (platform::DisplayObject* o = hit; o && !reaches; o = o->parent()) reaches = o == target;
    if (!reaches) {
        ADD_FAILURE() << "tap: \"" << target->path() << "\" is covered at its centre by "
                      << (hit ? "\"" + hit->path() + "\"" : std::string("nothing that takes the mouse"));
        return false;
    }
    if (!target->tappable()) {
        ADD_FAILURE() << "tap: \"" << target->path() << "\" does not take taps";
        return false;
    }
    tapAt(stage, x, y);
    return true;
}

}  // namespace support

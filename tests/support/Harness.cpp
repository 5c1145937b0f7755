#include "support/Harness.h"

#include <gtest/gtest.h>

#include "platform/display/PathLookup.h"

namespace support {

Harness::Harness(int width, int height) : stage_(std::make_shared<platform::Stage>(loop_, width, height)) {}

Harness::~Harness() {
    tweens_.killAll();
    stage_->removeChildren();
}

platform::DisplayObject* Harness::find(std::string_view path) { return platform::findByPathSuffix(*stage_, path); }

void Harness::tapAt(double x, double y) {
    stage_->mouseDown(x, y);
    stage_->mouseUp(x, y);
}

void Harness::tap(std::string_view path) {
    platform::DisplayObject* target = find(path);
    if (!target) {
        ADD_FAILURE() << "tap: nothing visible on the stage has the path \"" << path << "\"";
        return;
    }
    const platform::Rect box = target->getBounds(stage_.get());
    if (box.empty()) {
        ADD_FAILURE() << "tap: \"" << target->path() << "\" has no area to tap";
        return;
    }
    const double x = box.x + box.width / 2;
    const double y = box.y + box.height / 2;
    platform::DisplayObject* hit = stage_->objectUnder(x, y);
    // The press may land on a child of the target, or on the target inside a button-like ancestor.
    bool reaches = false;
    for (platform::DisplayObject* o = hit; o; o = o->parent()) {
        if (o == target) reaches = true;
    }
    if (!reaches) {
        for (platform::DisplayObject* o = target; o; o = o->parent()) {
            if (o == hit) reaches = true;
        }
    }
    if (!reaches) {
        ADD_FAILURE() << "tap: \"" << target->path() << "\" is covered at its centre by "
                      << (hit ? "\"" + hit->path() + "\"" : std::string("nothing that takes the mouse"));
        return;
    }
    if (!target->tappable()) {
        ADD_FAILURE() << "tap: \"" << target->path() << "\" does not take taps";
        return;
    }
    tapAt(x, y);
}

}  // namespace support

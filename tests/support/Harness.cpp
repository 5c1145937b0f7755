/*
 * Forwards lookups and taps to the shared stage helpers and clears the stage at the end.
 */
#include "support/Harness.h"

#include "platform/display/PathLookup.h"
#include "support/StageTaps.h"

namespace support {

Harness::Harness(int width, int height) : stage_(std::make_shared<platform::Stage>(loop_, width, height)) {}

Harness::~Harness() {
    // Tweens stop before the objects they may move leave the stage.
    tweens_.killAll();
    stage_->removeChildren();
}

platform::DisplayObject* Harness::find(std::string_view path) { return platform::findByPathSuffix(*stage_, path); }

void Harness::tapAt(double x, double y) { support::tapAt(*stage_, x, y); }

void Harness::tap(std::string_view path) { tapPath(*stage_, path); }

}  // namespace support

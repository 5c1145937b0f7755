#pragma once
// The test harness: a stage of any size on the virtual clock, taps by instance path, time by `advance`, and lookups
// in the tree. Later suites hang their service doubles on it.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Loop.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tweener.h"

namespace support {

class Harness {
public:
    explicit Harness(int width = 1920, int height = 1080);
    ~Harness();

    platform::Loop& loop() { return loop_; }
    platform::Tweener& tweens() { return tweens_; }
    platform::Stage& stage() { return *stage_; }
    const std::shared_ptr<platform::Stage>& stagePtr() { return stage_; }

    // Moves the virtual clock, running everything that falls due.
    void advance(double seconds) { loop_.advance(seconds); }

    // The first visible object on the stage whose instance path ends with `path` (whole names: "okBtn" and
    // "panel.okBtn" both find "screen.panel.okBtn"); null when none.
    platform::DisplayObject* find(std::string_view path);
    // Taps the object at `path`: a press and release at its centre, through the stage's hit test, so that an
    // object that is covered, hidden or not listening does not get it. Fails the test, with the reason, when the
    // path matches nothing or the tap does not reach it.
    void tap(std::string_view path);
    // Presses and releases at a stage point.
    void tapAt(double x, double y);

private:
    platform::Loop loop_{platform::Loop::Clock::Virtual};
    platform::Tweener tweens_{loop_};
    std::shared_ptr<platform::Stage> stage_;
};

}  // namespace support

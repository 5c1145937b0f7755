#pragma once
// The touch scroller of the app's lists. It shows a content object through a scroll window inside a container,
// lets the finger drag that window once it has travelled more than `sensor` units vertically from the press, glides
// on with friction after the finger lifts, and springs back with damping when the content has been pulled beyond
// its edges.
//
// Taps: the content's items take taps only while the content rests. While the finger drags, while the content
// glides or springs back, while an animated scroll runs, and while a finger holds a content it has caught in
// motion, the scroller switches the content's `mouseChildren` off, so that presses and releases land on the content
// itself and no item hears a click. The switch goes off the moment a finger passes the threshold (before its
// release is hit-tested) and on again once the content rests.
//
// Time: the motion runs on loop frames, asked for only while something moves, so that a resting list costs nothing.
// A list screen makes a new scroller whenever it rebuilds its list; destroying a scroller drops all of its listeners.

#include <memory>
#include <optional>

#include "platform/core/Loop.h"
#include "platform/core/Signal.h"
#include "platform/display/Container.h"
#include "platform/display/Geometry.h"
#include "platform/display/Stage.h"

namespace shell {

class VScrollController {
public:
    // How `scrollTo` reaches its position.
    enum class Scroll { Jump, Animated };

    // [SECTION] Constants
    static constexpr double SCROLLING_MIN_AMPLITUDE = 1;           // a glide step under 1 unit is dropped
    static constexpr double SCROLLING_MIN_SPEED = 0.01;            // units/ms; a smoothed speed below it is 0
    static constexpr double SCROLLING_MAX_SPEED = 4;               // units/ms; cap of finger and glide steps
    static constexpr double FREE_SCROLLING_FRICTION_COEF = 0.004;  // per ms, inside the content
    static constexpr double BOUNCING_FRICTION_COEF = 3;            // per ms, beyond an edge
    static constexpr double BOUNCING_SPRING_RATE = 0.03;           // per ms squared, beyond an edge
    static constexpr double BOUNCING_FINGER_SLOW_DOWN_COEF = 0.5;  // share of the finger's travel beyond an edge
    static constexpr double BOUNCING_REST_INSET = 10;  // the spring aims this far inside the edge it pulls back to
    static constexpr double FORCED_ANIMATED_SCROLLING_MIN_DURATION = 500;  // ms
    static constexpr double FORCED_ANIMATED_SCROLLING_MAX_SPEED = 8;       // units/ms
    static constexpr double SCROLLBAR_THICKNESS = 0;                       // so the bars never show
    static constexpr double SCROLLBAR_MIN_LENGTH_WHEN_FREE = 100;
    static constexpr double SCROLLBAR_MIN_LENGTH_WHEN_BOUNCING = 10;
    static constexpr double SCROLLBAR_CORNER_RADIUS = 10;
    static constexpr double SCROLLBAR_SIDE_MARGIN = 2;
    static constexpr platform::Rgb SCROLLBAR_COLOR = 0xFFFFFF;
    static constexpr double SCROLLBAR_ALPHA = 0.5;
    static constexpr double SCROLLBAR_FADEOUT_DELAY = 250;  // ms
    static constexpr double SCROLLBAR_FADE_STEP = 0.2;      // alpha lost per frame while fading

    // The stage also catches the moves and the release of a finger that has left the container; it is held by a
    // shared_ptr, as the app and the harness hold it, and only weakly here.
    explicit VScrollController(platform::Stage& stage);
    VScrollController(const VScrollController&) = delete;
    VScrollController& operator=(const VScrollController&) = delete;
    // Drops every listener and removes the bars; a content caught in motion gets its items' taps back. The content
    // keeps its scroll window, so that a replacing scroller may already have set its own.
    ~VScrollController();

    // [SECTION] Settings
    double sensor = 20;  // start threshold: vertical finger travel in container units
    bool verticalScrollingEnabled = true;
    bool horizontalScrollingEnabled = true;  // every list screen switches it off
    bool displayVerticalScrollbar = true;
    bool displayHorizontalScrollbar = true;

    // [SECTION] Attaching
    // Makes `content` scroll inside `container` through `viewport` (container units; default: the container's own
    // bounds). `contentRect` is the scrollable extent in content units (default: the content's drawing, measured
    // now). Refused with a debug trace while attached, or without content or container.
    void addScrollControll(std::shared_ptr<platform::DisplayObject> content,
                           std::shared_ptr<platform::Container> container,
                           std::optional<platform::Rect> viewport = std::nullopt,
                           std::optional<platform::Rect> contentRect = std::nullopt, double scaleRatio = 1);
    // Detaches: the content shows whole again, its items take taps, the bars go, every listener ends.
    void removeScrollControll();
    bool attached() const { return content_ != nullptr; }

    // [SECTION] Moving by program
    // Puts the scroll window's top-left at `position`, at once or in an animation of at least 500 ms.
    void scrollTo(platform::Point position, Scroll how = Scroll::Jump);
    // Keep x; go to the content's top, or to its bottom less the window (measuring the content again first when
    // its extent was measured).
    void scrollToTop(Scroll how = Scroll::Jump);
    void scrollToBottom(Scroll how = Scroll::Jump);
    // Sets the scrollable extent; none measures the content again.
    void setContentRect(std::optional<platform::Rect> rect);
    void updateScrollBars();

    // [SECTION] State
    // The scroll window's top-left in content units; (0, 0) without a window.
    platform::Point scrollPosition() const;
    bool touchingScreen() const { return touching_; }
    // Smoothed speed per axis, content units per ms.
    platform::Point speed() const { return speed_; }
    bool movementStopped() const { return movementStopped_; }
    const std::optional<platform::Rect>& contentBounds() const { return contentBounds_; }
    const platform::Rect& contentRect() const { return contentRect_; }
    const platform::Rect& containerViewport() const { return containerViewport_; }
    double scaleRatio() const { return scaleRatio_; }
    // Whether the content rests (its items take taps).
    bool resting() const { return motion_ == Motion::Resting; }
    const std::shared_ptr<platform::Shape>& verticalScrollbar() const { return verticalBar_; }
    const std::shared_ptr<platform::Shape>& horizontalScrollbar() const { return horizontalBar_; }

    // After every step that moved the content ("ScrollPositionChange").
    platform::Signal<> scrollPositionChange;

private:
    enum class Motion {
        Resting,    // still; a finger may be down below the threshold
        Held,       // a finger caught the content in motion and holds it still
        Dragging,   // the finger has passed the threshold and moves the content
        Gliding,    // the finger is up: friction inside, spring beyond an edge
        Animating,  // an animated scroll
    };
    enum class Stop { No, AfterStep };
    enum class Axis { X, Y };

    // [SECTION] Geometry
    platform::Point contentScale() const;
    platform::Rect measureContent() const;
    void applyContentRect(std::optional<platform::Rect> rect);
    bool axisEnabled(Axis axis) const;
    // The positions of the window's top (left) edge at which the content lies within its extent.
    double lowest(Axis axis) const;
    double highest(Axis axis) const;
    bool beyondEdge(Axis axis, double position) const;
    bool withinContentArea() const;
    double relativePosition(Axis axis) const;

    // [SECTION] Finger
    void onPress(platform::Point finger);
    void onMove(platform::Point finger);
    void onRelease(platform::Point finger);

    // [SECTION] Motion
    bool wantsFrames() const;
    void frame();
    void runStep();
    void fingerStep(double dt);
    void glideStep(double dt);
    void animationStep(double dt);
    void moveContent(platform::Point delta, double dt, platform::Point cap, Stop stop);
    void stopMovement();
    void settleIfResting();
    void rest();
    void blockItems(bool blocked);
    void notifyIfMoved();
    double nowMs() const;

    // [SECTION] Scroll bars
    void placeBar(platform::Shape& bar, Axis axis, const platform::Rect& window, platform::Point scale);
    void showBars();
    void startHidingBars();
    void fadeBars();

    platform::Loop& loop_;
    std::weak_ptr<platform::DisplayObject> stage_;

    std::shared_ptr<platform::DisplayObject> content_;
    std::shared_ptr<platform::Container> container_;
    platform::Rect containerViewport_;
    platform::Rect contentRect_;
    std::optional<platform::Rect> contentBounds_;
    double scaleRatio_ = 1;
    std::shared_ptr<platform::Shape> verticalBar_;
    std::shared_ptr<platform::Shape> horizontalBar_;

    Motion motion_ = Motion::Resting;
    bool touching_ = false;
    bool movePending_ = false;
    bool itemsBlocked_ = false;
    bool moved_ = false;  // since the last notice
    double mouseYA = 0;   // container y of the press
    double result = 0;    // vertical distance from the press at the last move, container units
    double lastPressMs_ = 0;
    double lastStepMs_ = 0;
    int stepsSincePress_ = 0;
    platform::Point previousFinger_;  // stage units
    platform::Point currentFinger_;
    platform::Point speed_;
    platform::Point olderPosition_;  // the window's position after the step before the last
    platform::Point newerPosition_;  // after the last step
    bool movementStopped_ = true;
    platform::Point animationTarget_;
    platform::Point animationSpeed_;
    bool fading_ = false;
    platform::CallId fadeCall_ = 0;

    platform::Connection press_;
    platform::Connections gesture_;  // moves and release of the finger that is down
    platform::Connection frames_;
    platform::Lifetime lifetime_;
};

}  // namespace shell

// VScrollController: drag threshold, finger steps, kinetic glide, damped spring back, animated scrolls and bars.
//
// [SECTION] Life and attachment
// [SECTION] Geometry
// [SECTION] Finger
// [SECTION] Motion
// [SECTION] Moving by program
// [SECTION] Scroll bars

#include "shell/VScrollController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Trace.h"

namespace shell {

using platform::Point;
using platform::Rect;

namespace {

constexpr std::string_view kTraceArea = "scroll";

double& along(Point& p, int axis) {
    return axis == 0 ? p.x : p.y;
}
double along(const Point& p, int axis) {
    return axis == 0 ? p.x : p.y;
}
double startOf(const Rect& r, int axis) {
    return axis == 0 ? r.x : r.y;
}
double lengthOf(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}

Rect truncated(const Rect& r) {
    return {std::trunc(r.x), std::trunc(r.y), std::trunc(r.width), std::trunc(r.height)};
}

}  // namespace

// [SECTION] Life and attachment

VScrollController::VScrollController(platform::Stage& stage) : loop_(stage.loop()), stage_(stage.weak_from_this()) {}

VScrollController::~VScrollController() {
    gesture_.clear();
    press_.disconnect();
    frames_.disconnect();
    if (itemsBlocked_) blockItems(false);
    for (auto* bar : {verticalBar_.get(), horizontalBar_.get()}) {
        if (bar && container_ && bar->parent() == container_.get()) container_->removeChild(bar);
    }
}

void VScrollController::addScrollControll(std::shared_ptr<platform::DisplayObject> content,
                                          std::shared_ptr<platform::Container> container, std::optional<Rect> viewport,
                                          std::optional<Rect> contentRect, double scaleRatio) {
    if (scaleRatio > 0) scaleRatio_ = scaleRatio;
    if (content_ || container_) {
        platform::debugTrace(kTraceArea, "ScrollController Error - This controller is already in use.");
        return;
    }
    if (!content || !container) {
        platform::debugTrace(kTraceArea, "ScrollController Error - content and container can't be null.");
        return;
    }
    content_ = std::move(content);
    container_ = std::move(container);
    contentBounds_.reset();
    containerViewport_ = viewport ? *viewport : truncated(container_->getBounds());
    applyContentRect(contentRect);

    // Every attachment brings a new viewport, so the window is always placed afresh.
    const Point scale = contentScale();
    content_->setScrollRect(Rect{contentRect_.x, contentRect_.y, std::trunc(containerViewport_.width / scale.x),
                                 std::trunc(containerViewport_.height / scale.y)});

    motion_ = Motion::Resting;
    touching_ = false;
    movePending_ = false;
    stopMovement();

    verticalBar_ = std::make_shared<platform::Shape>();
    horizontalBar_ = std::make_shared<platform::Shape>();
    for (const auto& bar : {verticalBar_, horizontalBar_}) {
        bar->setAlpha(0);
        container_->addChild(bar);
    }
    updateScrollBars();

    // Both listeners are owned by this object and end with it.
    press_ = container_->on(platform::events::mouseDown, [this](platform::Event& e) { onPress({e.stageX, e.stageY}); });
    frames_ = loop_.onFrame([this] { frame(); }, [this] { return wantsFrames(); });
}

void VScrollController::removeScrollControll() {
    gesture_.clear();
    press_.disconnect();
    frames_.disconnect();
    if (fadeCall_) loop_.cancel(fadeCall_);
    fadeCall_ = 0;
    fading_ = false;
    if (content_) {
        content_->setScrollRect(std::nullopt);
        blockItems(false);
    }
    for (auto* bar : {verticalBar_.get(), horizontalBar_.get()}) {
        if (bar && container_ && bar->parent() == container_.get()) container_->removeChild(bar);
    }
    verticalBar_.reset();
    horizontalBar_.reset();
    content_.reset();
    container_.reset();
    containerViewport_ = {};
    contentRect_ = {};
    contentBounds_.reset();
    motion_ = Motion::Resting;
    touching_ = false;
    movePending_ = false;
    itemsBlocked_ = false;
    speed_ = {};
    movementStopped_ = true;
}

// [SECTION] Geometry

Point VScrollController::contentScale() const {
    // From content units to container units; the window's offset is a translation and does not matter here.
    const platform::Matrix m = container_->globalMatrix().inverted() * content_->globalMatrix();
    const double sx = std::hypot(m.a, m.b);
    const double sy = std::hypot(m.c, m.d);
    return {sx > 0 ? sx : 1, sy > 0 ? sy : 1};
}

Rect VScrollController::measureContent() const {
    // The drawing's extent from the content's origin, whatever its current window shows.
    Rect drawn = content_->contentBounds();
    if (const auto* c = dynamic_cast<const platform::Container*>(content_.get())) {
        for (const auto& child : c->children()) {
            if (child->visible()) drawn = drawn.united(child->getBounds(content_.get()));
        }
    }
    return {0, 0, std::trunc(std::max(0.0, drawn.right())), std::trunc(std::max(0.0, drawn.bottom()))};
}

void VScrollController::applyContentRect(std::optional<Rect> rect) {
    if (rect) {
        contentBounds_.reset();
        Rect r = truncated(*rect);
        r.width = std::max({r.width, containerViewport_.width, containerViewport_.width / scaleRatio_});
        r.height = std::max({r.height, containerViewport_.height, containerViewport_.height / scaleRatio_});
        contentRect_ = r;
        return;
    }
    // Measured bounds are not widened: a content shorter than its window keeps its own length.
    contentBounds_ = measureContent();
    contentRect_ = *contentBounds_;
}

bool VScrollController::axisEnabled(Axis axis) const {
    return axis == Axis::Y ? verticalScrollingEnabled : horizontalScrollingEnabled;
}

double VScrollController::lowest(Axis axis) const {
    return startOf(contentRect_, static_cast<int>(axis));
}

double VScrollController::highest(Axis axis) const {
    const int a = static_cast<int>(axis);
    const auto& window = content_->scrollRect();
    const double windowLength = window ? lengthOf(*window, a) : 0;
    // A content shorter than its window has one place of rest: its start.
    return std::max(lowest(axis), startOf(contentRect_, a) + lengthOf(contentRect_, a) - windowLength);
}

bool VScrollController::beyondEdge(Axis axis, double position) const {
    return position < lowest(axis) || position > highest(axis);
}

bool VScrollController::withinContentArea() const {
    // A disabled axis never moves, so it cannot keep the content from resting.
    const Point p = scrollPosition();
    for (Axis axis : {Axis::X, Axis::Y}) {
        if (axisEnabled(axis) && beyondEdge(axis, along(p, static_cast<int>(axis)))) return false;
    }
    return true;
}

double VScrollController::relativePosition(Axis axis) const {
    const int a = static_cast<int>(axis);
    const auto& window = content_->scrollRect();
    if (!window) return 0;
    const double position = along(scrollPosition(), a);
    const double start = startOf(contentRect_, a);
    const double range = lengthOf(contentRect_, a) - lengthOf(*window, a);
    if (range > 0) return (position - start) / range;
    if (position == start) return 0;
    return position < start ? -1 : 2;
}

Point VScrollController::scrollPosition() const {
    if (!content_ || !content_->scrollRect()) return {};
    return {content_->scrollRect()->x, content_->scrollRect()->y};
}

// [SECTION] Finger

void VScrollController::onPress(Point finger) {
    if (!content_) return;
    gesture_.clear();
    touching_ = true;
    mouseYA = container_->globalToLocal(finger).y;
    lastPressMs_ = lastStepMs_ = nowMs();
    stepsSincePress_ = 0;
    previousFinger_ = currentFinger_ = finger;
    movePending_ = false;
    // A finger that lands on a moving list catches it: the content stops under it, and the press is no tap.
    if (motion_ != Motion::Resting) {
        stopMovement();
        motion_ = Motion::Held;
    }
    // The stage hears every move and release, also those outside the container. Owned by this object.
    if (auto stage = stage_.lock()) {
        gesture_ += stage->on(platform::events::mouseMove, [this](platform::Event& e) {
            onMove({e.stageX, e.stageY});
        });
        gesture_ += stage->on(platform::events::mouseUp, [this](platform::Event& e) {
            onRelease({e.stageX, e.stageY});
        });
    }
}

void VScrollController::onMove(Point finger) {
    if (!touching_ || !content_) return;
    result = std::abs(mouseYA - container_->globalToLocal(finger).y);
    currentFinger_ = finger;
    movePending_ = true;
    if (motion_ != Motion::Dragging && result > sensor && content_->scrollRect()) {
        // Once past the threshold the gesture stays a drag until the finger lifts, wherever it goes. The items'
        // taps go off now, before the release is hit-tested, so that the release makes no click on an item.
        motion_ = Motion::Dragging;
        blockItems(true);
    }
    // Sliding out of the list's area ends the gesture; moving from one item to another does not.
    if (!container_->hitTestPoint(finger.x, finger.y)) onRelease(finger);
}

void VScrollController::onRelease(Point finger) {
    if (!touching_) return;
    touching_ = false;
    gesture_.clear();
    if (motion_ == Motion::Dragging) {
        if (!(finger == currentFinger_)) {
            currentFinger_ = finger;
            movePending_ = true;
        }
        // A flick that ends before any frame: its movement lands now, so that the glide has something to repeat.
        if (stepsSincePress_ == 0 && movePending_) runStep();
        if (motion_ == Motion::Dragging) motion_ = Motion::Gliding;
    } else if (motion_ == Motion::Held) {
        motion_ = Motion::Gliding;
    }
    settleIfResting();
    notifyIfMoved();
}

// [SECTION] Motion

double VScrollController::nowMs() const {
    return loop_.now() * 1000.0;
}

bool VScrollController::wantsFrames() const {
    return motion_ == Motion::Dragging || motion_ == Motion::Gliding || motion_ == Motion::Animating || fading_;
}

void VScrollController::frame() {
    if (fading_) fadeBars();
    const bool moving = motion_ == Motion::Dragging || motion_ == Motion::Gliding || motion_ == Motion::Animating;
    if (!content_ || !moving) return;
    if (!content_->scrollRect()) {
        // Someone took the window away: there is nothing left to move.
        stopMovement();
        rest();
        return;
    }
    runStep();
    notifyIfMoved();
}

void VScrollController::runStep() {
    if (!content_ || !content_->scrollRect()) return;
    const double now = nowMs();
    const double dt = now - lastStepMs_;
    if (!(dt > 0)) return;
    lastStepMs_ = now;
    ++stepsSincePress_;
    switch (motion_) {
        case Motion::Animating:
            animationStep(dt);
            break;
        case Motion::Dragging:
            fingerStep(dt);
            break;
        case Motion::Gliding:
            glideStep(dt);
            break;
        case Motion::Resting:
        case Motion::Held:
            return;
    }
    settleIfResting();
}

void VScrollController::fingerStep(double dt) {
    // Both finger points in content units: a finger moving up moves the window down the content.
    const Point from = content_->globalToLocal(previousFinger_);
    const Point to = content_->globalToLocal(currentFinger_);
    Point delta{from.x - to.x, from.y - to.y};
    const Point position = scrollPosition();
    for (Axis axis : {Axis::X, Axis::Y}) {
        const int a = static_cast<int>(axis);
        if (!axisEnabled(axis)) {
            along(delta, a) = 0;
        } else if (beyondEdge(axis, along(position, a))) {
            along(delta, a) *= BOUNCING_FINGER_SLOW_DOWN_COEF;
        }
    }
    previousFinger_ = currentFinger_;
    movePending_ = false;
    moveContent(delta, dt, {SCROLLING_MAX_SPEED, SCROLLING_MAX_SPEED}, Stop::No);
}

void VScrollController::glideStep(double dt) {
    // An implicit step of a damped spring: inside the content only friction acts, so each step repeats the last
    // step's displacement divided by (1 + f * dt); beyond an edge a stiff, heavily damped spring pulls towards a
    // point a little inside the edge, and the content is caught exactly at the edge on its way there.
    const Point position = scrollPosition();
    Point delta;
    bool captured = false;
    for (Axis axis : {Axis::X, Axis::Y}) {
        if (!axisEnabled(axis)) continue;
        const int a = static_cast<int>(axis);
        const double p1 = along(newerPosition_, a);
        const double p2 = along(olderPosition_, a);
        const double now = along(position, a);
        const double lo = lowest(axis);
        const double hi = highest(axis);
        const bool beyond = beyondEdge(axis, now);
        const double f = beyond ? BOUNCING_FRICTION_COEF : FREE_SCROLLING_FRICTION_COEF;
        const double k = beyond ? BOUNCING_SPRING_RATE : 0;
        const double target = now < lo ? lo + BOUNCING_REST_INSET : (now > hi ? hi - BOUNCING_REST_INSET : 0);
        const double dt2 = dt * dt;
        double next = (p1 * (f / dt + 2 / dt2) - p2 / dt2 + k * target) / (1 / dt2 + f / dt + k);
        if (p1 < lo && next >= lo) {
            next = lo;
            captured = true;
        } else if (p1 > hi && next <= hi) {
            next = hi;
            captured = true;
        }
        double d = next - now;
        // A glide inside the content ends when its steps get small; a spring beyond an edge always goes on, so
        // that the content never stops outside its extent.
        if (!beyond && std::abs(d) < SCROLLING_MIN_AMPLITUDE && next != lo && next != hi) d = 0;
        along(delta, a) = d;
    }
    moveContent(delta, dt, {SCROLLING_MAX_SPEED, SCROLLING_MAX_SPEED}, captured ? Stop::AfterStep : Stop::No);
}

void VScrollController::animationStep(double dt) {
    const Point position = scrollPosition();
    Point remaining{animationTarget_.x - position.x, animationTarget_.y - position.y};
    if (remaining.x == 0 && remaining.y == 0) {
        stopMovement();
        motion_ = touching_ ? Motion::Held : Motion::Gliding;
        return;
    }
    bool cut = false;
    for (Axis axis : {Axis::X, Axis::Y}) {
        const int a = static_cast<int>(axis);
        const double now = along(position, a);
        double& target = along(animationTarget_, a);
        if (!beyondEdge(axis, now) && beyondEdge(axis, target)) {
            // The animation ends at the edge rather than pressing against it for ever.
            target = std::clamp(target, lowest(axis), highest(axis));
            along(remaining, a) = target - now;
            cut = true;
        }
    }
    moveContent(remaining, dt, animationSpeed_, cut ? Stop::AfterStep : Stop::No);
}

void VScrollController::moveContent(Point delta, double dt, Point cap, Stop stop) {
    for (int a = 0; a < 2; ++a) {
        double& d = along(delta, a);
        const double c = along(cap, a);
        if (std::abs(d / dt) > c) d = std::copysign(c * dt, d);
    }
    const bool moved = delta.x != 0 || delta.y != 0;
    if (moved && touching_) showBars();
    Rect window = *content_->scrollRect();
    if (moved) {
        window.x += delta.x;
        window.y += delta.y;
        content_->setScrollRect(window);
        moved_ = true;
    }
    if (stop == Stop::AfterStep) {
        stopMovement();
    } else {
        for (int a = 0; a < 2; ++a) {
            double& s = along(speed_, a);
            s = 0.5 * (along(delta, a) / dt + s);
            if (std::abs(s) < SCROLLING_MIN_SPEED) s = 0;
        }
        movementStopped_ = speed_.y == 0;
        olderPosition_ = newerPosition_;
        newerPosition_ = {window.x, window.y};
    }
    updateScrollBars();
}

void VScrollController::stopMovement() {
    speed_ = {};
    movementStopped_ = true;
    olderPosition_ = newerPosition_ = scrollPosition();
}

void VScrollController::settleIfResting() {
    if (motion_ == Motion::Gliding && !touching_ && speed_.x == 0 && speed_.y == 0 && withinContentArea()) rest();
}

void VScrollController::rest() {
    motion_ = Motion::Resting;
    blockItems(false);
    startHidingBars();
}

void VScrollController::blockItems(bool blocked) {
    if (blocked == itemsBlocked_) return;
    itemsBlocked_ = blocked;
    if (auto* list = dynamic_cast<platform::Container*>(content_.get())) list->setMouseChildren(!blocked);
}

void VScrollController::notifyIfMoved() {
    // The last thing an entry point does: a listener may destroy this scroller.
    if (std::exchange(moved_, false)) scrollPositionChange.emit();
}

// [SECTION] Moving by program

void VScrollController::scrollTo(Point position, Scroll how) {
    if (!content_ || !content_->scrollRect()) return;
    if (how == Scroll::Jump) {
        Rect window = *content_->scrollRect();
        window.x = position.x;
        window.y = position.y;
        content_->setScrollRect(window);
        olderPosition_ = newerPosition_ = position;
        if (motion_ == Motion::Animating) motion_ = touching_ ? Motion::Held : Motion::Gliding;
        updateScrollBars();
        return;
    }
    const Point from = scrollPosition();
    animationTarget_ = position;
    animationSpeed_ = {
        std::min(FORCED_ANIMATED_SCROLLING_MAX_SPEED,
                 std::abs(position.x - from.x) / FORCED_ANIMATED_SCROLLING_MIN_DURATION),
        std::min(FORCED_ANIMATED_SCROLLING_MAX_SPEED,
                 std::abs(position.y - from.y) / FORCED_ANIMATED_SCROLLING_MIN_DURATION),
    };
    motion_ = Motion::Animating;
    lastStepMs_ = nowMs();
    blockItems(true);
}

void VScrollController::scrollToTop(Scroll how) {
    if (!content_) return;
    scrollTo({scrollPosition().x, contentRect_.y}, how);
}

void VScrollController::scrollToBottom(Scroll how) {
    if (!content_ || !content_->scrollRect()) return;
    // The list may have grown since it was measured.
    if (contentBounds_) applyContentRect(std::nullopt);
    scrollTo({scrollPosition().x, contentRect_.bottom() - content_->scrollRect()->height}, how);
}

void VScrollController::setContentRect(std::optional<Rect> rect) {
    if (!content_) return;
    applyContentRect(rect);
    updateScrollBars();
}

// [SECTION] Scroll bars

void VScrollController::updateScrollBars() {
    if (!content_ || !verticalBar_ || !horizontalBar_) return;
    const auto& window = content_->scrollRect();
    if (!window) {
        verticalBar_->setVisible(false);
        horizontalBar_->setVisible(false);
        return;
    }
    const Point scale = contentScale();
    placeBar(*verticalBar_, Axis::Y, *window, scale);
    placeBar(*horizontalBar_, Axis::X, *window, scale);
}

void VScrollController::placeBar(platform::Shape& bar, Axis axis, const Rect& window, Point scale) {
    const int a = static_cast<int>(axis);
    const bool wanted = axis == Axis::Y ? verticalScrollingEnabled && displayVerticalScrollbar
                                        : horizontalScrollingEnabled && displayHorizontalScrollbar;
    const double windowLength = lengthOf(window, a);
    const double contentLength = lengthOf(contentRect_, a);
    bar.setVisible(wanted && contentLength > windowLength);
    if (!bar.visible()) return;

    const double relative = relativePosition(axis);
    double length = std::max(SCROLLBAR_MIN_LENGTH_WHEN_FREE, windowLength * windowLength / contentLength);
    if (relative < 0) length -= windowLength * -relative;
    if (relative > 1) length -= windowLength * (relative - 1);
    length = std::max(SCROLLBAR_MIN_LENGTH_WHEN_BOUNCING, length);

    auto& g = bar.graphics();
    g.clear();
    g.beginFill(SCROLLBAR_COLOR, SCROLLBAR_ALPHA);
    const double along01 = std::clamp(relative, 0.0, 1.0);
    const Rect& vp = containerViewport_;
    if (axis == Axis::Y) {
        g.drawRoundRect(0, 0, SCROLLBAR_THICKNESS, length, 2 * SCROLLBAR_CORNER_RADIUS);
        bar.setPosition(vp.right() - SCROLLBAR_THICKNESS * scale.x - SCROLLBAR_SIDE_MARGIN,
                        vp.y + (vp.height - length * scale.y) * along01);
    } else {
        g.drawRoundRect(0, 0, length, SCROLLBAR_THICKNESS, 2 * SCROLLBAR_CORNER_RADIUS);
        bar.setPosition(vp.x + (vp.width - length * scale.x) * along01,
                        vp.bottom() - SCROLLBAR_THICKNESS * scale.y - SCROLLBAR_SIDE_MARGIN);
    }
    g.endFill();
    bar.setScaleX(scale.x);
    bar.setScaleY(scale.y);
}

void VScrollController::showBars() {
    if (fadeCall_) loop_.cancel(fadeCall_);
    fadeCall_ = 0;
    fading_ = false;
    verticalBar_->setAlpha(1);
    horizontalBar_->setAlpha(1);
}

void VScrollController::startHidingBars() {
    if (!verticalBar_ || (verticalBar_->alpha() <= 0 && horizontalBar_->alpha() <= 0)) return;
    if (fadeCall_) loop_.cancel(fadeCall_);
    // Guarded by this object's lifetime token.
    fadeCall_ = loop_.callLater(lifetime_.token(), SCROLLBAR_FADEOUT_DELAY / 1000.0, [this] {
        fadeCall_ = 0;
        fading_ = true;
    });
}

void VScrollController::fadeBars() {
    if (!verticalBar_) {
        fading_ = false;
        return;
    }
    verticalBar_->setAlpha(verticalBar_->alpha() - SCROLLBAR_FADE_STEP);
    horizontalBar_->setAlpha(horizontalBar_->alpha() - SCROLLBAR_FADE_STEP);
    if (verticalBar_->alpha() <= 0 && horizontalBar_->alpha() <= 0) fading_ = false;
}

}  // namespace shell

// Stage: the root of the tree, its size, and the input fed in by the backend or a test.
//
// [SECTION] Life and size
// [SECTION] Mouse input
// [SECTION] Keys and frames

#include "platform/display/Stage.h"

#include <algorithm>

namespace platform {

namespace {

// The object, unless a listener destroyed it during the dispatch.
DisplayObject* survivor(DisplayObject* object, const std::weak_ptr<DisplayObject>& watch, bool watched) {
    if (watched && watch.expired()) return nullptr;
    return object;
}

std::vector<DisplayObject*> ancestorsOrSelf(DisplayObject* o) {
    std::vector<DisplayObject*> chain;
    for (; o; o = o->parent()) chain.push_back(o);
    return chain;
}

}  // namespace

// [SECTION] Life and size

Stage::Stage(Loop& loop, int width, int height) : loop_(loop), width_(width), height_(height) {
    // Frames are asked for only while some object listens for enterFrame, so that an idle app sleeps.
    frames_ = loop_.onFrame([] { frameBroadcast().emit(); }, [] { return !frameBroadcast().empty(); });
}

Stage::~Stage() {
    stopListenerNotices();
}

void Stage::resize(int width, int height) {
    if (width != width_ || height != height_) markChanged();
    width_ = width;
    height_ = height;
    dispatchEvent(events::resize);
}

// [SECTION] Mouse input

DisplayObject* Stage::objectUnder(double x, double y) {
    return hitTest(localMatrix().inverted().apply(Point{x, y}));
}

DisplayObject* Stage::receiver(std::string_view type, double x, double y) {
    if (DisplayObject* under = objectUnder(x, y)) return under;
    return hasEventListener(type) ? this : nullptr;
}

void Stage::dispatchMouse(std::string_view type, DisplayObject* target, double x, double y) {
    Event event(type, true);
    event.stageX = x;
    event.stageY = y;
    target->dispatchEvent(event);
}

void Stage::updateHover(DisplayObject* under) {
    auto previous = hovered_.lock();
    hovered_ = under ? under->weak_from_this() : std::weak_ptr<DisplayObject>{};
    if (!previous || previous.get() == under) return;
    // Every object the pointer has left hears it, from the deepest up; those still around it do not.
    const std::vector<DisplayObject*> staying = ancestorsOrSelf(under);
    std::vector<std::shared_ptr<DisplayObject>> left;
    for (DisplayObject* o : ancestorsOrSelf(previous.get())) {
        if (std::find(staying.begin(), staying.end(), o) != staying.end()) break;
        if (auto held = o->weak_from_this().lock()) left.push_back(std::move(held));
    }
    for (const auto& o : left) o->dispatchEvent(events::rollOut, false);
}

DisplayObject* Stage::mouseDown(double x, double y) {
    DisplayObject* target = receiver(events::mouseDown, x, y);
    updateHover(target == this ? nullptr : target);
    if (!target) {
        pressed_.reset();
        return nullptr;
    }
    std::weak_ptr<DisplayObject> watch = target->weak_from_this();
    const bool watched = !watch.expired();
    pressed_ = watch;
    dispatchMouse(events::mouseDown, target, x, y);
    return survivor(target, watch, watched);
}

DisplayObject* Stage::mouseMove(double x, double y) {
    DisplayObject* target = receiver(events::mouseMove, x, y);
    updateHover(target == this ? nullptr : target);
    if (!target) return nullptr;
    std::weak_ptr<DisplayObject> watch = target->weak_from_this();
    const bool watched = !watch.expired();
    dispatchMouse(events::mouseMove, target, x, y);
    return survivor(target, watch, watched);
}

DisplayObject* Stage::mouseUp(double x, double y) {
    DisplayObject* target = receiver(events::mouseUp, x, y);
    updateHover(target == this ? nullptr : target);
    std::shared_ptr<DisplayObject> pressed = pressed_.lock();
    pressed_.reset();
    if (!target) return nullptr;
    std::weak_ptr<DisplayObject> watch = target->weak_from_this();
    const bool watched = !watch.expired();
    dispatchMouse(events::mouseUp, target, x, y);
    DisplayObject* released = survivor(target, watch, watched);
    if (!pressed || !released || released == this) return released;

    // A click goes to the deepest object that holds both the press and the release, when that is not the stage
    // itself: a press on one button and a release on another is no click on either.
    const std::vector<DisplayObject*> pressChain = ancestorsOrSelf(pressed.get());
    DisplayObject* common = nullptr;
    for (DisplayObject* o = released; o && !common; o = o->parent()) {
        if (std::find(pressChain.begin(), pressChain.end(), o) != pressChain.end()) common = o;
    }
    if (!common || common == this || common->stage() != this) return released;
    std::shared_ptr<DisplayObject> keep = common->weak_from_this().lock();
    dispatchMouse(events::click, common, x, y);
    return survivor(released, watch, watched);
}

// [SECTION] Keys and frames

void Stage::keyDown(int keyCode) {
    Event event(events::keyDown);
    event.keyCode = keyCode;
    dispatchEvent(event);
}

void Stage::keyUp(int keyCode) {
    Event event(events::keyUp);
    event.keyCode = keyCode;
    dispatchEvent(event);
}

Signal<>& Stage::frameBroadcast() {
    static Signal<> broadcast;
    return broadcast;
}

}  // namespace platform

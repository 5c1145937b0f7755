// DisplayObject: identity, transform, bounds, hit tests and event dispatch along the parent chain.
//
// [SECTION] Tree revision
// [SECTION] Identity and place in the tree
// [SECTION] Transform and appearance
// [SECTION] Geometry
// [SECTION] Mouse
// [SECTION] Events

#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <array>

#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {

std::uint64_t& revisionCounter() {
    static std::uint64_t revision = 0;
    return revision;
}

bool isMouseEvent(std::string_view type) {
    return type == events::click || type == events::mouseDown || type == events::mouseUp || type == events::mouseMove ||
           type == events::rollOut;
}

// The events that walks up and down the tree ask about, each with a bit of DisplayObject::listening_: a walk then
// asks each object with a mask instead of searching its listeners by name.
enum TrackedEvent : std::uint16_t {
    kClick = 1 << 0,
    kMouseDown = 1 << 1,
    kMouseUp = 1 << 2,
    kAdded = 1 << 3,
    kRemoved = 1 << 4,
    kAddedToStage = 1 << 5,
    kRemovedFromStage = 1 << 6,
    kEnterFrame = 1 << 7,
};
constexpr std::uint16_t kTapEvents = kClick | kMouseDown | kMouseUp;
constexpr std::uint16_t kStageEvents = kAddedToStage | kRemovedFromStage;

// The event's bit, or 0 for an event that is not tracked.
std::uint16_t trackedBit(std::string_view type) {
    static constexpr std::pair<std::string_view, std::uint16_t> kTracked[] = {
        {events::click, kClick},           {events::mouseDown, kMouseDown},
        {events::mouseUp, kMouseUp},       {events::added, kAdded},
        {events::removed, kRemoved},       {events::addedToStage, kAddedToStage},
        {events::enterFrame, kEnterFrame}, {events::removedFromStage, kRemovedFromStage},
    };
    for (const auto& [name, bit] : kTracked)
        if (type == name) return bit;
    return 0;
}

// Past this depth a dispatch's route goes to the heap; display trees are a dozen levels deep at most.
constexpr std::size_t kInlineRoute = 16;

}  // namespace

// [SECTION] Tree revision

DisplayObject::DisplayObject() = default;

DisplayObject::DisplayObject(MouseRole role) : mouseRole_(role) {}

DisplayObject::~DisplayObject() {
    stopListenerNotices();
}

std::uint64_t DisplayObject::treeRevision() {
    return revisionCounter();
}

void DisplayObject::markChanged() {
    ++revisionCounter();
}

// [SECTION] Identity and place in the tree

Stage* DisplayObject::stage() const {
    const DisplayObject* top = this;
    while (top->parent_) top = top->parent_;
    return const_cast<Stage*>(top->asStage());
}

std::string DisplayObject::path() const {
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* o = this; o; o = o->parent_) chain.push_back(o);
    if (chain.back()->asStage()) chain.pop_back();
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const DisplayObject* o = *it;
        if (!out.empty()) out += '.';
        if (!o->name_.empty()) {
            out += o->name_;
        } else if (o->parent_) {
            out += '#' + std::to_string(o->parent_->getChildIndex(o));
        } else {
            out += '#';
        }
    }
    return out;
}

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void DisplayObject::setParent(Container* parent) {
    parent_ = parent;
}

// [SECTION] Transform and appearance

namespace {
// Answers whether the field changed.
template <typename T>
bool assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    DisplayObject::markChanged();
    return true;
}
}  // namespace

void DisplayObject::transformChanged() {
    matrixValid_ = false;
    invalidateHitBox();
}

void DisplayObject::setX(double v) {
    if (assign(x_, v)) transformChanged();
}
void DisplayObject::setY(double v) {
    if (assign(y_, v)) transformChanged();
}
void DisplayObject::setPosition(double x, double y) {
    if (assign(x_, x) | assign(y_, y)) transformChanged();
}
void DisplayObject::setScaleX(double v) {
    if (assign(scaleX_, v)) transformChanged();
}
void DisplayObject::setScaleY(double v) {
    if (assign(scaleY_, v)) transformChanged();
}
void DisplayObject::setScale(double v) {
    if (assign(scaleX_, v) | assign(scaleY_, v)) transformChanged();
}
void DisplayObject::setRotation(double degrees) {
    if (assign(rotation_, degrees)) transformChanged();
}
void DisplayObject::setAlpha(double a) {
    assign(alpha_, std::clamp(a, 0.0, 1.0));
}
void DisplayObject::setVisible(bool v) {
    // Shown or hidden, the object joins or leaves its parent's box; its own box stays what it was.
    if (assign(visible_, v) && parent_) parent_->invalidateHitBox();
}
void DisplayObject::setFilters(std::vector<GlowFilter> filters) {
    assign(filters_, filters);
}
void DisplayObject::setScrollRect(std::optional<Rect> r) {
    if (assign(scrollRect_, r)) transformChanged();
}

double DisplayObject::width() const {
    return localMatrix().apply(getBounds()).width;
}

double DisplayObject::height() const {
    return localMatrix().apply(getBounds()).height;
}

void DisplayObject::setWidth(double w) {
    const double current = width();
    if (current > 0) setScaleX(scaleX_ * w / current);
}

void DisplayObject::setHeight(double h) {
    const double current = height();
    if (current > 0) setScaleY(scaleY_ * h / current);
}

// [SECTION] Geometry

Matrix DisplayObject::localMatrix() const {
    if (matrixValid_) return matrix_;
    matrix_ = Matrix::transform(x_, y_, scaleX_, scaleY_, rotation_);
    if (scrollRect_) matrix_ = matrix_ * Matrix::translation(-scrollRect_->x, -scrollRect_->y);
    matrixValid_ = true;
    return matrix_;
}

Matrix DisplayObject::globalMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(Point p) const {
    return globalMatrix().apply(p);
}

Point DisplayObject::globalToLocal(Point p) const {
    return globalMatrix().inverted().apply(p);
}

Rect DisplayObject::boundsThrough(const Matrix& m) const {
    if (scrollRect_) return m.apply(*scrollRect_);
    Rect out;
    const Rect own = contentBounds();
    if (!own.empty()) out = m.apply(own);
    if (const Container* self = asContainer()) {
        for (const auto& child : self->children()) {
            if (!child->visible_) continue;
            out = out.united(child->boundsThrough(m * child->localMatrix()));
        }
    }
    if (out.empty()) {
        // Nothing drawn: a zero box at the origin, so that the object still has a place.
        const Point origin = m.apply(Point{});
        return {origin.x, origin.y, 0, 0};
    }
    return out;
}

Rect DisplayObject::getBounds(const DisplayObject* space) const {
    if (!space || space == this) return boundsThrough(Matrix{});
    return boundsThrough(space->globalMatrix().inverted() * globalMatrix());
}

bool DisplayObject::drawsAt(Point local) const {
    if (scrollRect_ && !scrollRect_->contains(local)) return false;
    if (hitContent(local)) return true;
    if (const Container* self = asContainer()) {
        const auto& kids = self->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            const DisplayObject& child = **it;
            if (!child.visible_ || !mayHold(child.hitBoxInParent(), local)) continue;
            if (child.drawsAt(child.localMatrix().inverted().apply(local))) return true;
        }
    }
    return false;
}

void DisplayObject::invalidateHitBox() {
    for (DisplayObject* o = this; o && o->hitBoxValid_; o = o->parent_) o->hitBoxValid_ = false;
}

const Rect& DisplayObject::hitBoxInParent() const {
    if (hitBoxValid_) return hitBox_;
    // In the object's own space: the scroll window clips everything; otherwise the drawing and the visible children.
    Rect own;
    if (scrollRect_) {
        own = *scrollRect_;
    } else {
        own = contentBounds();
        if (const Container* self = asContainer()) {
            for (const auto& child : self->children())
                if (child->visible_) own = own.united(child->hitBoxInParent());
        }
    }
    // Nothing drawn has no area to hit.
    hitBox_ = own.empty() ? Rect{} : localMatrix().apply(own);
    hitBoxValid_ = true;
    return hitBox_;
}

bool DisplayObject::mayHold(const Rect& box, Point p) {
    constexpr double kSlack = 1e-6;
    if (box.empty()) return false;
    return p.x >= box.x - kSlack && p.x <= box.right() + kSlack && p.y >= box.y - kSlack &&
           p.y <= box.bottom() + kSlack;
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shape) const {
    const Point stagePoint{stageX, stageY};
    if (!shape) return boundsThrough(globalMatrix()).contains(stagePoint);
    // Only what can be seen counts: the scroll windows of the ancestors clip it too.
    for (const DisplayObject* p = parent_; p; p = p->parent_) {
        if (p->scrollRect_ && !p->scrollRect_->contains(p->globalToLocal(stagePoint))) return false;
    }
    return drawsAt(globalToLocal(stagePoint));
}

// [SECTION] Mouse

DisplayObject* DisplayObject::hitTest(Point local) {
    if (!visible_ || !mouseEnabled_) return nullptr;
    if (scrollRect_ && !scrollRect_->contains(local)) return nullptr;
    return hitContent(local) ? this : nullptr;
}

bool DisplayObject::listensFor(std::uint16_t bit, std::string_view type) const {
    return bit ? (listening_ & bit) != 0 : hasEventListener(type);
}

bool DisplayObject::tappable() const {
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (!o->visible_) return false;
    // Which object of the chain a press on this one reaches: the topmost ancestor that keeps the mouse from its
    // children wins; otherwise this object, or its container when it is a shape or a bitmap.
    const DisplayObject* blocker = nullptr;
    for (const DisplayObject* o = parent_; o; o = o->parent_) {
        const Container* c = o->asContainer();
        if (c && !c->mouseChildren()) blocker = o;
    }
    const DisplayObject* target = nullptr;
    if (blocker) {
        if (blocker->mouseEnabled_) target = blocker;
    } else if (passesMouseToParent()) {
        if (mouseEnabled_ && parent_ && parent_->mouseEnabled_) target = parent_;
    } else if (const Container* c = asContainer()) {
        if (mouseEnabled_ || c->mouseChildren()) target = this;
    } else if (mouseEnabled_) {
        target = this;
    }
    // A listener on the stage hears every tap; it does not make each object a button.
    for (const DisplayObject* o = target; o; o = o->parent_) {
        if (o->asStage()) break;
        if (o->listening_ & kTapEvents) return true;
        const Container* c = o->asContainer();
        if (c && c->buttonMode()) return true;
    }
    return false;
}

// [SECTION] Events

void DisplayObject::dispatchEvent(Event& event) {
    const bool mouse = isMouseEvent(event.type);
    event.target = this;
    if (!event.bubbles) {
        // Held for the dispatch: a listener may drop the last owner.
        const auto keep = weak_from_this().lock();
        deliver(event, mouse);
        return;
    }
    // The route is fixed before any listener runs, and holds every object on it alive, so that a listener that
    // removes or destroys objects cannot leave the dispatch on a dangling one. It lives on the stack unless the tree
    // is unusually deep: a dispatch runs for every add, remove and press.
    std::size_t depth = 0;
    for (DisplayObject* o = this; o; o = o->parent_) ++depth;
    std::array<DisplayObject*, kInlineRoute> inlineRoute;
    std::array<std::shared_ptr<DisplayObject>, kInlineRoute> inlineKeep;
    std::vector<DisplayObject*> deepRoute;
    std::vector<std::shared_ptr<DisplayObject>> deepKeep;
    DisplayObject** route = inlineRoute.data();
    std::shared_ptr<DisplayObject>* keep = inlineKeep.data();
    if (depth > kInlineRoute) {
        deepRoute.resize(depth);
        deepKeep.resize(depth);
        route = deepRoute.data();
        keep = deepKeep.data();
    }
    std::size_t n = 0;
    for (DisplayObject* o = this; o; o = o->parent_, ++n) {
        route[n] = o;
        keep[n] = o->weak_from_this().lock();
    }
    for (std::size_t i = 0; i < depth; ++i) {
        route[i]->deliver(event, mouse);
        if (event.propagationStopped()) break;
    }
}

void DisplayObject::deliver(Event& event, bool mouse) {
    event.currentTarget = this;
    if (mouse) {
        const Point local = globalToLocal({event.stageX, event.stageY});
        event.localX = local.x;
        event.localY = local.y;
    }
    notify(event);
}

void DisplayObject::dispatchEvent(std::string_view type, bool bubbles) {
    // An event that no object on its way listens for would be seen by no one, so it is not made.
    const std::uint16_t bit = trackedBit(type);
    bool heard = false;
    for (const DisplayObject* o = this; o && !heard; o = bubbles ? o->parent_ : nullptr)
        heard = o->listensFor(bit, type);
    if (!heard) return;
    Event event(type, bubbles);
    dispatchEvent(event);
}

void DisplayObject::enterFrame() {
    // What dispatchEvent does for an event that does not bubble, less the questions whose answers are known: this
    // object listens, and the event is no mouse event. It runs for every listening object on every frame.
    const auto keep = weak_from_this().lock();
    Event event(events::enterFrame);
    event.target = this;
    deliver(event, false);
}

void DisplayObject::addStageListeners(int delta) {
    for (DisplayObject* o = this; o; o = o->parent_) o->stageListeners_ += delta;
}

void DisplayObject::listenersChanged(std::string_view type) {
    const std::uint16_t bit = trackedBit(type);
    if (!bit) return;
    // Asked again rather than flipped, so that a second notice of one change changes nothing.
    if (hasEventListener(type)) {
        listening_ |= bit;
    } else {
        listening_ &= static_cast<std::uint16_t>(~bit);
    }
    if (bit & kStageEvents) {
        const bool listens = (listening_ & kStageEvents) != 0;
        if (listens != listensForStage_) {
            listensForStage_ = listens;
            addStageListeners(listens ? 1 : -1);
        }
        return;
    }
    if (bit != kEnterFrame) return;
    if (listening_ & kEnterFrame) {
        if (!frameConnection_.connected()) {
            // Guarded by frameConnection_, which this object owns.
            frameConnection_ = Stage::frameBroadcast().connect([this] { enterFrame(); });
        }
    } else {
        frameConnection_.disconnect();
    }
}

}  // namespace platform

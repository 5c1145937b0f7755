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

#include "platform/display/Bitmap.h"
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

bool listensForTaps(const DisplayObject& o) {
    return o.hasEventListener(events::click) || o.hasEventListener(events::mouseDown) ||
           o.hasEventListener(events::mouseUp);
}

// Shapes and bitmaps never take the mouse themselves; a hit on one belongs to its container.
bool isPassiveLeaf(const DisplayObject* o) {
    return dynamic_cast<const Shape*>(o) != nullptr || dynamic_cast<const Bitmap*>(o) != nullptr;
}

}  // namespace

// [SECTION] Tree revision

DisplayObject::DisplayObject() = default;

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
    return const_cast<Stage*>(dynamic_cast<const Stage*>(top));
}

std::string DisplayObject::path() const {
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* o = this; o; o = o->parent_) chain.push_back(o);
    if (dynamic_cast<const Stage*>(chain.back())) chain.pop_back();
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
template <typename T>
void assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    DisplayObject::markChanged();
}
}  // namespace

void DisplayObject::setX(double v) {
    assign(x_, v);
}
void DisplayObject::setY(double v) {
    assign(y_, v);
}
void DisplayObject::setPosition(double x, double y) {
    assign(x_, x);
    assign(y_, y);
}
void DisplayObject::setScaleX(double v) {
    assign(scaleX_, v);
}
void DisplayObject::setScaleY(double v) {
    assign(scaleY_, v);
}
void DisplayObject::setScale(double v) {
    assign(scaleX_, v);
    assign(scaleY_, v);
}
void DisplayObject::setRotation(double degrees) {
    assign(rotation_, degrees);
}
void DisplayObject::setAlpha(double a) {
    assign(alpha_, std::clamp(a, 0.0, 1.0));
}
void DisplayObject::setVisible(bool v) {
    assign(visible_, v);
}
void DisplayObject::setFilters(std::vector<GlowFilter> filters) {
    assign(filters_, filters);
}
void DisplayObject::setScrollRect(std::optional<Rect> r) {
    assign(scrollRect_, r);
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
    Matrix m = Matrix::transform(x_, y_, scaleX_, scaleY_, rotation_);
    if (scrollRect_) m = m * Matrix::translation(-scrollRect_->x, -scrollRect_->y);
    return m;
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
    if (const auto* self = dynamic_cast<const Container*>(this)) {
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
    if (const auto* self = dynamic_cast<const Container*>(this)) {
        const auto& kids = self->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            const DisplayObject& child = **it;
            if (!child.visible_) continue;
            if (child.drawsAt(child.localMatrix().inverted().apply(local))) return true;
        }
    }
    return false;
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

bool DisplayObject::tappable() const {
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        if (!o->visible_) return false;
        chain.push_back(o);
    }
    // Which object of the chain a press on this one reaches: the topmost ancestor that keeps the mouse from its
    // children wins; otherwise this object, or its container when it is a shape or a bitmap.
    int target = -1;
    int blocker = -1;
    for (int i = 1; i < static_cast<int>(chain.size()); ++i) {
        const auto* c = dynamic_cast<const Container*>(chain[i]);
        if (c && !c->mouseChildren()) blocker = i;
    }
    if (blocker >= 0) {
        if (chain[blocker]->mouseEnabled_) target = blocker;
    } else if (isPassiveLeaf(this)) {
        if (chain.size() > 1 && chain[1]->mouseEnabled_) target = 1;
    } else if (const auto* c = dynamic_cast<const Container*>(this)) {
        if (mouseEnabled_ || c->mouseChildren()) target = 0;
    } else if (mouseEnabled_) {
        target = 0;
    }
    if (target < 0) return false;
    // A listener on the stage hears every tap; it does not make each object a button.
    for (std::size_t i = target; i < chain.size(); ++i) {
        const DisplayObject* o = chain[i];
        if (dynamic_cast<const Stage*>(o)) break;
        if (listensForTaps(*o)) return true;
        const auto* c = dynamic_cast<const Container*>(o);
        if (c && c->buttonMode()) return true;
    }
    return false;
}

// [SECTION] Events

void DisplayObject::dispatchEvent(Event& event) {
    // The route is fixed before any listener runs, and holds every object on it alive, so that a listener that
    // removes or destroys objects cannot leave the dispatch on a dangling one.
    struct Step {
        std::shared_ptr<DisplayObject> keep;
        DisplayObject* object;
    };
    std::vector<Step> route;
    for (DisplayObject* o = this; o; o = event.bubbles ? o->parent_ : nullptr)
        route.push_back({o->weak_from_this().lock(), o});

    const bool mouse = isMouseEvent(event.type);
    event.target = this;
    for (const Step& step : route) {
        event.currentTarget = step.object;
        if (mouse) {
            const Point local = step.object->globalToLocal({event.stageX, event.stageY});
            event.localX = local.x;
            event.localY = local.y;
        }
        step.object->notify(event);
        if (event.propagationStopped()) break;
    }
}

void DisplayObject::dispatchEvent(std::string_view type, bool bubbles) {
    Event event(type, bubbles);
    dispatchEvent(event);
}

void DisplayObject::listenersChanged(std::string_view type) {
    if (type != events::enterFrame) return;
    if (hasEventListener(events::enterFrame)) {
        if (!frameConnection_.connected()) {
            // Guarded by frameConnection_, which this object owns.
            frameConnection_ = Stage::frameBroadcast().connect([this] { dispatchEvent(events::enterFrame); });
        }
    } else {
        frameConnection_.disconnect();
    }
}

}  // namespace platform

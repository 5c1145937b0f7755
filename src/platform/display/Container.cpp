// Container: children in drawing order, added/removed events, lookups and the hit test of a subtree.
//
// [SECTION] Adding and removing
// [SECTION] Lookups and order
// [SECTION] Bounds and hit test
// [SECTION] Shape

#include "platform/display/Container.h"

#include <algorithm>

#include "platform/core/Trace.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {

// The object and everything below it, in drawing order, each held for the time of a dispatch.
void collectSubtree(DisplayObject& object, std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (auto held = object.weak_from_this().lock()) out.push_back(std::move(held));
    if (Container* c = object.asContainer()) {
        for (const auto& child : c->children()) collectSubtree(*child, out);
    }
}

void dispatchToSubtree(DisplayObject& object, std::string_view type) {
    std::vector<std::shared_ptr<DisplayObject>> all;
    collectSubtree(object, all);
    for (const auto& o : all) o->dispatchEvent(type, false);
}

}  // namespace

Container::~Container() {
    stopListenerNotices();
    // Children held elsewhere outlive their parent; they must not point at it.
    for (const auto& child : children_) child->setParent(nullptr);
}

// [SECTION] Adding and removing

DisplayObject& Container::addChild(std::shared_ptr<DisplayObject> child) {
    const int end = numChildren() - (child && child->parent() == this ? 1 : 0);
    return addChildAt(std::move(child), end);
}

DisplayObject& Container::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) {
        debugTrace("display", "addChild: no child given");
        return *this;
    }
    if (Container* asContainer = child->asContainer(); asContainer && asContainer->contains(this)) {
        debugTrace("display", "addChild: an object cannot be added below itself");
        return *child;
    }
    if (child->parent() == this) {
        setChildIndex(child.get(), index);
        return *child;
    }
    if (child->parent()) child->parent()->removeChild(child.get());
    if (child->parent()) {
        // A listener of the removal placed the child somewhere; that placement stands.
        debugTrace("display", "addChild: the child was placed elsewhere while it was being moved");
        return *child;
    }
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->setParent(this);
    addStageListeners(child->stageListeners_);
    invalidateHitBox();
    markChanged();
    child->dispatchEvent(events::added, true);
    // A subtree where no object listens is not walked: no listener runs, so none can start listening meanwhile.
    if (child->parent() == this && child->stageListeners_ > 0 && stage())
        dispatchToSubtree(*child, events::addedToStage);
    return *child;
}

std::shared_ptr<DisplayObject> Container::removeChild(DisplayObject* child) {
    const int index = getChildIndex(child);
    if (index < 0) return nullptr;
    return removeChildAt(index);
}

std::shared_ptr<DisplayObject> Container::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) {
        debugTrace("display", "removeChildAt: no child at index " + std::to_string(index));
        return nullptr;
    }
    std::shared_ptr<DisplayObject> child = children_[index];
    // Both events go out while the child is still in place, so that they can bubble and still see the stage.
    child->dispatchEvent(events::removed, true);
    if (child->parent() == this && child->stageListeners_ > 0 && stage())
        dispatchToSubtree(*child, events::removedFromStage);
    if (child->parent() != this) return child;  // a listener moved it already
    const int now = getChildIndex(child.get());
    children_.erase(children_.begin() + now);
    child->setParent(nullptr);
    addStageListeners(-child->stageListeners_);
    invalidateHitBox();
    markChanged();
    return child;
}

void Container::removeChildren() {
    const auto snapshot = children_;
    for (const auto& child : snapshot) {
        if (child->parent() == this) removeChild(child.get());
    }
}

// [SECTION] Lookups and order

std::shared_ptr<DisplayObject> Container::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index];
}

std::shared_ptr<DisplayObject> Container::getChildByName(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name() == name) return child;
    return nullptr;
}

int Container::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

void Container::setChildIndex(DisplayObject* child, int index) {
    const int from = getChildIndex(child);
    if (from < 0) {
        debugTrace("display", "setChildIndex: not a child");
        return;
    }
    index = std::clamp(index, 0, numChildren() - 1);
    if (index == from) return;
    auto held = children_[from];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, std::move(held));
    markChanged();
}

bool Container::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == this) return true;
    return false;
}

DisplayObject* Container::find(std::string_view path) const {
    const Container* at = this;
    DisplayObject* found = nullptr;
    while (true) {
        const std::size_t dot = path.find('.');
        const std::string_view step = path.substr(0, dot);
        if (!at || step.empty()) return nullptr;
        std::shared_ptr<DisplayObject> next = at->getChildByName(step);
        // An unnamed child is written "#<index>" in paths; accept that form back.
        if (!next && step.size() > 1 && step[0] == '#') {
            int index = 0;
            bool digits = true;
            for (char ch : step.substr(1)) {
                if (ch < '0' || ch > '9' || index > 1'000'000) {
                    digits = false;
                    break;
                }
                index = index * 10 + (ch - '0');
            }
            if (digits) next = at->getChildAt(index);
        }
        if (!next) return nullptr;
        found = next.get();
        if (dot == std::string_view::npos) return found;
        path.remove_prefix(dot + 1);
        at = found->asContainer();
    }
}

// [SECTION] Bounds and hit test

Rect Container::getBounds(const DisplayObject* space) const {
    return DisplayObject::getBounds(space);
}

DisplayObject* Container::hitTest(Point local) {
    if (!visible()) return nullptr;
    if (scrollRect() && !scrollRect()->contains(local)) return nullptr;
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        DisplayObject* child = it->get();
        // The box first: most children are nowhere near the point, and their matrices need not be inverted.
        if (!child->visible() || !mayHold(child->hitBoxInParent(), local)) continue;
        const Point inChild = child->localMatrix().inverted().apply(local);
        if (!mouseChildren_) {
            // The container answers for everything drawn inside it, or, when it takes no mouse, nothing does.
            if (child->drawsAt(inChild)) return mouseEnabled() ? this : nullptr;
            continue;
        }
        if (DisplayObject* target = child->hitTest(inChild)) return target;
        // A shape or a bitmap that is not mouse enabled lets the press through to what lies beneath it.
        if (child->passesMouseToParent() && child->mouseEnabled() && mouseEnabled() && child->drawsAt(inChild))
            return this;
    }
    if (mouseEnabled() && hitContent(local)) return this;
    return nullptr;
}

// [SECTION] Shape

DisplayObject* Shape::hitTest(Point) {
    return nullptr;
}

}  // namespace platform

#pragma once
// A display object with children, drawn in order (the last on top), and a drawing of its own beneath them.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

class Container : public DisplayObject {
public:
    Container() { graphics_.owner_.object = this; }
    ~Container() override;

    Container* asContainer() override { return this; }
    const Container* asContainer() const override { return this; }

    // Adding a child that has a parent moves it. Answers the child.
    DisplayObject& addChild(std::shared_ptr<DisplayObject> child);
    DisplayObject& addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Answer the removed child (null when it was not a child).
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();

    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    std::shared_ptr<DisplayObject> getChildByName(std::string_view name) const;
    int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
    void setChildIndex(DisplayObject* child, int index);
    // Whether `object` is this container or lies anywhere below it.
    bool contains(const DisplayObject* object) const;

    // A child by instance name, of a given kind; null when absent or of another kind.
    template <typename T>
    std::shared_ptr<T> child(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }
    // An object below this one by dotted instance path ("panel0.autoStartBtn"); null when any step is missing.
    DisplayObject* find(std::string_view path) const;

    // Whether children take the mouse (the container itself may still). When they do not, the container answers for
    // everything drawn inside it, whatever its children's own mouse flags.
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }
    // A button-like container takes taps for all of its children.
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }

    Graphics& graphics() {
        markChanged();
        return graphics_;
    }
    const Graphics& graphics() const { return graphics_; }

    Rect contentBounds() const override { return graphics_.bounds(); }
    Rect getBounds(const DisplayObject* space = nullptr) const override;
    DisplayObject* hitTest(Point local) override;

protected:
    bool hitContent(Point local) const override { return graphics_.hit(local); }

private:
    std::vector<std::shared_ptr<DisplayObject>> children_;
    Graphics graphics_;
    bool mouseChildren_ = true;
    bool buttonMode_ = false;
};

// A leaf with a drawing.
class Shape : public DisplayObject {
public:
    Shape() : DisplayObject(MouseRole::Passive) { graphics_.owner_.object = this; }
    Graphics& graphics() {
        markChanged();
        return graphics_;
    }
    const Graphics& graphics() const { return graphics_; }
    Rect contentBounds() const override { return graphics_.bounds(); }
    // Never a mouse target: a hit on a mouse-enabled shape goes to its container.
    DisplayObject* hitTest(Point local) override;

protected:
    bool hitContent(Point local) const override { return graphics_.hit(local); }

private:
    Graphics graphics_;
};

}  // namespace platform

#pragma once
// The base of the display tree. An object has a name (its instance name), a transform (x, y, scale, rotation),
// alpha and visibility, optional glow filters and a scroll window, and takes mouse events when enabled.
//
// Objects are held by shared_ptr: a parent keeps its children alive, and so does any field that names one. Events
// with `bubbles` set travel from the target up through its parents. Every change that shows on screen bumps the
// tree revision, so that a renderer can tell a still frame from a changed one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/display/Geometry.h"

namespace platform {

class Container;
class Stage;

struct GlowFilter {
    Rgb color = 0xFF0000;
    double alpha = 1;
    double blurX = 6;
    double blurY = 6;
    double strength = 2;
    bool inner = false;
    bool knockout = false;
    friend bool operator==(const GlowFilter&, const GlowFilter&) = default;
};

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    // Bumped by every visible change anywhere in any tree.
    static std::uint64_t treeRevision();
    static void markChanged();

    // [SECTION] Identity and place in the tree
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Container* parent() const { return parent_; }
    // The stage this object is displayed on, or null.
    Stage* stage() const;
    // Instance names from the stage (or the topmost parent) down to this object, joined by dots.
    std::string path() const;
    void removeFromParent();

    // [SECTION] Transform
    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }  // degrees, clockwise
    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v);
    void setRotation(double degrees);

    // Width and height of the bounds in the parent's space. Setting one changes the scale, as in the runtime the
    // art was designed for (a text field overrides this: its width and height are its box).
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    double alpha() const { return alpha_; }
    void setAlpha(double a);
    bool visible() const { return visible_; }
    void setVisible(bool v);

    // [SECTION] Filters and scroll window
    const std::vector<GlowFilter>& filters() const { return filters_; }
    void setFilters(std::vector<GlowFilter> filters);
    void clearFilters() { setFilters({}); }
    // The visible window of the object's own space: content is clipped to it and shifted so that the window's
    // top-left corner sits at the object's origin.
    const std::optional<Rect>& scrollRect() const { return scrollRect_; }
    void setScrollRect(std::optional<Rect> r);

    // [SECTION] Mouse
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    // Whether this object or an ancestor listens for taps (click, mouse down or up), or is a button.
    bool tappable() const;

    // [SECTION] Geometry
    // Local to parent: scale, rotation, position, then the scroll window's offset.
    Matrix localMatrix() const;
    // Local to stage (or to the topmost parent).
    Matrix globalMatrix() const;
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    // The object's own drawing in its own space, children excluded.
    virtual Rect contentBounds() const { return {}; }
    // Own drawing and children, in `space`'s coordinates (null: the object's own space).
    virtual Rect getBounds(const DisplayObject* space = nullptr) const;
    // Whether a stage point lies on the object: its bounds, or with `shape` its drawn areas.
    bool hitTestPoint(double stageX, double stageY, bool shape = false) const;
    // The deepest visible, mouse-enabled object under a point of this object's space that takes the mouse; null
    // when none. Containers look at their children top first.
    virtual DisplayObject* hitTest(Point local);

    // [SECTION] Events
    // Dispatches to this object, then, for a bubbling event, to each ancestor until one stops it.
    void dispatchEvent(Event& event);
    void dispatchEvent(std::string_view type, bool bubbles = false);

protected:
    // Whether the object's own drawing covers the local point.
    virtual bool hitContent(Point /*local*/) const { return false; }
    void listenersChanged(std::string_view type) override;

private:
    friend class Container;
    void setParent(Container* parent);
    // Bounds of the drawing and of visible children, mapped through `m` (own space to the target space).
    Rect boundsThrough(const Matrix& m) const;
    // Whether anything drawn here or in a visible child covers the local point, target or not.
    bool drawsAt(Point local) const;

    std::string name_;
    Container* parent_ = nullptr;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    std::vector<GlowFilter> filters_;
    std::optional<Rect> scrollRect_;
    Connection frameConnection_;  // while it listens for enterFrame
};

}  // namespace platform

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

    // [SECTION] Kinds
    // What the tree walks and the hit test need to know of an object's class, answered without a run-time type
    // lookup: the walks run for every object on every tap, add and remove.
    virtual Container* asContainer() { return nullptr; }
    virtual const Container* asContainer() const { return nullptr; }
    virtual const Stage* asStage() const { return nullptr; }
    // Shapes and bitmaps take no mouse themselves: a hit on their drawing is their container's (when they are
    // mouse enabled).
    bool passesMouseToParent() const { return mouseRole_ == MouseRole::Passive; }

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
    // A mouse-enabled object takes the mouse where it draws (a shape or a bitmap for its container); one that is not
    // lets the pointer through to what lies beneath it. A container's own flag does not reach its children: they
    // still take the mouse unless it keeps them from it (Container::setMouseChildren).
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
    // A box in the parent's space that holds every point where this object or a visible child of it draws, and so
    // every point where a hit test could find it: the hit test rejects a point by it before inverting any matrix.
    // It is the box of the children's boxes, so under rotation it may be larger than getBounds, never smaller.
    const Rect& hitBoxInParent() const;
    // The deepest visible, mouse-enabled object under a point of this object's space that takes the mouse; null
    // when none. Containers look at their children top first.
    virtual DisplayObject* hitTest(Point local);

    // [SECTION] Events
    // Dispatches to this object, then, for a bubbling event, to each ancestor until one stops it.
    void dispatchEvent(Event& event);
    void dispatchEvent(std::string_view type, bool bubbles = false);

protected:
    enum class MouseRole : std::uint8_t { Target, Passive };
    explicit DisplayObject(MouseRole role);

    // Whether the object's own drawing covers the local point.
    virtual bool hitContent(Point /*local*/) const { return false; }
    // A class whose contentBounds follows state of its own calls this whenever that state changes.
    void drawingChanged() { invalidateHitBox(); }
    void listenersChanged(std::string_view type) override;

private:
    friend class Container;
    friend class Graphics;
    void setParent(Container* parent);
    // One step of a dispatch: the event at this object, as its current target.
    void deliver(Event& event, bool mouse);
    // The frame's enterFrame event, while this object listens for it.
    void enterFrame();
    // Whether this object listens for an event: by the event's bit of listening_ when it has one (see
    // DisplayObject.cpp), else by name.
    bool listensFor(std::uint16_t bit, std::string_view type) const;
    // Bounds of the drawing and of visible children, mapped through `m` (own space to the target space).
    Rect boundsThrough(const Matrix& m) const;
    // Whether anything drawn here or in a visible child covers the local point, target or not.
    bool drawsAt(Point local) const;
    // After a change of position, scale, rotation or scroll window.
    void transformChanged();
    // Marks this object's hit box, and those of its ancestors, to be measured again: up to the first one already
    // marked, since a visible object's box is never kept while one of its visible children's is not.
    void invalidateHitBox();
    // Whether a box from hitBoxInParent can hold the point. Edges count, with a little slack: the exact tests of
    // circles and outlines take points on the edge, and the box went through a matrix on another road.
    static bool mayHold(const Rect& box, Point p);
    // Tells this object and its ancestors that the objects listening for addedToStage or removedFromStage below
    // them changed by `delta`.
    void addStageListeners(int delta);

    std::string name_;
    Container* parent_ = nullptr;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    MouseRole mouseRole_ = MouseRole::Target;
    // A bit for each of the events most asked about that this object listens for, kept by listenersChanged.
    std::uint16_t listening_ = 0;
    // Whether this object listens for addedToStage or removedFromStage, and how many objects of its subtree (itself
    // included) do: adding or removing a subtree where none listens skips the walk that would tell each object.
    bool listensForStage_ = false;
    int stageListeners_ = 0;
    std::vector<GlowFilter> filters_;
    std::optional<Rect> scrollRect_;
    Connection frameConnection_;  // while it listens for enterFrame
    // localMatrix, made again after a change of position, scale, rotation or scroll window, all of which go
    // through the setters: hit tests and bounds ask for it of every object they pass.
    mutable Matrix matrix_;
    mutable bool matrixValid_ = false;
    // hitBoxInParent's box, kept until invalidateHitBox. Every change that can move, grow, show or hide a drawing
    // calls it: a transform or scroll window (transformChanged), a drawing (Graphics tells its owner), a text box or
    // a picture (drawingChanged), a child added or removed, a child shown or hidden (the parent's). A tap's many hit
    // tests then measure only what moved since the last one.
    mutable Rect hitBox_;
    mutable bool hitBoxValid_ = false;
};

}  // namespace platform

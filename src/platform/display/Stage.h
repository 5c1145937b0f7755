#pragma once
// The root of the display tree: its size and orientation, and the input that the backend (or a test) feeds in.
// Mouse input goes through the hit test to the deepest object that takes the mouse; a press and release on the same
// object is a click. Key events go to the stage.

#include <memory>

#include "platform/core/Loop.h"
#include "platform/display/Container.h"

namespace platform {

class Stage : public Container {
public:
    Stage(Loop& loop, int width, int height);
    ~Stage() override;

    Loop& loop() const { return loop_; }
    const Stage* asStage() const override { return this; }

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    bool landscape() const { return width_ > height_; }
    // Sets the size and dispatches "resize" on the stage.
    void resize(int width, int height);

    // [SECTION] Input
    // Stage coordinates. Each answers the object that got the event (null: none).
    DisplayObject* mouseDown(double x, double y);
    DisplayObject* mouseMove(double x, double y);
    DisplayObject* mouseUp(double x, double y);
    // The deepest object taking the mouse at a stage point.
    DisplayObject* objectUnder(double x, double y);
    void keyDown(int keyCode);
    void keyUp(int keyCode);

    // [SECTION] Frames
    // Dispatched "enterFrame" on every object that listens for it, once per loop frame. Used by DisplayObject.
    static Signal<>& frameBroadcast();

private:
    void dispatchMouse(std::string_view type, DisplayObject* target, double x, double y);
    // Sends rollOut to the objects the pointer has left since the last input.
    void updateHover(DisplayObject* under);
    // The object that gets a mouse event at a point: the one under it, else the stage when it listens.
    DisplayObject* receiver(std::string_view type, double x, double y);

    Loop& loop_;
    int width_;
    int height_;
    std::weak_ptr<DisplayObject> pressed_;
    std::weak_ptr<DisplayObject> hovered_;
    Connection frames_;
};

}  // namespace platform

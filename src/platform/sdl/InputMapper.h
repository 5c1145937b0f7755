#pragma once
// Turns SDL events into the stage's input: mouse buttons, motion and the first finger of a touch screen become
// mouse down, move and up at stage coordinates (the stage is in window pixels); keys go to the keyboard sink first
// and to the stage when the sink leaves them; typed text goes to the sink; window size changes resize the stage.

#include <SDL.h>

#include <optional>

#include "platform/display/Stage.h"
#include "platform/native/KeyboardSink.h"

namespace platform {

class InputMapper {
public:
    explicit InputMapper(Stage& stage) : stage_(stage) {}

    // Where typed text and keys go first; null: straight to the stage. The caller keeps it alive while set.
    void setKeyboardSink(KeyboardSink* sink) { sink_ = sink; }
    KeyboardSink* keyboardSink() const { return sink_; }

    enum class Outcome { Ignored, Input, Resized, Exposed, Quit };
    // Feeds one event. No exception leaves it: a handler that throws is traced and the event dropped.
    Outcome handle(const SDL_Event& event);

    // The runtime's key code for an SDL key, or 0 for keys the runtime has no code for.
    static int keyCode(SDL_Keycode key);

private:
    Outcome dispatch(const SDL_Event& event);
    void pointer(Uint32 type, double x, double y);

    Stage& stage_;
    KeyboardSink* sink_ = nullptr;
    std::optional<SDL_FingerID> finger_;  // the finger that acts as the mouse
};

}  // namespace platform

#pragma once
// Where the backend sends typed text and keys before the stage sees them: the focused native text input, or an open
// dialog, takes what is meant for it.

#include <string>

namespace platform {

class KeyboardSink {
public:
    virtual ~KeyboardSink() = default;
    // Typed text (UTF-8, already composed). Answers whether it was taken.
    virtual bool textInput(const std::string& utf8) = 0;
    // A key press (key codes of platform/core/Event.h; 8 backspace, 13 enter, 27 escape, 37..40 arrows). Answers
    // whether it was taken; a key not taken goes on to the stage.
    virtual bool keyDown(int keyCode) = 0;
};

}  // namespace platform

#pragma once
// The app's one keyboard sink: it asks its sinks in order (an open dialog first, then the focused text input) and
// answers false when none takes the key, so that the backend gives it to the stage.

#include <string>
#include <vector>

#include "platform/native/KeyboardSink.h"

namespace platform {

class KeyboardRouter : public KeyboardSink {
public:
    // Sinks are asked in the order they were added; each must outlive the router or be removed first.
    void add(KeyboardSink& sink) { sinks_.push_back(&sink); }
    void remove(KeyboardSink& sink) { std::erase(sinks_, &sink); }

    bool textInput(const std::string& utf8) override {
        for (KeyboardSink* sink : std::vector<KeyboardSink*>(sinks_))
            if (sink->textInput(utf8)) return true;
        return false;
    }
    bool keyDown(int keyCode) override {
        for (KeyboardSink* sink : std::vector<KeyboardSink*>(sinks_))
            if (sink->keyDown(keyCode)) return true;
        return false;
    }

private:
    std::vector<KeyboardSink*> sinks_;
};

}  // namespace platform

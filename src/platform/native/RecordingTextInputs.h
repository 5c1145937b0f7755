#pragma once
// Text inputs that draw nothing, for tests: fields keep their settings, focus and text, and a test types into the
// focused one through the KeyboardSink side (or into any field with its own typeText and pressKey).

#include <memory>

#include "platform/native/TextInput.h"

namespace platform {

class RecordingTextInputs : public TextInputs {
public:
    std::shared_ptr<TextInputField> create() override {
        ++created_;
        return adopt(std::make_shared<TextInputField>());
    }

    // How many fields were ever made.
    int created() const { return created_; }
    // The newest field still owned by someone; null when none.
    std::shared_ptr<TextInputField> newest() const {
        auto live = fields();
        return live.empty() ? nullptr : live.back();
    }
    // Types into the focused field, then presses Enter; answers whether a field took it.
    bool typeAndReturn(const std::string& utf8) {
        const bool took = textInput(utf8);
        return keyDown(13) && took;
    }

private:
    int created_ = 0;
};

}  // namespace platform

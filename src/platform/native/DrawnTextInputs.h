#pragma once
// The desktop's text inputs: each field is drawn as a text box in a layer above all content, at its viewport in
// stage coordinates. A press inside a shown field focuses it, and takes the press from what lies beneath; a press
// anywhere else on the stage blurs the focused field. The focused field shows a caret after its text.

#include <memory>

#include "platform/display/Container.h"
#include "platform/display/Stage.h"
#include "platform/native/TextInput.h"

namespace platform {

class DrawnTextInputs : public TextInputs {
public:
    // Draws into `layer`, which lies at the stage's origin above all content (OverlayLayer::inputs()).
    DrawnTextInputs(Stage& stage, std::shared_ptr<Container> layer);
    ~DrawnTextInputs() override;

    std::shared_ptr<TextInputField> create() override;

    // The drawing of a field made here ("overlay.inputs.textInput<N>"), or null for a field made elsewhere.
    static std::shared_ptr<Container> viewOf(const TextInputField& field);

private:
    class DrawnField;

    Stage& stage_;
    std::shared_ptr<Container> layer_;
    int made_ = 0;
    Connection presses_;
};

}  // namespace platform

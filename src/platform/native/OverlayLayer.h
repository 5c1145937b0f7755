#pragma once
// The layer where the desktop draws what a phone would draw natively: text inputs, and above them dialogs and
// toasts. It stays the top child of the stage, at the stage's origin, whatever the screens add after it.

#include <memory>

#include "platform/core/Signal.h"
#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace platform {

class OverlayLayer {
public:
    explicit OverlayLayer(Stage& stage);
    ~OverlayLayer();
    OverlayLayer(const OverlayLayer&) = delete;
    OverlayLayer& operator=(const OverlayLayer&) = delete;

    Stage& stage() const { return stage_; }
    // The whole layer, named "overlay" on the stage.
    const std::shared_ptr<Container>& root() const { return root_; }
    // Where the text inputs are drawn ("overlay.inputs").
    const std::shared_ptr<Container>& inputs() const { return inputs_; }
    // Where dialogs and toasts are drawn, above the inputs ("overlay.dialogs").
    const std::shared_ptr<Container>& dialogs() const { return dialogs_; }

    // Puts the layer back on top of the stage (it does so by itself whenever something is added to the stage).
    void raise();

private:
    Stage& stage_;
    std::shared_ptr<Container> root_ = std::make_shared<Container>();
    std::shared_ptr<Container> inputs_ = std::make_shared<Container>();
    std::shared_ptr<Container> dialogs_ = std::make_shared<Container>();
    Connection added_;
};

}  // namespace platform

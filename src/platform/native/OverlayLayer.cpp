// The overlay layer: keeps itself the stage's top child.

#include "platform/native/OverlayLayer.h"

namespace platform {

OverlayLayer::OverlayLayer(Stage& stage) : stage_(stage) {
    root_->setName("overlay");
    inputs_->setName("inputs");
    dialogs_->setName("dialogs");
    root_->addChild(inputs_);
    root_->addChild(dialogs_);
    stage_.addChild(root_);
    // "added" bubbles, so the stage hears of every object added anywhere below it; only its own children can
    // cover the layer. Guarded by added_, which this layer owns.
    added_ = stage_.on(events::added, [this](Event& e) {
        if (e.target != root_.get() && e.target && e.target->parent() == &stage_) raise();
    });
}

OverlayLayer::~OverlayLayer() {
    added_.disconnect();
    if (root_->parent() == &stage_) stage_.removeChild(root_.get());
}

void OverlayLayer::raise() {
    if (root_->parent() != &stage_) {
        stage_.addChild(root_);
        return;
    }
    stage_.setChildIndex(root_.get(), stage_.numChildren() - 1);
}

}  // namespace platform

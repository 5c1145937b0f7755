#pragma once
// The desktop cannot vibrate: each request becomes a debug trace, so that a developer sees when the device would.

#include "platform/native/Vibration.h"

namespace platform {

class DesktopVibration : public Vibration {
public:
    bool supported() const override { return true; }
    void vibrate(std::chrono::milliseconds duration) override;
};

}  // namespace platform

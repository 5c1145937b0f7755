#pragma once
// Vibrating the device, where it can.

#include <chrono>

namespace platform {

class Vibration {
public:
    virtual ~Vibration() = default;
    virtual bool supported() const = 0;
    // Vibrates for `duration`; does nothing where the device cannot.
    virtual void vibrate(std::chrono::milliseconds duration) = 0;
};

}  // namespace platform

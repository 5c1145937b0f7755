/*
 * Stands in for a real device by keeping the requested durations in call order. While support is
 * switched off a request leaves no entry, so a test can also play a device that cannot vibrate.
 */
#pragma once
// Vibration for tests: remembers every request's duration.

#include <vector>

#include "platform/native/Vibration.h"

namespace platform {

class RecordingVibration : public Vibration {
public:
    bool supported() const override { return supported_; }
    void vibrate(std::chrono::milliseconds duration) override {
        if (supported_) vibrations_.push_back(duration);
    }

    void setSupported(bool supported) { supported_ = supported; }
    const std::vector<std::chrono::milliseconds>& vibrations() const { return vibrations_; }

private:
    bool supported_ = true;
    std::vector<std::chrono::milliseconds> vibrations_;
};

}  // namespace platform

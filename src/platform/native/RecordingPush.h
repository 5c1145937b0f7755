#pragma once
// Push notifications for tests: records registrations and lets the test answer them; answers and payloads reach
// the listeners on the loop.

#include <string>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/native/Push.h"

namespace platform {

class RecordingPush : public PushService {
public:
    explicit RecordingPush(Loop& loop) : loop_(loop) {}

    bool supported() const override { return supported_; }
    void registerDevice(const PushRegistration& registration) override { registrations_.push_back(registration); }
    void deliverPayload(PushPayload payload) override;

    void setSupported(bool supported) { supported_ = supported; }
    const std::vector<PushRegistration>& registrations() const { return registrations_; }
    const std::vector<PushPayload>& delivered() const { return delivered_; }

    // The service's answers to a registration.
    void answerToken(std::string token);
    void failRegistration(std::string reason);

private:
    Loop& loop_;
    bool supported_ = true;
    std::vector<PushRegistration> registrations_;
    std::vector<PushPayload> delivered_;
    Lifetime lifetime_;
};

}  // namespace platform

#pragma once
// Push notifications: registering the device for a token, and the payload of the notification the app was started
// or resumed from. Every answer comes on the loop, never inside the call that asked.

#include <optional>
#include <string>
#include <utility>

#include "platform/core/Signal.h"
#include "platform/native/PushPayload.h"

namespace platform {

// The identifiers the push service is started with; they come from the app settings.
struct PushRegistration {
    std::string applicationId;
    std::string senderId;
    friend bool operator==(const PushRegistration&, const PushRegistration&) = default;
};

class PushService {
public:
    virtual ~PushService() = default;

    // Whether this device can receive notifications at all.
    virtual bool supported() const = 0;
    // Asks for the device's token: answers tokenRegistered or registrationFailed.
    virtual void registerDevice(const PushRegistration& registration) = 0;
    // Hands a notification's payload to the notificationOpened listeners, as when the player opens it.
    virtual void deliverPayload(PushPayload payload) = 0;

    // The notification the app was started from, held until the app is ready to act on it (on the desktop, the
    // command line's); taking it leaves none.
    void holdLaunchPayload(PushPayload payload) { launchPayload_ = std::move(payload); }
    std::optional<PushPayload> takeLaunchPayload() { return std::exchange(launchPayload_, std::nullopt); }

    Signal<const std::string&> tokenRegistered;
    Signal<const std::string&> registrationFailed;  // the reason
    Signal<const PushPayload&> notificationOpened;

private:
    std::optional<PushPayload> launchPayload_;
};

}  // namespace platform

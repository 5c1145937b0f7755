#pragma once
// Push notifications on the desktop, where no push service exists: the device token is made once, from the
// injected random source, and kept in a text slot of the app's store, so that every run (and every instance on the
// same store) registers with the same token. Payloads come from the command line (`--notification`).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Loop.h"
#include "platform/native/Push.h"
#include "platform/native/TextSlot.h"

namespace platform {

class DesktopPush : public PushService {
public:
    DesktopPush(Loop& loop, TextSlot tokenSlot, std::function<std::uint64_t()> random);

    bool supported() const override { return true; }
    void registerDevice(const PushRegistration& registration) override;
    void deliverPayload(PushPayload payload) override;

private:
    std::string makeToken();

    Loop& loop_;
    TextSlot tokenSlot_;
    std::function<std::uint64_t()> random_;
    Lifetime lifetime_;
};

}  // namespace platform

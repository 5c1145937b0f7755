/*
 * Registers the device with a stored token, making one when the slot has none, and passes payloads
 * on to listeners. Both signals are emitted from callbacks given to the loop with a delay of 0.
 */
#include "platform/native/DesktopPush.h"

#include <cstdio>
#include <utility>

#include "platform/core/Trace.h"

namespace platform {

DesktopPush::DesktopPush(Loop& loop, TextSlot tokenSlot, std::function<std::uint64_t()> random)
    : loop_(loop), tokenSlot_(std::move(tokenSlot)), random_(std::move(random)) {}

std::string DesktopPush::makeToken() {
    // 64 hexadecimal digits, the length of a mobile device token.
    std::string token;
    for (int i = 0; i < 4; ++i) {
        // Sixteen digits and the terminating null. Zero padding keeps the length fixed: 255
        // becomes 00000000000000ff, so four parts give 64 digits.
        char part[17];
        std::snprintf(part, sizeof part, "%016llx", static_cast<unsigned long long>(random_()));
        token += part;
    }
    return token;
}

void DesktopPush::registerDevice(const PushRegistration&) {
    std::string token;
    // An empty stored text counts as no token and is overwritten.
    if (auto stored = tokenSlot_.read(); stored && !stored->empty()) {
        token = std::move(*stored);
    } else {
        token = makeToken();
        tokenSlot_.write(token);
        debugTrace("push", "made a new desktop device token");
    }
    loop_.callLater(lifetime_.token(), 0, [this, token] { tokenRegistered.emit(token); });
}

void DesktopPush::deliverPayload(PushPayload payload) {
    loop_.callLater(lifetime_.token(), 0, [this, payload = std::move(payload)] { notificationOpened.emit(payload); });
}

}  // namespace platform

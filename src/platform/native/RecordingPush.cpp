/*
 * Records delivered payloads at once but emits every signal from a callback queued on the loop, so
 * a test must let the loop run before its listeners hear an answer.
 */
#include "platform/native/RecordingPush.h"

#include <utility>

namespace platform {

void RecordingPush::deliverPayload(PushPayload payload) {
    // Copied here first, because the callback below takes the payload by move.
    delivered_.push_back(payload);
    loop_.callLater(lifetime_.token(), 0, [this, payload = std::move(payload)] { notificationOpened.emit(payload); });
}

void RecordingPush::answerToken(std::string token) {
    loop_.callLater(lifetime_.token(), 0, [this, token = std::move(token)] { tokenRegistered.emit(token); });
}

void RecordingPush::failRegistration(std::string reason) {
    loop_.callLater(lifetime_.token(), 0, [this, reason = std::move(reason)] { registrationFailed.emit(reason); });
}

}  // namespace platform

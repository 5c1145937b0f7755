#include "platform/core/Timer.h"

namespace platform {

Timer::Timer(Loop& loop, Seconds delay, int repeatCount) : loop_(loop), delay_(delay), repeatCount_(repeatCount) {}

Timer::~Timer() { stop(); }

void Timer::start() {
    if (running()) return;
    if (repeatCount_ > 0 && count_ >= repeatCount_) return;
    arm();
}

void Timer::stop() {
    if (pending_) loop_.cancel(pending_);
    pending_ = 0;
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::arm() { pending_ = loop_.callLater(lifetime_.token(), delay_, [this] { fire(); }); }

void Timer::fire() {
    pending_ = 0;
    ++count_;
    const bool last = repeatCount_ > 0 && count_ >= repeatCount_;
    if (!last) arm();
    // A listener may stop, reset or destroy the timer; nothing of it is touched after the signals.
    auto token = lifetime_.token();
    tick.emit();
    if (last && !token.expired()) complete.emit();
}

}  // namespace platform

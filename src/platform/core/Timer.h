#pragma once
// A repeating timer on the loop: `tick` every `delay` seconds, `complete` after `repeatCount` ticks (0 repeats for
// ever). It stops only when told to, or when destroyed; killing tweens and delayed calls leaves it running.

#include "platform/core/Loop.h"
#include "platform/core/Signal.h"

namespace platform {

class Timer {
public:
    Timer(Loop& loop, Seconds delay, int repeatCount = 0);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void start();
    void stop();
    // Stops and sets the count back to zero.
    void reset();
    bool running() const { return pending_ != 0; }
    int currentCount() const { return count_; }

    Seconds delay() const { return delay_; }
    void setDelay(Seconds delay) { delay_ = delay; }
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int n) { repeatCount_ = n; }

    Signal<> tick;
    Signal<> complete;

private:
    void arm();
    void fire();

    Loop& loop_;
    Seconds delay_;
    int repeatCount_;
    int count_ = 0;
    CallId pending_ = 0;
    Lifetime lifetime_;
};

}  // namespace platform

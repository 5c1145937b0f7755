#pragma once
// The server's clock on the app's Loop, so that a test runs the app's client and the server on one virtual time.

#include "platform/core/Loop.h"
#include "server/core/Clock.h"

namespace server::testing {

class LoopClock : public core::Clock {
public:
    explicit LoopClock(platform::Loop& loop, std::int64_t epoch = 1'800'000'000) : loop_(loop), epoch_(epoch) {}

    core::Seconds now() const override { return loop_.now(); }
    std::int64_t epochSeconds() const override { return epoch_ + static_cast<std::int64_t>(loop_.now()); }
    core::TimerId callLater(core::Seconds delay, std::function<void()> fn) override {
        return loop_.callLater(delay, std::move(fn));
    }
    bool cancel(core::TimerId id) override { return loop_.cancel(id); }

private:
    platform::Loop& loop_;
    std::int64_t epoch_;
};

}  // namespace server::testing

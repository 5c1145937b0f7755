#pragma once
// The server's time: now, and calls that run later. The core reads no clock of its own; the network layer gives it
// one on its io_context, tests a virtual one that only `advance` moves (or the app's Loop, through LoopClock).
//
// A delayed call never runs inside the call that armed it, even with a zero delay, and calls due at one instant run
// in the order they were armed.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace server::core {

using Seconds = double;
// Identifies a pending call; 0 is never used.
using TimerId = std::uint64_t;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Seconds now() const = 0;
    // Seconds since 1970, for what outlives the process (token expiry); the core reads the wall time only here.
    virtual std::int64_t epochSeconds() const = 0;
    virtual TimerId callLater(Seconds delay, std::function<void()> fn) = 0;
    // Answers whether the call was still pending.
    virtual bool cancel(TimerId id) = 0;
};

// Cancels its call when it goes, so that a call tied to an object never outlives it.
class ScopedTimer {
public:
    ScopedTimer() = default;
    ScopedTimer(Clock& clock, TimerId id) : clock_(&clock), id_(id) {}
    ScopedTimer(ScopedTimer&& other) noexcept
        : clock_(std::exchange(other.clock_, nullptr)), id_(std::exchange(other.id_, 0)) {}
    ScopedTimer& operator=(ScopedTimer&& other) noexcept {
        if (this != &other) {
            cancel();
            clock_ = std::exchange(other.clock_, nullptr);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;
    ~ScopedTimer() { cancel(); }

    void cancel() {
        if (clock_ && id_) clock_->cancel(id_);
        clock_ = nullptr;
        id_ = 0;
    }
    bool armed() const { return id_ != 0; }

private:
    Clock* clock_ = nullptr;
    TimerId id_ = 0;
};

// Time moves only when told. `advance` runs, in time order, every call that falls due on the way, including calls
// armed by those calls.
class VirtualClock : public Clock {
public:
    // Starts at `epoch` seconds since 1970 (a fixed day, so that tests are the same every run).
    explicit VirtualClock(std::int64_t epoch = 1'800'000'000) : epoch_(epoch) {}

    Seconds now() const override { return now_; }
    std::int64_t epochSeconds() const override { return epoch_ + static_cast<std::int64_t>(now_); }
    TimerId callLater(Seconds delay, std::function<void()> fn) override;
    bool cancel(TimerId id) override;

    void advance(Seconds seconds);
    // Runs what is due now without moving time (the zero-delay calls armed so far and by them).
    void runDue() { advance(0); }
    std::size_t pendingCount() const { return calls_.size(); }

private:
    std::int64_t epoch_;
    Seconds now_ = 0;
    TimerId nextId_ = 1;
    std::map<std::pair<Seconds, TimerId>, std::function<void()>> calls_;
    std::map<TimerId, Seconds> dueOf_;
};

}  // namespace server::core

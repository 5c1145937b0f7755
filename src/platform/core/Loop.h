#pragma once
// The event loop and its clock. One thread: frames, delayed calls, timer ticks and network polls run in turn.
//
// In the app the clock is real; in tests it is virtual and only `advance` moves it, running in time order every
// frame and call that falls due. Calls that fall due at one instant run in the order they were armed. No callback
// ever runs inside the call that armed it, even with a zero delay.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Signal.h"

namespace platform {

using Seconds = double;
using Owner = std::weak_ptr<const void>;

// Identifies a pending delayed call; 0 is never used.
using CallId = std::uint64_t;

class Loop {
public:
    enum class Clock { Real, Virtual };
    static constexpr int kFrameRate = 60;

    explicit Loop(Clock clock = Clock::Virtual);
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;
    ~Loop();

    Clock clock() const { return clock_; }
    // Seconds since the loop was made.
    Seconds now() const { return static_cast<Seconds>(nowMicros()) / 1'000'000; }

    // [SECTION] Delayed calls
    // Runs `fn` once, `delay` seconds from now. With an owner, the call is dropped once the owner is gone.
    CallId callLater(Seconds delay, std::function<void()> fn);
    CallId callLater(const Owner& owner, Seconds delay, std::function<void()> fn);
    // Cancels a pending call; answers whether it was pending.
    bool cancel(CallId id);
    bool pending(CallId id) const;

    // [SECTION] Frames
    // Called on every frame while connected. A listener with a `wanted` test asks for frames only while it answers
    // true, so that an idle app sleeps; a listener without one always asks.
    [[nodiscard]] Connection onFrame(std::function<void()> fn, std::function<bool()> wanted = nullptr);
    // Asks for one frame, for a change that must be drawn.
    void requestFrame() { frameRequested_ = true; }
    std::uint64_t frameCount() const { return frameCount_; }

    // [SECTION] Polls
    // Called once per loop turn (network and HTTP pumps). `poll` answers whether it still has work in flight, in
    // which case the loop comes back to it soon rather than sleeping.
    [[nodiscard]] Connection addPoller(std::function<bool()> poll);

    // [SECTION] Running
    // Virtual clock: moves time forward by `seconds`, running everything that falls due on the way, in order.
    void advance(Seconds seconds);
    // Real clock: runs the polls, then everything that is due by now. Answers the number of things run.
    int runDue();
    // When something next falls due (a call, or a frame that someone wants), in loop seconds; empty when nothing is
    // waiting. Polls with work in flight make it at most a few milliseconds away.
    std::optional<Seconds> nextDue() const;

private:
    using Micros = std::int64_t;
    // A pending call lives in a slot that is reused once the call has run or been cancelled. Its id is its arming
    // number above the slot's index, so that ids grow with every call armed and lead straight to the slot.
    static constexpr int kSlotBits = 24;
    static constexpr CallId kSlotMask = (CallId{1} << kSlotBits) - 1;
    struct Call {
        std::function<void()> fn;
        Owner owner;
        CallId id = 0;  // 0 while the slot is free
        bool owned = false;
    };
    // An entry of the due-time queue; the entry of a cancelled call stays until it surfaces and is dropped then.
    struct Due {
        Micros at;
        CallId id;
    };
    struct FrameListener {
        std::function<void()> fn;
        std::function<bool()> wanted;
        bool alive = true;
    };
    struct Poller {
        std::function<bool()> poll;
        bool alive = true;
    };

    static Micros toMicros(Seconds s);
    Micros nowMicros() const { return clock_ == Clock::Virtual ? virtualNow_ : realMicros(); }
    Micros realMicros() const;
    bool framesWanted() const;
    Micros nextFrameAt() const;
    std::optional<Micros> nextCallAt() const;
    CallId arm(Micros due, std::function<void()> fn, const Owner* owner);
    bool live(CallId id) const {
        const CallId slot = id & kSlotMask;
        return id != 0 && slot < slots_.size() && slots_[slot].id == id;
    }
    // Takes the pending call `id` out of its slot and frees the slot.
    Call take(CallId id);
    // Drops the entries of cancelled calls from the front of the queue, and from all of it once they pile up.
    void dropStale() const {
        if (!queue_.empty() && !live(queue_.front().id)) dropStaleFront();
    }
    void dropStaleFront() const;
    void compactQueue();
    // Runs the earliest thing due at or before `limit`; answers false when there is none.
    bool runNext(Micros limit);
    void runFrame();
    bool runPolls();
    // Drops disconnected listeners and pollers, unless one of their walks is under way.
    void compact();

    Clock clock_;
    Micros virtualNow_ = 0;
    std::int64_t realStart_ = 0;  // steady clock, in microseconds
    std::uint64_t nextArming_ = 1;
    std::vector<Call> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveCalls_ = 0;
    // A min-heap on (due time, id): calls due at one instant come out in arming order.
    mutable std::vector<Due> queue_;
    // Walked by index, without a copy: entries are appended while a walk runs, and only marked dead until no walk
    // is under way, so that the listener being called always stays where it is.
    std::vector<std::shared_ptr<FrameListener>> frameListeners_;
    std::vector<std::shared_ptr<Poller>> pollers_;
    // Live listeners without a `wanted` test: while there is one, frames are wanted without asking the others.
    int alwaysWanting_ = 0;
    int walking_ = 0;  // frame and poll walks under way, nested ones included
    bool anyDead_ = false;
    bool frameRequested_ = false;
    bool pollsBusy_ = false;
    std::uint64_t frameCount_ = 0;
    Micros lastFrameAt_ = 0;                 // the first frame comes one frame after the start
    mutable Micros slotAfterLastFrame_ = 0;  // the start of the first frame slot after the last frame; 0 until figured
    std::shared_ptr<Loop*> self_ = std::make_shared<Loop*>(this);
};

}  // namespace platform

/*
 * Drives Timer by advancing its Loop by set amounts and counting what the tick and complete
 * signals deliver. Each test connects its listeners before start, so no tick is missed, and then
 * compares the counts after each advance.
 */
#include "platform/core/Timer.h"

#include <gtest/gtest.h>

#include <memory>

using platform::Loop;
using platform::Timer;

namespace {

TEST(TimerTest, TicksThenCompletesAfterItsRepeatCount) {
    Loop loop;
    Timer timer(loop, 1.0, 3);
    int ticks = 0;
    int completes = 0;
    auto t = timer.tick.connect([&] { ++ticks; });
    auto c = timer.complete.connect([&] {
        ++completes;
        // Checked inside the listener, which proves that complete comes after the last tick and
        // not before it.
        EXPECT_EQ(ticks, 3);
    });
    timer.start();
    EXPECT_TRUE(timer.running());
    // With an interval of 1.0, ticks fall at 1 and 2. The next advance would have room for ten
    // more, but the repeat count allows one.
    loop.advance(2.5);
    EXPECT_EQ(ticks, 2);
    loop.advance(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(timer.running());
}

TEST(TimerTest, StopResetAndStartAgain) {
    Loop loop;
    Timer timer(loop, 1.0);
    int ticks = 0;
    auto t = timer.tick.connect([&] { ++ticks; });
    timer.start();
    loop.advance(2.0);
    timer.stop();
    loop.advance(5.0);
    EXPECT_EQ(ticks, 2);
    // Stopping keeps the count; only reset takes it back to 0.
    EXPECT_EQ(timer.currentCount(), 2);
    timer.reset();
    EXPECT_EQ(timer.currentCount(), 0);
    timer.start();
    loop.advance(1.0);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(timer.currentCount(), 1);
}

TEST(TimerTest, ListenerMayDestroyItsTimer) {
    Loop loop;
    auto timer = std::make_unique<Timer>(loop, 0.5, 1);
    int completes = 0;
    auto c = timer->complete.connect([&] { ++completes; });
    // With a repeat count of 1, complete would follow this tick, but the timer is gone by then and
    // complete stays silent.
    auto t = timer->tick.connect([&] { timer.reset(); });
    timer->start();
    loop.advance(2);
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(completes, 0);
}

TEST(TimerTest, DestroyedTimerNeverTicks) {
    Loop loop;
    int ticks = 0;
    {
        Timer timer(loop, 0.5);
        auto t = timer.tick.connect([&] { ++ticks; });
        timer.start();
    }
    loop.advance(3);
    EXPECT_EQ(ticks, 0);
}

}  // namespace

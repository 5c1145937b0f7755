/*
 * Drives the virtual clock by hand and checks when its delayed calls run. Time moves only through
 * advance, which runs what falls due on the way, and ScopedTimer ties a pending call to a scope.
 */
#include "server/core/Clock.h"

#include <gtest/gtest.h>

#include <string>

using server::core::ScopedTimer;
using server::core::VirtualClock;

namespace {

TEST(VirtualClockTest, CallsRunInTimeOrderThenArmingOrderAndNeverInline) {
    VirtualClock clock;
    std::string order;
    clock.callLater(2, [&] { order += "c"; });
    clock.callLater(1, [&] { order += "a"; });
    clock.callLater(1, [&] { order += "b"; });
    clock.callLater(0, [&] {
        order += "0";
        // Armed while running: due at 0.5 from now, still within this advance.
        clock.callLater(0.5, [&] { order += "h"; });
    });
    EXPECT_EQ(order, "");
    // The call at 0 runs first and arms another for 0.5, which also runs in this advance. Then the
    // two due at 1 run in the order they were armed. The call due at 2 stays pending.
    clock.advance(1);
    EXPECT_EQ(order, "0hab");
    EXPECT_DOUBLE_EQ(clock.now(), 1);
    clock.advance(0.999);
    EXPECT_EQ(order, "0hab");
    clock.advance(0.001);
    EXPECT_EQ(order, "0habc");
}

TEST(VirtualClockTest, CancelledAndScopedCallsDoNotRun) {
    VirtualClock clock;
    int runs = 0;
    const auto id = clock.callLater(1, [&] { ++runs; });
    EXPECT_TRUE(clock.cancel(id));
    // The first cancel already removed the call, so a second one reports false.
    EXPECT_FALSE(clock.cancel(id));
    {
        ScopedTimer scoped(clock, clock.callLater(1, [&] { ++runs; }));
        EXPECT_TRUE(scoped.armed());
    }
    ScopedTimer kept(clock, clock.callLater(1, [&] { runs += 10; }));
    clock.advance(5);
    // Only the timer still in scope ran. Either of the other two would have added 1.
    EXPECT_EQ(runs, 10);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(VirtualClockTest, EpochSecondsFollowVirtualTime) {
    VirtualClock clock(1000);
    clock.advance(59.5);
    // 1000 + 59.5 = 1059.5, and the fraction is dropped.
    EXPECT_EQ(clock.epochSeconds(), 1059);
}

}  // namespace

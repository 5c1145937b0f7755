/*
 * Exercises a loop that runs delayed calls, frame listeners and pollers from a single thread of
 * control. Most tests use the virtual clock, where advance() moves time and runs what falls due on
 * the way; two use the real clock, where runDue() takes one turn. Much of the checking concerns
 * changes made from inside a running callback: arming, cancelling, connecting, disconnecting,
 * throwing or advancing again. Calls are addressed by id, while listeners and pollers are held
 * through a Connection that can end them.
 */
#include "platform/core/Loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using platform::Loop;

namespace {

TEST(LoopTest, DelayedCallsRunInTimeOrderThenArmingOrder) {
    Loop loop;
    std::vector<std::string> ran;
    loop.callLater(0.5, [&] { ran.push_back("b@0.5"); });
    loop.callLater(0.2, [&] { ran.push_back("a@0.2"); });
    loop.callLater(0.5, [&] { ran.push_back("c@0.5"); });
    loop.callLater(0.0, [&] { ran.push_back("zero"); });

    // The call at 0 was armed last and still runs first, since time comes before arming order. The
    // two calls at 0.5 then fall due together and keep the order in which they were armed.
    loop.advance(0.4);
    EXPECT_EQ(ran, (std::vector<std::string>{"zero", "a@0.2"}));
    loop.advance(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"zero", "a@0.2", "b@0.5", "c@0.5"}));
    EXPECT_DOUBLE_EQ(loop.now(), 0.5);
}

// The clock counts whole microseconds: a delay is taken to the nearest one, a half away from zero, as llround does.
TEST(LoopTest, DelaysRunAtTheNearestMicrosecond) {
    // The delays cover rounding down to zero (1e-7), down to one (1.4e-6) and up to two (1.6e-6),
    // besides values at or near a half and a long one.
    for (const double delay : {1e-7, 1.4e-6, 1.6e-6, 2.5e-6, 1.0 / 3, 0.5, 7.0000005, 3600.0000015}) {
        SCOPED_TRACE(delay);
        const std::int64_t micros = std::llround(delay * 1e6);
        Loop loop;
        bool ran = false;
        loop.callLater(delay, [&] { ran = true; });
        // A delay that rounds to zero has no earlier microsecond to check. For 1.6e-6 the count is
        // 2: the loop goes to 1 with nothing run, and the step below reaches 2.
        if (micros > 0) {
            loop.advance(static_cast<double>(micros - 1) * 1e-6);
            EXPECT_FALSE(ran) << "a microsecond early";
        }
        loop.advance(1e-6);
        EXPECT_TRUE(ran);
    }
}

TEST(LoopTest, CallNeverRunsInsideTheCallThatArmedIt) {
    Loop loop;
    bool ran = false;
    loop.callLater(0, [&] { ran = true; });
    EXPECT_FALSE(ran);
    // Moving time by nothing still takes a turn, which is enough for a zero delay.
    loop.advance(0);
    EXPECT_TRUE(ran);
}

TEST(LoopTest, CallsArmedByACallSeeTheTimeItRanAt) {
    Loop loop;
    double innerAt = -1;
    // The inner delay counts from 1.0, when the outer call runs, and not from the 2 s that
    // advance() is heading for. It is therefore due at 1.25 and still runs within the same
    // advance.
    loop.callLater(1.0, [&] { loop.callLater(0.25, [&] { innerAt = loop.now(); }); });
    loop.advance(2);
    EXPECT_DOUBLE_EQ(innerAt, 1.25);
}

TEST(LoopTest, CancelledCallNeverRuns) {
    Loop loop;
    int ran = 0;
    const auto id = loop.callLater(1.0, [&] { ++ran; });
    // The cancelling happens from inside another call, halfway through the advance, while the
    // target is still waiting.
    loop.callLater(0.5, [&] { EXPECT_TRUE(loop.cancel(id)); });
    loop.advance(5);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(loop.pending(id));
    EXPECT_FALSE(loop.cancel(id)) << "cancelling twice answers false";
}

// The calls' records are reused once a call has run or been cancelled: an old id must never reach the call that
// took its record, and cancelled calls must neither run nor hide the next one due.
TEST(LoopTest, IdsOfCallsThatRanOrWereCancelledStayDead) {
    Loop loop;
    int ranFirst = 0, ranSecond = 0;
    const auto first = loop.callLater(0.1, [&] { ++ranFirst; });
    EXPECT_TRUE(loop.cancel(first));
    const auto second = loop.callLater(0.2, [&] { ++ranSecond; });
    EXPECT_NE(first, second);
    EXPECT_GT(second, first) << "ids grow with every call armed";
    EXPECT_FALSE(loop.pending(first));
    EXPECT_FALSE(loop.cancel(first)) << "the old id must not cancel the call armed after it";
    EXPECT_TRUE(loop.pending(second));
    ASSERT_TRUE(loop.nextDue().has_value());
    EXPECT_DOUBLE_EQ(*loop.nextDue(), 0.2) << "the cancelled call at 0.1 is not due any more";
    loop.advance(1);
    EXPECT_EQ(ranFirst, 0);
    EXPECT_EQ(ranSecond, 1);
    EXPECT_FALSE(loop.pending(second));
    EXPECT_FALSE(loop.cancel(second));
    EXPECT_FALSE(loop.nextDue().has_value());
}

TEST(LoopTest, ManyCancelledCallsLeaveTheOthersInOrder) {
    Loop loop;
    std::vector<int> ran;
    std::vector<platform::CallId> ids;
    // Armed late to early, three in four cancelled, then more armed into the freed records.
    for (int k = 400; k > 0; --k) ids.push_back(loop.callLater(k * 0.01, [&ran, k] { ran.push_back(k); }));
    // ids[i] belongs to k = 400 - i, so keeping i % 4 == 3 leaves 397, 393 and so on down to 1: a
    // hundred calls.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i % 4 != 3) {
            EXPECT_TRUE(loop.cancel(ids[i]));
        }
    }
    for (int k = 1; k <= 3; ++k) loop.callLater(2.005, [&ran, k] { ran.push_back(1000 + k); });

    loop.advance(10);
    std::vector<int> expected;
    // Survivors run from early to late: 1, 5, 9 up to 397. The fiftieth is 197, due at 1.97, and
    // the next is 201, due at 2.01, so calls due at 2.005 belong at index 50.
    for (int k = 1; k <= 397; k += 4) expected.push_back(k);
    // Those due at 2.005 come after the call at 1.97, in the order they were armed.
    expected.insert(expected.begin() + 50, {1001, 1002, 1003});
    EXPECT_EQ(ran, expected);
}

TEST(LoopTest, RealClockTurnThatThrowsKeepsTheCallsArmedDuringIt) {
    Loop loop(Loop::Clock::Real);
    int later = 0;
    // The handler arms a call before it throws. The exception has to reach the caller of runDue()
    // without taking the newly armed call with it.
    loop.callLater(0, [&] {
        loop.callLater(0, [&] { ++later; });
        throw std::runtime_error("handler failed");
    });
    EXPECT_THROW(loop.runDue(), std::runtime_error);
    loop.runDue();
    EXPECT_EQ(later, 1) << "the call armed by the failing handler still runs on the next turn";
}

TEST(LoopTest, CallOfADestroyedOwnerIsDropped) {
    Loop loop;
    struct Screen {
        int calls = 0;
    };
    auto screen = std::make_shared<Screen>();
    Screen* raw = screen.get();
    int survivors = 0;
    // The lambda captures a raw pointer on purpose: a captured shared_ptr would keep the screen
    // alive, and reset() below would not destroy it. The owner is handed to callLater separately.
    loop.callLater(screen, 1.0, [raw] { ++raw->calls; });  // would be a use after free if it ran
    loop.callLater(1.0, [&] { ++survivors; });
    screen.reset();
    loop.advance(2);
    EXPECT_EQ(survivors, 1);
}

TEST(LoopTest, FramesRunAtSixtyHertzOnlyWhileWanted) {
    Loop loop;
    int frames = 0;
    bool moving = true;
    // The second function tells the loop whether this listener wants frames at the moment. The
    // returned connection is kept in a variable so that the listener stays connected.
    auto c = loop.onFrame([&] { ++frames; }, [&] { return moving; });
    loop.advance(1.0);
    EXPECT_EQ(frames, 60);

    moving = false;
    loop.advance(1.0);
    EXPECT_EQ(frames, 60) << "no frames while nobody wants them";
    EXPECT_FALSE(loop.nextDue().has_value()) << "an idle loop has nothing to wake for";

    // moving is still false, so this asks for one frame despite the listener's answer, and the
    // count goes from 60 to 61 over a whole second.
    loop.requestFrame();
    loop.advance(1.0);
    EXPECT_EQ(frames, 61) << "a requested frame runs once";
}

TEST(LoopTest, FrameListenerDisconnectedDuringAFrameStopsAtOnce) {
    Loop loop;
    int first = 0;
    int second = 0;
    // Declared before the first listener, which captures it by reference, and filled in only when
    // the second one connects. Being first in the list, the first listener ends the second before
    // its turn in the very first frame.
    platform::Connection secondConnection;
    auto c1 = loop.onFrame([&] {
        ++first;
        secondConnection.disconnect();
    });
    secondConnection = loop.onFrame([&] { ++second; });
    loop.advance(0.1);
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, 0);
}

// A listener that ends its own connection and connects enough others to move the list while it runs: it finishes
// its call with its captures intact, and those it connected first run on the next frame.
TEST(LoopTest, FrameListenersConnectedDuringAFrameStartOnTheNext) {
    Loop loop;
    std::vector<platform::Connection> added;
    // Sized up front, because the new listeners write into both vectors by index.
    std::vector<int> calls(16, 0);
    std::vector<std::uint64_t> firstFrameOf(16, 0);
    platform::Connection self;
    int selfCalls = 0;
    std::uint64_t connectedAt = 0;
    self = loop.onFrame([&, marker = std::string("still here after the list moved")] {
        ++selfCalls;
        // Remembers the number of the frame in which the others are connected, so their first
        // frame can be compared with it.
        connectedAt = loop.frameCount();
        self.disconnect();
        for (int i = 0; i < 16; ++i) {
            added.push_back(loop.onFrame([&, i] {
                if (calls[i]++ == 0) firstFrameOf[i] = loop.frameCount();
            }));
        }
        EXPECT_EQ(marker, "still here after the list moved");
    });
    loop.advance(0.1);
    EXPECT_EQ(selfCalls, 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(firstFrameOf[i], connectedAt + 1) << "listener " << i;
        // One call for each frame after the connecting one: if that was frame 1 and the loop has
        // reached frame 6, each listener has run 5 times.
        EXPECT_EQ(calls[i], static_cast<int>(loop.frameCount() - connectedAt)) << "listener " << i;
    }
}

// Frames may run inside a frame (a listener that advances the clock). A listener disconnected before the inner frame
// is called by neither, and the outer walk goes on over the rest in order.
TEST(LoopTest, FrameRunInsideAFrameKeepsTheOuterWalkWhole) {
    Loop loop;
    std::vector<std::string> order;
    platform::Connection middle;
    platform::Connection last;
    bool nested = false;
    auto first = loop.onFrame([&] {
        order.push_back("first");
        // The inner frame calls this listener again; returning here stops it from advancing
        // without end.
        if (nested) return;
        nested = true;
        middle.disconnect();
        loop.advance(1.0 / Loop::kFrameRate);
    });
    middle = loop.onFrame([&] { order.push_back("middle"); });
    last = loop.onFrame([&] { order.push_back("last"); });
    loop.advance(1.0 / Loop::kFrameRate);
    // The outer frame calls first, which starts the inner frame; that one calls first and last,
    // then the outer frame resumes with last. With middle disconnected beforehand, neither walk
    // reaches it.
    const std::vector<std::string> expected{"first", "first", "last", "last"};
    EXPECT_EQ(order, expected);
}

TEST(LoopTest, PollersConnectedOrDisconnectedDuringAPollTakeEffectOnTheNextTurn) {
    Loop loop;
    int firstPolls = 0;
    int secondPolls = 0;
    int latePolls = 0;
    platform::Connection second;
    platform::Connection late;
    auto first = loop.addPoller([&] {
        // Only the first poll changes the list; the second turn then shows the lasting effect,
        // with the late poller running once.
        if (++firstPolls == 1) {
            second.disconnect();
            late = loop.addPoller([&] {
                ++latePolls;
                return false;
            });
        }
        return false;
    });
    second = loop.addPoller([&] {
        ++secondPolls;
        return false;
    });
    loop.advance(0);
    EXPECT_EQ(firstPolls, 1);
    EXPECT_EQ(secondPolls, 0) << "disconnected before its turn";
    EXPECT_EQ(latePolls, 0) << "added during the turn";
    loop.advance(0);
    EXPECT_EQ(firstPolls, 2);
    EXPECT_EQ(latePolls, 1);
}

TEST(LoopTest, NextDueNamesTheEarliestCall) {
    Loop loop;
    loop.callLater(2.0, [] {});
    loop.callLater(0.75, [] {});
    ASSERT_TRUE(loop.nextDue().has_value());
    EXPECT_DOUBLE_EQ(*loop.nextDue(), 0.75);
}

TEST(LoopTest, RealClockRunsWhatIsDueAndLeavesChainedZeroDelaysForTheNextTurn) {
    Loop loop(Loop::Clock::Real);
    int chain = 0;
    // A std::function, so that the lambda can name itself and be armed again. Each run arms
    // another zero delay; if those ran in the same turn, runDue() would never return.
    std::function<void()> again = [&] {
        ++chain;
        loop.callLater(0, again);
    };
    loop.callLater(0, again);
    loop.runDue();
    EXPECT_EQ(chain, 1);
    loop.runDue();
    EXPECT_EQ(chain, 2);
}

TEST(LoopTest, PollersRunEveryTurnAndKeepTheLoopAwakeWhileBusy) {
    Loop loop;
    int polls = 0;
    bool busy = true;
    auto c = loop.addPoller([&] {
        ++polls;
        return busy;
    });
    loop.advance(0);
    EXPECT_GE(polls, 1);
    // A poller that returned true counts as something to wake for, although no call is armed and
    // no frame is wanted. Once it returns false, the loop may rest again.
    EXPECT_TRUE(loop.nextDue().has_value());
    busy = false;
    loop.advance(0);
    EXPECT_FALSE(loop.nextDue().has_value());
}

}  // namespace

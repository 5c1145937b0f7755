// Stopping tweens and delayed calls, owners that go away, and callbacks that change the tweener under its feet.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Timer.h"
#include "platform/tween/Tweener.h"

using platform::DisplayObject;
using platform::Loop;
using platform::Owner;
using platform::Timer;
using platform::Tweener;

namespace {

// Runs a Tweener on a virtual clock, so time moves only when a test calls advance(). The fixture
// holds the shared pointers to a and b, and a test destroys a target by resetting one. The tweener
// is declared after the loop and so is destroyed before it. complete and call only count, which
// lets a test prove that a callback did not run.
class TweenerKillTest : public ::testing::Test {
protected:
    Loop loop{Loop::Clock::Virtual};
    Tweener tweens{loop};
    std::shared_ptr<DisplayObject> a = std::make_shared<DisplayObject>();
    std::shared_ptr<DisplayObject> b = std::make_shared<DisplayObject>();
    int completes = 0;
    int calls = 0;
    std::function<void()> complete = [this] { ++completes; };
    std::function<void()> call = [this] { ++calls; };
};

// [SECTION] Killing

TEST_F(TweenerKillTest, KillTweensOfStopsThatTargetWhereItIs) {
    tweens.to(a, 1, {.x = 100}, {.onComplete = complete});
    tweens.to(a, 1, {.y = 100}, {.delay = 0.5, .onComplete = complete});
    tweens.to(b, 1, {.x = 100}, {.onComplete = complete});
    loop.advance(0.25);
    // At 0.25 s the first tween is moving and the second still waits out its delay; both must go,
    // or completes would exceed 1. The result says whether anything was stopped, so the repeated
    // call below answers false.
    EXPECT_TRUE(tweens.killTweensOf(a.get()));
    EXPECT_FALSE(tweens.isTweening(a.get()));
    EXPECT_FALSE(tweens.killTweensOf(a.get()));
    loop.advance(2);
    // A quarter of the way to 100: the kill leaves the value reached and neither finishes nor
    // rewinds it.
    EXPECT_DOUBLE_EQ(a->x(), 25);
    EXPECT_EQ(a->y(), 0);
    EXPECT_EQ(b->x(), 100);
    EXPECT_EQ(completes, 1);  // b's alone
}

TEST_F(TweenerKillTest, KillAllStopsTweensAndCallsWithoutCompletingButLeavesTimers) {
    auto owner = std::make_shared<int>(0);
    Timer timer(loop, 0.1);
    int ticks = 0;
    auto tick = timer.tick.connect([&] { ++ticks; });
    timer.start();
    // One of each kind: a moving tween, a delayed one, a value tween, and delayed calls with and
    // without an owner.
    tweens.to(a, 1, {.x = 100}, {.onComplete = complete});
    tweens.to(b, 1, {.x = 100}, {.delay = 1, .onComplete = complete});
    tweens.value(owner, 1, 0, 1, [](double) {}, {.onComplete = complete});
    tweens.delayedCall(owner, 1, call);
    tweens.delayedCall(1, call);
    loop.advance(0.5);
    EXPECT_EQ(ticks, 5);
    tweens.killAll();
    EXPECT_EQ(tweens.runningCount(), 0);
    loop.advance(3);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_DOUBLE_EQ(a->x(), 50);
    // Its delay of 1 s had not passed at the kill, so it never moved.
    EXPECT_EQ(b->x(), 0);
    EXPECT_TRUE(timer.running());
    // 5 ticks in the first 0.5 s and 30 in the 3 s after: killAll() does not touch timers that
    // share the loop.
    EXPECT_EQ(ticks, 35);
}

TEST_F(TweenerKillTest, DelayedCallCancelledBeforeItFallsDueNeverRuns) {
    auto owner = std::make_shared<int>(0);
    auto other = std::make_shared<int>(0);
    const auto killed = tweens.delayedCall(1, call);
    const auto ownedKilled = tweens.delayedCall(owner, 1, call);
    tweens.delayedCall(owner, 2, call);
    // The amounts tell the calls apart: 10 for the other owner and 100 for no owner make the final
    // 110, and each call that should have been cancelled would add 1.
    tweens.delayedCall(other, 1, [&] { calls += 10; });
    tweens.delayedCall(1, [&] { calls += 100; });
    loop.advance(0.5);
    EXPECT_TRUE(tweens.kill(killed));
    EXPECT_FALSE(tweens.active(killed));
    EXPECT_FALSE(tweens.kill(killed));
    EXPECT_TRUE(tweens.killDelayedCallsTo(owner));
    EXPECT_FALSE(tweens.active(ownedKilled));
    EXPECT_FALSE(tweens.killDelayedCallsTo(Owner{}));  // calls without an owner are not anyone's
    loop.advance(5);
    EXPECT_EQ(calls, 110);
}

TEST_F(TweenerKillTest, DelayedCallRunsOnceAndNeverInsideTheCallThatArmedIt) {
    const auto id = tweens.delayedCall(0, call);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(tweens.active(id));
    // A zero delay still waits for the loop, and advancing by nothing is enough to run what is
    // already due.
    loop.advance(0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tweens.active(id));
    EXPECT_FALSE(tweens.kill(id));
    loop.advance(1);
    EXPECT_EQ(calls, 1);
}

// [SECTION] Owners that go away

TEST_F(TweenerKillTest, DestroyedTargetIsNeverCalledInto) {
    DisplayObject* raw = a.get();
    int updates = 0;
    // Reading through the raw pointer would show as a use after free under the address sanitizer.
    tweens.to(a, 1, {.x = 100},
              {.onComplete = [&] { completes += raw->x() > 0; }, .onUpdate = [&] { updates += raw->x() >= 0; }});
    tweens.glowTo(a, 1, {.alpha = 1}, 0, {.onComplete = complete});
    loop.advance(0.5);
    const int before = updates;
    EXPECT_GT(before, 0);
    // The test's only owning pointer. The object dies here only if the tweens do not own it too.
    a.reset();
    loop.advance(2);
    EXPECT_EQ(updates, before);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(tweens.runningCount(), 0);
    // With the last tween gone, the loop has nothing scheduled, not even a frame.
    EXPECT_FALSE(loop.nextDue());
}

TEST_F(TweenerKillTest, TargetDestroyedJustBeforeTheEndIsNotCompleted) {
    // No frame comes between the loss and the end: the end itself must notice.
    tweens.to(a, 0, {.x = 100}, {.onComplete = complete});
    tweens.glowTo(b, 0, {.alpha = 1}, 0, {.onComplete = complete});
    // Both targets are lost after the zero-length tweens are set up but before the loop has run.
    a.reset();
    b.reset();
    loop.advance(1);
    EXPECT_EQ(completes, 0);
}

// The target dies in the middle of its tween's own step, so its life must be checked again after
// onUpdate returns, before anything else touches it or completes.
TEST_F(TweenerKillTest, TargetDestroyedByItsOwnUpdate) {
    int updates = 0;
    tweens.to(a, 1, {.x = 100}, {.onComplete = complete, .onUpdate = [&] {
                                     ++updates;
                                     a.reset();
                                 }});
    tweens.to(b, 1, {.x = 100}, {.onComplete = complete});
    loop.advance(2);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completes, 1);  // b's
    EXPECT_EQ(b->x(), 100);
}

TEST_F(TweenerKillTest, DelayedCallOfADestroyedOwnerNeverRuns) {
    auto owner = std::make_shared<int>(0);
    tweens.delayedCall(owner, 1, call);
    const auto pendingTween = tweens.to(a, 1, {.x = 100}, {.delay = 1, .onComplete = complete});
    loop.advance(0.5);
    owner.reset();
    a.reset();
    // The loss shows at once, with no advance() in between, and also for a tween still in its
    // delay.
    EXPECT_FALSE(tweens.active(pendingTween));
    EXPECT_EQ(tweens.runningCount(), 0);
    loop.advance(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(completes, 0);
}

// At 0.5 s one tween is moving, one is waiting and two calls are pending. The loop outlives the
// tweener, so anything left armed would call into a destroyed object.
TEST(TweenerLifetime, DestroyedTweenerLeavesNothingArmed) {
    Loop loop;
    auto tweens = std::make_unique<Tweener>(loop);
    auto obj = std::make_shared<DisplayObject>();
    int fired = 0;
    tweens->to(obj, 1, {.x = 100}, {.onComplete = [&] { ++fired; }});
    tweens->to(obj, 1, {.y = 100}, {.delay = 1, .onComplete = [&] { ++fired; }});
    tweens->delayedCall(1, [&] { ++fired; });
    tweens->delayedCall(obj, 1, [&] { ++fired; });
    loop.advance(0.5);
    tweens.reset();
    EXPECT_FALSE(loop.nextDue());
    loop.advance(3);
    EXPECT_EQ(fired, 0);
}

// [SECTION] Callbacks that change the tweener

TEST_F(TweenerKillTest, CompletionMayChainANewTweenOfTheSameTarget) {
    // Starts as true, so the false expected below also proves that the callback ran.
    bool tweeningInside = true;
    tweens.to(a, 1, {.x = 100}, {.onComplete = [&] {
                  // By the time onComplete runs, the end value is set and the finished tween no
                  // longer counts, so a tween started here is not mistaken for the old one or
                  // removed with it.
                  tweeningInside = tweens.isTweening(a.get());
                  EXPECT_EQ(a->x(), 100);
                  tweens.to(a, 1, {.x = 0}, {.onComplete = complete});
              }});
    loop.advance(1);
    EXPECT_FALSE(tweeningInside);
    EXPECT_TRUE(tweens.isTweening(a.get()));
    loop.advance(0.5);
    // The chained tween starts from the 100 it found and is halfway back to 0.
    EXPECT_DOUBLE_EQ(a->x(), 50);
    loop.advance(0.5);
    EXPECT_EQ(a->x(), 0);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenerKillTest, CompletionMayKillEverything) {
    // Both end at the same instant; the first to complete stops the second and a pending call.
    tweens.to(a, 1, {.x = 100}, {.onComplete = [&] {
                  ++completes;
                  tweens.killAll();
              }});
    tweens.to(b, 1, {.x = 100}, {.onComplete = complete});
    tweens.delayedCall(1.5, call);
    loop.advance(3);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(a->x(), 100);
    // b was stopped before its last step, so it keeps the value of an earlier frame.
    EXPECT_LT(b->x(), 100);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(loop.nextDue());
}

TEST_F(TweenerKillTest, UpdateMayKillItsOwnTweenAndOthers) {
    // Declared first and captured by reference, because the id is known only once to() has
    // returned.
    platform::TweenId self = 0;
    int updates = 0;
    self = tweens.to(a, 1, {.x = 100}, {.onComplete = complete, .onUpdate = [&] {
                                            ++updates;
                                            tweens.kill(self);
                                            tweens.killTweensOf(b.get());
                                            // Started after the kill of b's tweens in the same
                                            // callback, so it must survive; y reaching 10 below
                                            // shows that it does.
                                            tweens.to(b, 0.5, {.y = 10});
                                        }});
    tweens.to(b, 1, {.x = 100}, {.onComplete = complete});
    loop.advance(2);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completes, 0);
    EXPECT_LT(b->x(), 100);
    EXPECT_EQ(b->y(), 10);

    // Killed by its own last update: the end values are set, but it did not complete.
    platform::TweenId last = 0;
    // With no duration, the first update is also the last one.
    last = tweens.to(a, 0, {.x = 7}, {.onComplete = complete, .onUpdate = [&] { tweens.kill(last); }});
    loop.advance(1);
    EXPECT_EQ(a->x(), 7);
    EXPECT_EQ(completes, 0);
}

// Tweens dropped from inside callbacks, some twice over (killed by their own update, then finished), leave the loop
// asking for frames exactly while something still moves.
TEST_F(TweenerKillTest, FramesAreWantedExactlyWhileSomethingMovesAfterCallbacksKill) {
    platform::TweenId last = 0;
    last = tweens.to(a, 0, {.x = 7}, {.onUpdate = [&] { tweens.kill(last); }});
    platform::TweenId self = 0;
    // Killed by its first update, midway, while the tween above is killed by its final one.
    // Counting either as dropped twice, or not at all, would upset the checks below.
    self = tweens.to(b, 1, {.x = 100}, {.onUpdate = [&] { tweens.kill(self); }});
    loop.advance(1);
    EXPECT_FALSE(loop.nextDue()) << "nothing moves";

    tweens.to(a, 0.5, {.y = 10}, {.delay = 1});
    ASSERT_TRUE(loop.nextDue());
    // The loop is due exactly when the delay ends, with no frames before that.
    EXPECT_DOUBLE_EQ(*loop.nextDue(), loop.now() + 1) << "a waiting tween needs no frames";
    // Lands 0.25 s into the 0.5 s movement, so the next thing due is a frame. The tolerance of one
    // frame below allows for where in the frame cycle this falls.
    loop.advance(1.25);
    ASSERT_TRUE(loop.nextDue()) << "a moving tween wants frames";
    EXPECT_NEAR(*loop.nextDue(), loop.now() + 1.0 / Loop::kFrameRate, 1.0 / Loop::kFrameRate);
    EXPECT_GT(a->y(), 0);
    loop.advance(0.5);
    EXPECT_EQ(a->y(), 10);
    EXPECT_FALSE(loop.nextDue());
}

}  // namespace

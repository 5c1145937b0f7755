// Tweens on the virtual clock: timing, start values, overwrite, glow filters and the loop's idle state.

#include "platform/tween/Tweener.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/Container.h"

using platform::DisplayObject;
using platform::GlowFilter;
using platform::Loop;
using platform::Tweener;
using platform::TweenOptions;
namespace ease = platform::ease;

namespace {

// Drives tweens on a loop with a virtual clock, so a test decides how many seconds pass and
// nothing waits for real time. A test starts tweens on a shared object, advances the loop, then
// reads the object back together with counters that the callbacks raise. The loop has to be
// declared before the tweener, which is built on it and is therefore destroyed first. Many
// expected halfway values rest on the default ease being linear.
class TweenerTest : public ::testing::Test {
protected:
    Loop loop{Loop::Clock::Virtual};
    Tweener tweens{loop};
    std::shared_ptr<DisplayObject> obj = std::make_shared<DisplayObject>();
};

// [SECTION] Timing

TEST(TweenTiming, EndValuesLandExactlyAtTheDurationWhateverTheFrameGrid) {
    // Frames come every 1/60 s, so these durations meet the frame grid differently: 0.25 s is 15
    // frames, while 0.2501 s ends just after the fifteenth, between two frames.
    for (double duration : {1.0, 0.25, 0.2501, 1.0 / 3, 0.7}) {
        SCOPED_TRACE(duration);
        Loop loop;
        Tweener tweens(loop);
        auto obj = std::make_shared<DisplayObject>();
        obj->setAlpha(1);
        int completes = 0;
        tweens.to(obj, duration, {.x = 100, .alpha = 0.25},
                  {.ease = ease::quadOut, .onComplete = [&] { ++completes; }});
        // At nine tenths of the time quadOut has covered at most 1 - 0.1 * 0.1 = 0.99 of the way,
        // so x is close to 100 but must still be below it.
        loop.advance(duration * 0.9);
        EXPECT_EQ(completes, 0);
        EXPECT_LT(obj->x(), 100);
        EXPECT_GT(obj->x(), 0);
        // The remainder is taken as a difference so that both steps add up to the duration. The
        // exact comparisons that follow leave no room for a rounding error in the end values.
        loop.advance(duration - duration * 0.9);
        EXPECT_EQ(obj->x(), 100);
        EXPECT_EQ(obj->alpha(), 0.25);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(tweens.isTweening(obj.get()));
        // Time after the end must neither repeat the completion nor move the object.
        loop.advance(5);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(obj->x(), 100);
    }
}

TEST_F(TweenerTest, ValuesFollowTheEaseAndUpdatesRunAfterThem) {
    std::vector<double> seen;
    // quadIn squares the progress: at half time x is 0.5 * 0.5 * 100 = 25.
    tweens.to(obj, 1, {.x = 100}, {.ease = ease::quadIn, .onUpdate = [&] { seen.push_back(obj->x()); }});
    loop.advance(0.5);
    EXPECT_DOUBLE_EQ(obj->x(), 25);
    ASSERT_FALSE(seen.empty());
    EXPECT_DOUBLE_EQ(seen.back(), 25);  // the update sees this step's value
    loop.advance(0.5);
    // The closing step runs the update as well, after the end value is in place.
    EXPECT_EQ(seen.back(), 100);
    // The count is frozen here to show that a finished tween sends no further updates.
    const auto count = seen.size();
    loop.advance(1);
    EXPECT_EQ(seen.size(), count);
}

TEST_F(TweenerTest, ZeroDurationCompletesOnTheNextTurnNeverInsideTheCall) {
    int completes = 0;
    // The caller gets the id before any callback runs, so a completion handler can rely on it even
    // with no duration.
    const auto id = tweens.to(obj, 0, {.x = 5}, {.onComplete = [&] { ++completes; }});
    EXPECT_EQ(obj->x(), 0);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(tweens.active(id));
    // Advancing by zero moves no time but still runs the work that is already due.
    loop.advance(0);
    EXPECT_EQ(obj->x(), 5);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tweens.active(id));
}

TEST_F(TweenerTest, DelayKeepsTheValuesAndReadsTheStartWhenItEnds) {
    obj->setX(10);
    int completes = 0;
    tweens.to(obj, 1, {.x = 110}, {.delay = 0.5, .onComplete = [&] { ++completes; }});
    loop.advance(0.4);
    EXPECT_EQ(obj->x(), 10);
    obj->setX(60);  // moved by someone else while the tween waits
    // 0.4 + 0.1 reaches the end of the delay, and the start value is read now: 60, not the 10 from
    // the time of the call.
    loop.advance(0.1);
    EXPECT_EQ(obj->x(), 60);
    loop.advance(0.5);
    // Half way from 60 to 110 is 85; a start value read at the call would have given 60.
    EXPECT_DOUBLE_EQ(obj->x(), 85);
    EXPECT_EQ(completes, 0);
    loop.advance(0.5);
    EXPECT_EQ(obj->x(), 110);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenerTest, FromStartsAtTheGivenValuesAndEndsWhereTheTargetWas) {
    obj->setX(100);
    obj->setAlpha(0.8);
    // The current values, 100 and 0.8, become the end values before the given ones are written to
    // the object.
    tweens.from(obj, 1, {.x = 0, .alpha = 0});
    EXPECT_EQ(obj->x(), 0);  // no delay: it begins at once
    EXPECT_EQ(obj->alpha(), 0);
    loop.advance(0.5);
    EXPECT_DOUBLE_EQ(obj->x(), 50);
    loop.advance(0.5);
    EXPECT_EQ(obj->x(), 100);
    EXPECT_EQ(obj->alpha(), 0.8);

    auto other = std::make_shared<DisplayObject>();
    other->setY(40);
    // With a delay the given start is written when the wait ends, so y jumps from 40 to 0 at 0.5 s
    // and then returns to 40.
    tweens.from(other, 1, {.y = 0}, {.delay = 0.5});
    loop.advance(0.25);
    EXPECT_EQ(other->y(), 40);  // untouched while it waits
    loop.advance(0.25);
    EXPECT_EQ(other->y(), 0);
    loop.advance(1);
    EXPECT_EQ(other->y(), 40);
}

TEST_F(TweenerTest, WidthAndHeightTweenThroughTheScale) {
    auto shape = std::make_shared<platform::Shape>();
    shape->graphics().beginFill(0xFFFFFF);
    shape->graphics().drawRect(0, 0, 100, 50);
    // The drawing is 100 by 50, so these sizes are reached with a scale of 200 / 100 = 2 across
    // and 25 / 50 = 0.5 down.
    tweens.to(shape, 1, {.width = 200, .height = 25});
    loop.advance(1);
    EXPECT_DOUBLE_EQ(shape->width(), 200);
    EXPECT_DOUBLE_EQ(shape->height(), 25);
    EXPECT_DOUBLE_EQ(shape->scaleX(), 2);
    EXPECT_DOUBLE_EQ(shape->scaleY(), 0.5);
}

TEST_F(TweenerTest, ValueTweenFeedsItsCallbackUntilItsOwnerGoes) {
    // The owner is a plain shared int: it only marks a lifetime, and the tween neither reads nor
    // changes it.
    auto owner = std::make_shared<int>(0);
    double last = -1;
    int calls = 0;
    tweens.value(owner, 1, 10, 20, [&](double v) {
        last = v;
        ++calls;
    });
    loop.advance(0.5);
    EXPECT_DOUBLE_EQ(last, 15);
    loop.advance(0.5);
    EXPECT_EQ(last, 20);

    int orphanCalls = 0;
    int orphanCompletes = 0;
    tweens.value(owner, 1, 0, 1, [&](double) { ++orphanCalls; }, {.onComplete = [&] { ++orphanCompletes; }});
    loop.advance(0.5);
    const int before = orphanCalls;
    EXPECT_GT(before, 0);
    // This drops the test's reference in mid-tween. The tween must not keep the owner alive
    // itself, and it ends without a last value or a completion.
    owner.reset();
    loop.advance(1);
    EXPECT_EQ(orphanCalls, before);
    EXPECT_EQ(orphanCompletes, 0);
    EXPECT_EQ(tweens.runningCount(), 0);
}

// [SECTION] Overwrite

TEST_F(TweenerTest, NewerTweenTakesThePropertyAndTheOlderKeepsTheRest) {
    // Same property on another object: it shows that overwriting is decided per target.
    auto bystander = std::make_shared<DisplayObject>();
    int oldCompletes = 0;
    int newCompletes = 0;
    tweens.to(obj, 1, {.x = 100, .y = 100}, {.onComplete = [&] { ++oldCompletes; }});
    tweens.to(bystander, 1, {.x = 100});
    loop.advance(0.5);
    // At this point x is 50. The newer tween takes x away, while the older one goes on with y and
    // so still completes at its own end.
    tweens.to(obj, 1, {.x = 0}, {.onComplete = [&] { ++newCompletes; }});
    loop.advance(0.5);
    EXPECT_EQ(obj->y(), 100);
    EXPECT_DOUBLE_EQ(obj->x(), 25);  // from 50, where the newer tween found it, half way to 0
    EXPECT_EQ(bystander->x(), 100);
    EXPECT_EQ(oldCompletes, 1);
    EXPECT_EQ(newCompletes, 0);
    loop.advance(0.5);
    EXPECT_EQ(obj->x(), 0);
    EXPECT_EQ(newCompletes, 1);
}

TEST_F(TweenerTest, TweenLeftWithNothingIsDroppedWithoutCompleting) {
    int oldCompletes = 0;
    const auto old = tweens.to(obj, 1, {.x = 100}, {.onComplete = [&] { ++oldCompletes; }});
    loop.advance(0.5);
    // x was the older tween's sole property, so losing it leaves nothing to move and the older
    // tween is gone as soon as this call returns.
    tweens.to(obj, 1, {.x = 0});
    EXPECT_FALSE(tweens.active(old));
    loop.advance(2);
    EXPECT_EQ(oldCompletes, 0);
    EXPECT_EQ(obj->x(), 0);
}

TEST_F(TweenerTest, DelayedTweenTakesOverOnlyWhenItBegins) {
    int firstCompletes = 0;
    const auto first = tweens.to(obj, 1, {.x = 100}, {.onComplete = [&] { ++firstCompletes; }});
    // Both tweens want x, but the waiting one claims it when its delay ends, so the first runs
    // undisturbed until 0.5 s.
    tweens.to(obj, 0.5, {.x = 0}, {.delay = 0.5});
    loop.advance(0.25);
    EXPECT_DOUBLE_EQ(obj->x(), 25);
    EXPECT_TRUE(tweens.active(first));
    loop.advance(0.25);
    EXPECT_FALSE(tweens.active(first));
    // The takeover comes before the frame of that instant, so it starts where the last frame left the first tween.
    const double handedOver = obj->x();
    // The tolerance covers one frame of the first tween, 100 / 60 or about 1.67.
    EXPECT_NEAR(handedOver, 50, 2);
    loop.advance(0.25);
    // Half of the second tween's 0.5 s has passed, so half of the distance to 0 remains.
    EXPECT_DOUBLE_EQ(obj->x(), handedOver / 2);
    loop.advance(1);
    EXPECT_EQ(obj->x(), 0);
    EXPECT_EQ(firstCompletes, 0);
}

// [SECTION] Glow filters

TEST_F(TweenerTest, GlowFadesInMissingFiltersInItsColour) {
    // The last argument is the filter index. The object has no filters yet, so index 1 calls for
    // two new ones.
    tweens.glowTo(obj, 1, {.alpha = 1, .blurX = 10, .color = 0x00FF00}, 1);
    loop.advance(0.5);
    ASSERT_EQ(obj->filters().size(), 2u);
    EXPECT_EQ(obj->filters()[0].alpha, 0);  // the filler below the index stays invisible
    const GlowFilter& glow = obj->filters()[1];
    // A filter created for the tween starts at alpha 0, which makes it fade in rather than appear
    // at once.
    EXPECT_DOUBLE_EQ(glow.alpha, 0.5);
    EXPECT_DOUBLE_EQ(glow.blurX, 8);  // from the default 6
    EXPECT_EQ(glow.blurY, GlowFilter{}.blurY);
    // The colour of a new filter is the target colour from the start; a blend would show a darker
    // green here.
    EXPECT_EQ(glow.color, 0x00FF00u);
    loop.advance(0.5);
    EXPECT_EQ(obj->filters()[1].alpha, 1);
    EXPECT_EQ(obj->filters()[1].blurX, 10);
}

TEST_F(TweenerTest, GlowColourMovesChannelByChannelAndOtherFieldsStay) {
    GlowFilter start;
    start.color = 0x000000;
    start.inner = true;
    obj->setFilters({start});
    tweens.glowTo(obj, 1, {.color = 0xFF8000});
    // Each channel is halved on its own: red 255 to 127.5, green 128 to 64 (0x40), blue stays 0.
    loop.advance(0.5);
    ASSERT_EQ(obj->filters().size(), 1u);
    EXPECT_EQ(obj->filters()[0].color, 0x804000u);  // 127.5 rounds up; a blend of the whole number would be 0x7FC000
    EXPECT_TRUE(obj->filters()[0].inner);
    loop.advance(0.5);
    EXPECT_EQ(obj->filters()[0].color, 0xFF8000u);
    EXPECT_EQ(obj->filters()[0].alpha, start.alpha);
}

TEST_F(TweenerTest, GlowTweensOverwriteOnlyTheSameFilter) {
    obj->setFilters({GlowFilter{}, GlowFilter{}});
    int firstCompletes = 0;
    // The three tweens all move an alpha, but on filter 0, on filter 1 and on the object itself,
    // so none of them may displace another.
    const auto first = tweens.glowTo(obj, 1, {.alpha = 0}, 0, {.onComplete = [&] { ++firstCompletes; }});
    const auto otherFilter = tweens.glowTo(obj, 1, {.alpha = 0}, 1);
    const auto otherProperty = tweens.to(obj, 1, {.alpha = 0});
    loop.advance(0.5);
    // This one lasts 0.5 s, so it ends together with the two tweens that are left.
    tweens.glowTo(obj, 0.5, {.alpha = 1}, 0);
    EXPECT_FALSE(tweens.active(first));
    EXPECT_TRUE(tweens.active(otherFilter));
    EXPECT_TRUE(tweens.active(otherProperty));
    loop.advance(0.5);
    EXPECT_EQ(obj->filters()[0].alpha, 1);
    EXPECT_EQ(obj->filters()[1].alpha, 0);
    EXPECT_EQ(obj->alpha(), 0);
    EXPECT_EQ(firstCompletes, 0);
}

// [SECTION] Idle

TEST_F(TweenerTest, LoopWantsFramesOnlyWhileSomethingMoves) {
    // An empty due time means that the loop has nothing to wake up for.
    EXPECT_FALSE(loop.nextDue());
    tweens.to(obj, 1, {.x = 100}, {.delay = 2});
    ASSERT_TRUE(loop.nextDue());
    EXPECT_DOUBLE_EQ(*loop.nextDue(), 2);  // waiting needs no frames
    loop.advance(2);
    ASSERT_TRUE(loop.nextDue());
    // Once the delay is over the tween needs frames, and the first is due one frame length later.
    EXPECT_NEAR(*loop.nextDue(), 2 + 1.0 / 60, 1e-6);
    loop.advance(1);
    EXPECT_EQ(obj->x(), 100);
    EXPECT_FALSE(loop.nextDue());
    // Ten idle seconds must not add a single frame to this count.
    const auto frames = loop.frameCount();
    loop.advance(10);
    EXPECT_EQ(loop.frameCount(), frames);
}

}  // namespace

namespace {

// [SECTION] Records of finished tweens

// Finished and killed tweens leave their records for later tweens: a later tween must move only its own target and
// properties, call only its own callbacks, and not keep the old callbacks' captures alive.
TEST_F(TweenerTest, ALaterTweenCarriesNothingOfTheFinishedOnesBeforeIt) {
    auto other = std::make_shared<DisplayObject>();
    int oldCompletes = 0, oldUpdates = 0;
    // The use count of this pointer tells how many callbacks still hold a copy of it.
    auto captured = std::make_shared<int>(0);
    std::vector<platform::TweenId> killed;
    // The tweens share target and properties, so each displaces the one before. Even values of k
    // are noted for killing; the last, 79, is odd and stays to run.
    for (int k = 0; k < 80; ++k) {
        const auto id = tweens.to(
            obj, 0.5, {.x = 100, .alpha = 0.5},
            {.onComplete = [&oldCompletes, captured] { ++oldCompletes; }, .onUpdate = [&oldUpdates] { ++oldUpdates; }});
        if (k % 2 == 0) killed.push_back(id);
    }
    tweens.glowTo(obj, 0.5, {.alpha = 1, .color = 0xFF0000});
    // These ids belong to tweens that were already displaced. Killing them must leave the one
    // still running alone, which the single completion confirms.
    for (auto id : killed) tweens.kill(id);
    loop.advance(1);
    const int completesBefore = oldCompletes, updatesBefore = oldUpdates;
    EXPECT_EQ(oldCompletes, 1) << "each tween overwrote the one before; only the last one ran";
    EXPECT_DOUBLE_EQ(obj->x(), 100);
    EXPECT_EQ(captured.use_count(), 1) << "the finished tweens' callbacks are let go";
    const std::vector<GlowFilter> glowBefore = obj->filters();

    int completes = 0;
    // Here y runs from 40 back to 0. Any movement of x, alpha or the filters on this object could
    // come only from an older tween.
    tweens.from(other, 0.5, {.y = 40}, {.onComplete = [&] { ++completes; }});
    loop.advance(0.25);
    EXPECT_DOUBLE_EQ(other->x(), 0) << "no channel of an old tween";
    EXPECT_GT(other->y(), 0);
    EXPECT_LT(other->y(), 40);
    EXPECT_TRUE(other->filters().empty());
    loop.advance(0.5);
    EXPECT_DOUBLE_EQ(other->y(), 0);
    EXPECT_DOUBLE_EQ(other->alpha(), 1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(oldCompletes, completesBefore);
    EXPECT_EQ(oldUpdates, updatesBefore);
    EXPECT_DOUBLE_EQ(obj->x(), 100);
    EXPECT_EQ(obj->filters().size(), glowBefore.size());
    EXPECT_EQ(tweens.runningCount(), 0);
}

}  // namespace

// MovieClip timelines (labels, language frames, poses, scripts), playback on virtual time, and Button.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace platform {
namespace {

// The name set here is what childNames reads back, so each expected list in the timeline tests is
// spelled in these names.
std::shared_ptr<Container> named(const std::string& name) {
    auto c = std::make_shared<Container>();
    c->setName(name);
    return c;
}

// Names come out in children() order, which runs from the bottom of the stack to the top, so
// comparing the list checks the stacking as well as which children are present.
std::vector<std::string> childNames(const Container& c) {
    std::vector<std::string> names;
    for (const auto& child : c.children()) names.push_back(child->name());
    return names;
}

TEST(MovieClipTest, LabelsNameFramesAndUnknownLabelsLeaveTheClip) {
    MovieClip clip;
    clip.setTotalFrames(12);
    clip.addLabel("intro", 1);
    clip.addLabel("loop", 5);
    clip.addLabel("outro", 10);
    clip.gotoAndStop("loop");
    EXPECT_EQ(clip.currentFrame(), 5);
    // Frame 7 carries no label of its own. The current label is the nearest one at or before the
    // frame: "loop" at 5, since "outro" starts only at 10.
    clip.gotoAndStop(7);
    EXPECT_EQ(clip.currentLabel(), "loop");
    clip.gotoAndStop(11);
    EXPECT_EQ(clip.currentLabel(), "outro");

    // The capture has to exist before the jump, or the message naming the unknown label would be
    // missed.
    TraceCapture traces;
    clip.gotoAndStop("nowhere");
    EXPECT_EQ(clip.currentFrame(), 11);
    EXPECT_TRUE(traces.contains("nowhere"));

    // Numbers outside the timeline are clamped to its ends, 99 to 12 and -3 to 1, whereas an
    // unknown label leaves the frame as it was.
    clip.gotoAndStop(99);
    EXPECT_EQ(clip.currentFrame(), 12);
    clip.gotoAndStop(-3);
    EXPECT_EQ(clip.currentFrame(), 1);
}

TEST(MovieClipTest, LanguageFramesShowExactlyTheirChildrenBelowCodeChildren) {
    auto clip = std::make_shared<MovieClip>();
    auto background = named("background");
    auto english = named("english");
    auto arabic = named("arabic");
    // No frame count is set: placing a child up to frame 2 is what makes the clip two frames long.
    // The clip already stands on frame 1, so its children show without a jump.
    clip->placeOnFrames(background, 1, 2);
    clip->placeOnFrames(english, 1, 1);
    clip->placeOnFrames(arabic, 2, 2);
    EXPECT_EQ(clip->totalFrames(), 2);
    EXPECT_EQ(childNames(*clip), (std::vector<std::string>{"background", "english"}));

    clip->addChild(named("badge"));  // added by code: on top, on every frame
    clip->gotoAndStop(2);
    EXPECT_EQ(childNames(*clip), (std::vector<std::string>{"background", "arabic", "badge"}));
    // Leaving its span detaches the child, but the placement is kept: going back to frame 1 shows
    // it again, below the badge.
    EXPECT_EQ(english->parent(), nullptr);
    clip->gotoAndStop(1);
    EXPECT_EQ(childNames(*clip), (std::vector<std::string>{"background", "english", "badge"}));
    // Lookup by name finds only what the current frame shows, and "arabic" belongs to frame 2.
    EXPECT_EQ(clip->child<Container>("arabic"), nullptr);
}

TEST(MovieClipTest, PosesApplyTheLatestSetWithinTheSpan) {
    MovieClip clip;
    clip.setTotalFrames(10);
    auto sprite = named("sprite");
    clip.placeOnFrames(sprite, 3, 8);
    FramePose early, first, later;
    early.x = 999;
    first.x = 10;
    first.alpha = 0.5;
    later.x = 60;
    later.rotation = 45;
    clip.setPose(sprite.get(), 1, early);  // before the span: never applies
    clip.setPose(sprite.get(), 3, first);
    clip.setPose(sprite.get(), 6, later);

    struct Case {
        int frame;
        double x, rotation, alpha;
    };
    // The order of the rows matters. The last one steps back from 8 to 4, where the pose keyed at
    // 3 applies again: it sets x to 10 and alpha to 0.5 but holds no rotation, so the 45 from
    // frame 6 stays.
    const Case cases[] = {{3, 10, 0, 0.5}, {5, 10, 0, 0.5}, {6, 60, 45, 0.5}, {8, 60, 45, 0.5}, {4, 10, 45, 0.5}};
    for (const Case& c : cases) {
        clip.gotoAndStop(c.frame);
        EXPECT_DOUBLE_EQ(sprite->x(), c.x) << "frame " << c.frame;
        EXPECT_DOUBLE_EQ(sprite->rotation(), c.rotation) << "frame " << c.frame;  // unset fields keep their value
        EXPECT_DOUBLE_EQ(sprite->alpha(), c.alpha) << "frame " << c.frame;
    }
    clip.gotoAndStop(9);
    EXPECT_EQ(sprite->parent(), nullptr);

    // Placed again over a span that starts earlier, the pose keyed before the old span now holds from its start.
    clip.placeOnFrames(sprite, 1, 8);
    // At frame 2 the pose keyed at 1 sets only x, to 999. Rotation 45 and alpha 0.5 are still on
    // the sprite from before it left the clip.
    const Case again[] = {{2, 999, 45, 0.5}, {4, 10, 45, 0.5}, {7, 60, 45, 0.5}};
    for (const Case& c : again) {
        clip.gotoAndStop(c.frame);
        EXPECT_DOUBLE_EQ(sprite->x(), c.x) << "placed again, frame " << c.frame;
    }
}

TEST(MovieClipTest, PosesHoldOverAVeryLongSpan) {
    MovieClip clip;
    auto sprite = named("sprite");
    clip.placeOnFrames(sprite, 1, 6000);
    FramePose start, late;
    start.x = 1;
    late.x = 2;
    clip.setPose(sprite.get(), 1, start);
    clip.setPose(sprite.get(), 5000, late);
    // Frame 4999 is the last one before the second key, so the pose from frame 1 must still hold
    // there, 4998 frames on.
    clip.gotoAndStop(4999);
    EXPECT_DOUBLE_EQ(sprite->x(), 1);
    clip.gotoAndStop(6000);
    EXPECT_DOUBLE_EQ(sprite->x(), 2);
}

TEST(MovieClipTest, FrameScriptsRunOnEnteringAFrame) {
    MovieClip clip;
    clip.setTotalFrames(5);
    std::vector<int> ran;
    clip.addFrameScript(3, [&] { ran.push_back(clip.currentFrame()); });
    clip.gotoAndStop(3);
    // Jumping to the frame the clip is on does not enter it, so the script runs once for these two
    // calls. Coming back from 4 gives the second run.
    clip.gotoAndStop(3);  // already there
    clip.gotoAndStop(4);
    clip.prevFrame();
    EXPECT_EQ(ran, (std::vector<int>{3, 3}));
    clip.addFrameScript(3, nullptr);
    // The clip must leave frame 3 first. Otherwise the next jump would not enter the frame, and
    // the check would pass even with the script still in place.
    clip.gotoAndStop(1);
    clip.gotoAndStop(3);
    EXPECT_EQ(ran.size(), 2u);
}

class PlaybackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clip->setTotalFrames(10);
        stage->addChild(clip);
    }

    // Declared first because the stage is built on it. Time on this clock moves only through
    // advance(), so the frame counts are exact.
    Loop loop{Loop::Clock::Virtual};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 100, 100);
    std::shared_ptr<MovieClip> clip = std::make_shared<MovieClip>();
};

TEST_F(PlaybackTest, PlaysAtItsFrameRateAndLoops) {
    clip->play();
    loop.advance(0.25);  // six frames at 24 per second
    EXPECT_EQ(clip->currentFrame(), 7);
    loop.advance(0.25);  // six more: past frame 10, round to 3
    EXPECT_EQ(clip->currentFrame(), 3);
    clip->stop();
    // A clip still running would take 24 steps here and end on frame 7, so staying on 3 shows that
    // it stopped.
    loop.advance(1);
    EXPECT_EQ(clip->currentFrame(), 3);

    clip->setFrameRate(12);
    clip->gotoAndPlay(1);
    // Half a second at 12 per second is six frames, from 1 to 7.
    loop.advance(0.5);
    EXPECT_EQ(clip->currentFrame(), 7);
}

TEST_F(PlaybackTest, AScriptMayStopTheClip) {
    clip->addFrameScript(10, [this] { clip->stop(); });
    clip->play();
    // Two seconds are 48 steps, but the script stops the clip after the ninth. Without the stop it
    // would end on frame 9.
    loop.advance(2);
    EXPECT_EQ(clip->currentFrame(), 10);
    EXPECT_FALSE(clip->isPlaying());
}

TEST_F(PlaybackTest, AScriptMayRemoveAndDropTheClip) {
    std::weak_ptr<MovieClip> watch = clip;
    int ran = 0;
    clip->addFrameScript(4, [this, &ran] {
        ++ran;
        // The stage lets go first, while clip still points to the object to remove. Frame 4 comes
        // up after three steps, so the rest of the second runs with the clip gone; had it played
        // on, the script would have run three times.
        stage->removeChild(clip.get());
        clip.reset();  // the last owner goes inside the script
    });
    clip->play();
    loop.advance(1);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(watch.expired());
}

TEST_F(PlaybackTest, StopsOffTheStageAndResumesWhenAddedAgain) {
    clip->play();
    loop.advance(0.25);
    EXPECT_EQ(clip->currentFrame(), 7);
    stage->removeChild(clip.get());
    loop.advance(1);
    EXPECT_EQ(clip->currentFrame(), 7);
    EXPECT_TRUE(clip->isPlaying());
    stage->addChild(clip);  // the time spent off the stage does not count
    // Six steps from 7 lead to 3. Had the second off the stage counted, its 24 extra steps would
    // have led to 7 instead.
    loop.advance(0.25);
    EXPECT_EQ(clip->currentFrame(), 3);
}

TEST_F(PlaybackTest, AClipOffTheStageDoesNotPlay) {
    auto loose = std::make_shared<MovieClip>();
    loose->setTotalFrames(5);
    loose->play();
    loop.advance(1);
    EXPECT_EQ(loose->currentFrame(), 1);
}

TEST(ButtonTest, PressShrinksAndReleaseRestores) {
    Loop loop{Loop::Clock::Virtual};
    auto stage = std::make_shared<Stage>(loop, 400, 400);
    auto button = std::make_shared<Button>();
    button->graphics().beginFill(0);
    button->graphics().drawRect(0, 0, 100, 100);
    button->setScale(2);
    stage->addChild(button);

    stage->mouseDown(50, 50);
    // A press multiplies the button's own scale by 0.85, here 2 to 1.7, and the release must bring
    // back 2, not 1.
    EXPECT_DOUBLE_EQ(button->scaleX(), 1.7);
    EXPECT_DOUBLE_EQ(button->scaleY(), 1.7);
    stage->mouseUp(50, 50);
    EXPECT_DOUBLE_EQ(button->scaleX(), 2);

    // Sliding off restores it too.
    stage->mouseDown(50, 50);
    // At scale 2 the drawing covers 200 by 200 on the stage, so this point is off the button while
    // the mouse is still down.
    stage->mouseMove(300, 300);
    EXPECT_DOUBLE_EQ(button->scaleX(), 2);
    stage->mouseUp(300, 300);

    // Disabling mid-press restores it; a disabled button does not shrink.
    stage->mouseDown(50, 50);
    button->setEnabled(false);
    EXPECT_DOUBLE_EQ(button->scaleX(), 2);
    stage->mouseUp(50, 50);
    stage->mouseDown(50, 50);
    EXPECT_DOUBLE_EQ(button->scaleX(), 2);
    stage->mouseUp(50, 50);

    button->setEnabled(true);
    stage->mouseDown(50, 50);
    // Removal in the middle of a press restores the scale too, with no mouseUp to do it.
    stage->removeChild(button.get());
    EXPECT_DOUBLE_EQ(button->scaleX(), 2);
}

TEST(ButtonTest, PressOnACaptionInsideTheButtonShrinksTheButton) {
    Loop loop{Loop::Clock::Virtual};
    auto stage = std::make_shared<Stage>(loop, 400, 400);
    auto button = std::make_shared<Button>();
    auto caption = std::make_shared<TextField>();
    button->addChild(caption);
    stage->addChild(button);
    int clicks = 0;
    auto c = button->on(events::click, [&](Event&) { ++clicks; });
    // The button draws nothing itself, so the caption is what the press hits and what mouseDown
    // returns. The button still shrinks and hears the click, because both reach it from its child.
    EXPECT_EQ(stage->mouseDown(10, 10), caption.get());
    EXPECT_DOUBLE_EQ(button->scaleX(), 0.85);
    stage->mouseUp(10, 10);
    EXPECT_DOUBLE_EQ(button->scaleX(), 1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace platform

// The touch scroller, driven by scripted gestures through the stage on the virtual clock: the drag threshold,
// following the finger, the glide with friction, the spring back at both edges, taps only at rest, touches during a
// glide, and the life of a scroller that is replaced.
//
// [SECTION] Fixture
// [SECTION] Threshold and taps
// [SECTION] Dragging
// [SECTION] Glide and spring back
// [SECTION] Touches while the content moves
// [SECTION] Attaching, replacing, destroying
// [SECTION] Moving by program

#include "shell/VScrollController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "support/Harness.h"

namespace shell {
namespace {

using platform::Container;
using platform::Point;
using platform::Rect;

constexpr double kRowHeight = 100;
constexpr double kRowWidth = 300;
constexpr double kListX = 50;  // the container's place on the stage
constexpr double kListY = 100;
const Rect kViewport{0, 0, 300, 400};

// [SECTION] Fixture

// A list of rows, 100 units tall, in a container at (50, 100) on the stage, seen through a 300 x 400 viewport: the
// list area covers stage y 100 to 500. Every row counts the clicks it hears.
class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        container->setName("list");
        container->setPosition(kListX, kListY);
        h.stage().addChild(container);
        content = makeRows(10);
        container->addChild(content);
        scroller = makeScroller();
        scroller->addScrollControll(content, container, kViewport);
    }

    std::shared_ptr<Container> makeRows(int count) {
        auto rows = std::make_shared<Container>();
        rows->setName("rows");
        for (int i = 0; i < count; ++i) addRow(*rows, i);
        return rows;
    }

    void addRow(Container& rows, int i) {
        auto row = std::make_shared<Container>();
        row->setName("row" + std::to_string(i));
        row->graphics().beginFill(0x336699);
        row->graphics().drawRect(0, 0, kRowWidth, kRowHeight);
        row->setY(i * kRowHeight);
        listeners += row->on(platform::events::click, [this, i](platform::Event&) { ++taps[i]; });
        rows.addChild(row);
    }

    std::unique_ptr<VScrollController> makeScroller() {
        auto s = std::make_unique<VScrollController>(h.stage());
        s->horizontalScrollingEnabled = false;
        return s;
    }

    // [SECTION] Gestures, in stage units
    void press(double y, double x = 200) {
        fingerX = x;
        fingerY = y;
        h.stage().mouseDown(fingerX, fingerY);
    }
    void moveTo(double y, double x) {
        fingerX = x;
        fingerY = y;
        h.stage().mouseMove(fingerX, fingerY);
    }
    void moveBy(double dy) { moveTo(fingerY + dy, fingerX); }
    void release() { h.stage().mouseUp(fingerX, fingerY); }
    // One move of `dy`, then one frame, `count` times.
    void dragBy(double dy, int count) {
        for (int i = 0; i < count; ++i) {
            moveBy(dy);
            frames(1);
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) h.advance(1.0 / 60);
    }
    // The vertical position after each of `n` frames.
    std::vector<double> track(int n) {
        std::vector<double> out;
        for (int i = 0; i < n; ++i) {
            frames(1);
            out.push_back(y());
        }
        return out;
    }
    // Runs frames until the content rests (at most `limit`), answering how many ran.
    int settle(int limit = 600) {
        int n = 0;
        while (!scroller->resting() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
    double y() const { return scroller->scrollPosition().y; }
    // A tap on the middle of the list area's row slot `slot` (0 at the top of the viewport).
    void tapSlot(int slot) { h.tapAt(200, kListY + slot * kRowHeight + kRowHeight / 2); }
    int totalTaps() const {
        int n = 0;
        for (const auto& [row, count] : taps) n += count;
        return n;
    }
    bool idle() { return !h.loop().nextDue().has_value(); }

    support::Harness h{400, 800};
    std::shared_ptr<Container> container = std::make_shared<Container>();
    std::shared_ptr<Container> content;
    std::unique_ptr<VScrollController> scroller;
    platform::Connections listeners;
    std::map<int, int> taps;
    double fingerX = 0;
    double fingerY = 0;
};

// [SECTION] Threshold and taps

struct TapCase {
    const char* name;
    double dx;
    double dy;
};

void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

class TapBelowThreshold : public ScrollTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapBelowThreshold, IsATapOnTheItemAndMovesNothing) {
    const TapCase c = GetParam();
    press(260, 100);  // row 1
    frames(1);
    for (int i = 1; i <= 3; ++i) {
        moveTo(260 + c.dy * i / 3, 100 + c.dx * i / 3);
        frames(1);
    }
    release();
    EXPECT_EQ(taps, (std::map<int, int>{{1, 1}}));
    EXPECT_EQ(y(), 0);
    EXPECT_TRUE(scroller->resting());
    EXPECT_TRUE(idle()) << "a list that never moved asks for no frames";
}

INSTANTIATE_TEST_SUITE_P(Gestures, TapBelowThreshold,
                         ::testing::Values(TapCase{"still", 0, 0}, TapCase{"small_up", 0, -12},
                                           TapCase{"exactly_the_threshold", 0, -20},
                                           TapCase{"horizontal_only", 150, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Dragging

TEST_F(ScrollTest, PastTheThresholdTheContentCatchesUpAndFollowsTheFinger) {
    press(450);
    frames(1);
    moveBy(-15);
    frames(2);
    EXPECT_EQ(y(), 0) << "15 units is still under the threshold";
    moveBy(-10);
    frames(1);
    EXPECT_DOUBLE_EQ(y(), 25) << "the first step takes the whole travel since the press";
    std::vector<double> seen;
    for (int i = 0; i < 4; ++i) {
        moveBy(-30);
        frames(1);
        seen.push_back(y());
    }
    EXPECT_EQ(seen, (std::vector<double>{55, 85, 115, 145}));
    moveBy(+40);
    frames(1);
    EXPECT_DOUBLE_EQ(y(), 105) << "moving back down scrolls back";
    EXPECT_FALSE(scroller->resting());
}

TEST_F(ScrollTest, TheFirstStepIsCappedAtFourUnitsPerMillisecond) {
    press(480);
    moveBy(-200);
    frames(1);
    // One frame is 16.67 ms.
    EXPECT_NEAR(y(), 4 * 1000.0 / 60, 0.05);
}

TEST_F(ScrollTest, FingerTravelIsConvertedIntoContentUnits) {
    scroller->removeScrollControll();
    content->setScale(2);
    scroller->addScrollControll(content, container, kViewport);
    ASSERT_TRUE(content->scrollRect());
    EXPECT_EQ(*content->scrollRect(), (Rect{0, 0, 150, 200})) << "the viewport in content units";
    press(450);
    dragBy(-30, 1);
    EXPECT_DOUBLE_EQ(y(), 15);
    dragBy(-60, 1);
    EXPECT_DOUBLE_EQ(y(), 45);
}

TEST_F(ScrollTest, AReleaseAfterADragIsNoTapEvenBackOnThePressedItem) {
    press(260);  // row 1
    dragBy(-30, 2);
    dragBy(+30, 2);  // back at the press point, with the content back at the top
    frames(20);      // held still: the speed dies away, the finger is still down
    ASSERT_EQ(y(), 0);
    release();
    EXPECT_EQ(totalTaps(), 0);
    settle();
    EXPECT_TRUE(scroller->resting());
    tapSlot(1);
    EXPECT_EQ(taps, (std::map<int, int>{{1, 1}})) << "at rest the items take taps again";
}

TEST_F(ScrollTest, AFlickInsideOneFrameMovesTheListAndIsNoTap) {
    press(450);
    h.advance(0.01);  // no frame falls in between: nothing asks for one yet
    moveBy(-40);
    release();
    EXPECT_EQ(y(), 40) << "the release lands the movement at once";
    EXPECT_EQ(totalTaps(), 0);
    frames(1);
    EXPECT_GT(y(), 40) << "and the glide repeats it";
    settle();
    EXPECT_TRUE(scroller->resting());
}

TEST_F(ScrollTest, SlidingOutOfTheListEndsTheDrag) {
    press(300);
    dragBy(-30, 3);
    ASSERT_TRUE(scroller->touchingScreen());
    moveTo(fingerY - 30, 10);  // left of the container
    EXPECT_FALSE(scroller->touchingScreen());
    const double atExit = y();
    moveTo(fingerY - 100, 200);  // back over the list: the finger no longer drags
    frames(1);
    const double next = y();
    EXPECT_GT(next, atExit) << "the content glides on";
    EXPECT_LT(next - atExit, 40);
    release();
    settle();
    EXPECT_TRUE(scroller->resting());
    EXPECT_EQ(totalTaps(), 0);
}

// [SECTION] Glide and spring back

TEST_F(ScrollTest, AfterReleaseTheContentGlidesWithFrictionAndRests) {
    press(450);
    dragBy(-30, 1);  // 30
    dragBy(-20, 5);  // 130, the last step 20 units
    ASSERT_DOUBLE_EQ(y(), 130);
    release();
    const std::vector<double> path = track(120);
    // It keeps going the way the finger went, each step shorter than the one before.
    double previous = 130;
    double lastStep = 20;
    int moving = 0;
    for (double p : path) {
        const double step = p - previous;
        if (step == 0) break;
        EXPECT_GT(step, 0);
        EXPECT_LT(step, lastStep);
        lastStep = step;
        previous = p;
        ++moving;
    }
    EXPECT_GT(moving, 30) << "the glide lasts well past the release";
    // Each step repeats the last one divided by (1 + 0.004 x 16.67 ms), until a step falls under one unit.
    EXPECT_NEAR(path.back(), 414.6, 0.5);
    EXPECT_TRUE(scroller->resting());
    EXPECT_TRUE(scroller->movementStopped());
    frames(60);  // the bars' fade
    EXPECT_TRUE(idle()) << "a resting list asks for no frames";
}

struct EdgeCase {
    const char* name;
    int rows;
    bool startAtBottom;
    double fingerStep;  // per move; + drags the content down, - up
    double rest;        // where the spring leaves it
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class SpringBack : public ScrollTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(SpringBack, PulledBeyondAnEdgeTheContentMovesHalfAsFarAndSpringsBackExactlyToIt) {
    const EdgeCase c = GetParam();
    scroller->removeScrollControll();
    content->removeFromParent();
    content = makeRows(c.rows);
    container->addChild(content);
    scroller->addScrollControll(content, container, kViewport);
    if (c.startAtBottom) scroller->scrollToBottom();
    ASSERT_EQ(y(), c.startAtBottom ? 600 : 0);
    const double start = y();

    press(300);
    dragBy(c.fingerStep, 1);
    EXPECT_DOUBLE_EQ(y(), start - c.fingerStep) << "the first step starts at the edge, at full length";
    dragBy(c.fingerStep, 2);
    EXPECT_DOUBLE_EQ(y(), start - 2 * c.fingerStep) << "beyond the edge the content moves half as far";
    const double released = y();
    release();

    const std::vector<double> path = track(90);
    EXPECT_EQ(path.back(), c.rest);
    EXPECT_TRUE(scroller->resting());
    // Heavily damped: it comes straight back, never past the edge the other way.
    for (double p : path) {
        EXPECT_GE(p, std::min(released, c.rest));
        EXPECT_LE(p, std::max(released, c.rest));
    }
    const auto first = std::find(path.begin(), path.end(), c.rest);
    EXPECT_LT(first - path.begin(), 40) << "back in well under a second";
    EXPECT_EQ(scroller->verticalScrollbar()->visible(), c.rows * kRowHeight > kViewport.height);
}

INSTANTIATE_TEST_SUITE_P(Edges, SpringBack,
                         ::testing::Values(EdgeCase{"top", 10, false, +30, 0}, EdgeCase{"bottom", 10, true, -30, 600},
                                           EdgeCase{"short_list_pulled_up", 3, false, -30, 0},
                                           EdgeCase{"short_list_pulled_down", 3, false, +30, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollTest, AFlickIntoTheEndOvershootsAndSpringsBackToTheEnd) {
    scroller->scrollTo({0, 400});
    press(450);
    dragBy(-40, 3);
    release();
    const std::vector<double> path = track(120);
    EXPECT_GT(*std::max_element(path.begin(), path.end()), 610);
    EXPECT_EQ(path.back(), 600);
    EXPECT_TRUE(scroller->resting());
}

// [SECTION] Touches while the content moves

TEST_F(ScrollTest, ItemsTakeNoTapsWhileTheContentMoves) {
    press(450);
    dragBy(-30, 1);
    dragBy(-20, 5);
    release();
    frames(5);
    ASSERT_FALSE(scroller->resting());
    const double caught = y();
    tapSlot(2);
    EXPECT_EQ(totalTaps(), 0) << "a tap on a gliding list only stops it";
    frames(10);
    EXPECT_EQ(y(), caught) << "the tap caught the content where it was";
    EXPECT_TRUE(scroller->resting());
    tapSlot(2);
    EXPECT_EQ(totalTaps(), 1);
}

TEST_F(ScrollTest, ItemsTakeNoTapsWhileTheContentSpringsBack) {
    press(300);
    dragBy(+30, 3);
    release();
    frames(2);
    ASSERT_LT(y(), 0);
    tapSlot(1);
    EXPECT_EQ(totalTaps(), 0);
    settle();
    EXPECT_EQ(y(), 0) << "released again, it springs back";
    tapSlot(1);
    EXPECT_EQ(taps, (std::map<int, int>{{1, 1}}));
}

struct TouchCase {
    const char* name;
    double fingerStep;  // of the drag that sets the content moving
    double rest;        // where it must come to rest
};

void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.name;
}

class TouchDuringMotion : public ScrollTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchDuringMotion, ATouchBelowTheThresholdLetsTheContentComeToRest) {
    const TouchCase c = GetParam();
    press(300);
    dragBy(c.fingerStep, 4);
    release();
    frames(2);
    ASSERT_FALSE(scroller->resting());
    press(260);
    moveBy(8);
    frames(3);
    moveBy(-4);
    frames(1);
    release();
    EXPECT_EQ(totalTaps(), 0) << "the touch landed on a moving list";
    settle();
    EXPECT_TRUE(scroller->resting());
    if (c.rest >= 0) {
        EXPECT_EQ(y(), c.rest);
    }
    EXPECT_GE(y(), 0);
    EXPECT_LE(y(), 600);
    const double rested = y();
    frames(30);
    EXPECT_EQ(y(), rested);
    tapSlot(3);
    EXPECT_EQ(totalTaps(), 1) << "once it rests, its items take taps";
}

INSTANTIATE_TEST_SUITE_P(Motions, TouchDuringMotion,
                         ::testing::Values(TouchCase{"gliding_inside", -25, -1},
                                           TouchCase{"springing_back_from_the_top", +30, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Attaching, replacing, destroying

TEST_F(ScrollTest, AttachingTwiceIsRefusedAndKeepsTheFirstAttachment) {
    auto other = makeRows(4);
    container->addChild(other);
    platform::TraceCapture traces;
    scroller->addScrollControll(other, container, kViewport);
    EXPECT_TRUE(traces.contains("ScrollController Error - This controller is already in use."));
    EXPECT_FALSE(other->scrollRect());
    scroller->scrollTo({0, 200});
    EXPECT_EQ(content->scrollRect()->y, 200);

    VScrollController empty(h.stage());
    empty.addScrollControll(other, nullptr, kViewport);
    EXPECT_TRUE(traces.contains("ScrollController Error - content and container can't be null."));
    EXPECT_FALSE(empty.attached());
}

TEST_F(ScrollTest, RemovingShowsTheContentWholeAndAllowsAttachingAgain) {
    const int withBars = container->numChildren();
    press(450);
    dragBy(-30, 3);
    release();
    frames(2);
    scroller->removeScrollControll();
    EXPECT_FALSE(content->scrollRect());
    EXPECT_EQ(container->numChildren(), withBars - 2) << "the two bars are gone";
    EXPECT_TRUE(content->mouseChildren());
    frames(30);
    EXPECT_TRUE(idle());

    scroller->addScrollControll(content, container, kViewport);
    EXPECT_EQ(*content->scrollRect(), (Rect{0, 0, 300, 400}));
    press(450);
    dragBy(-30, 2);
    EXPECT_EQ(y(), 60);
}

TEST_F(ScrollTest, AReplacedScrollerLeavesNoListenerBehind) {
    // The screen rebuilds its list: a new content, a new scroller; the old scroller is simply destroyed.
    scroller.reset();
    EXPECT_FALSE(container->hasEventListener(platform::events::mouseDown));
    EXPECT_FALSE(h.stage().hasEventListener(platform::events::mouseMove));
    const std::shared_ptr<Container> old = content;
    old->removeFromParent();
    content = makeRows(10);
    container->addChild(content);
    scroller = makeScroller();
    scroller->addScrollControll(content, container, kViewport);

    press(450);
    dragBy(-30, 3);
    release();
    settle();
    EXPECT_EQ(old->scrollRect()->y, 0) << "nothing moves the old list";
    EXPECT_GT(y(), 90);
    EXPECT_FALSE(h.stage().hasEventListener(platform::events::mouseUp)) << "the gesture's listeners end with it";
}

TEST_F(ScrollTest, DestroyedMidGlideTheListStopsAndTakesTapsAgain) {
    press(450);
    dragBy(-30, 3);
    release();
    frames(2);
    const double at = y();
    scroller.reset();
    frames(30);
    EXPECT_EQ(content->scrollRect()->y, at);
    EXPECT_TRUE(idle());
    EXPECT_TRUE(content->mouseChildren());
    h.tapAt(200, kListY + 50);
    EXPECT_EQ(totalTaps(), 1);
}

TEST_F(ScrollTest, DestroyedWhileTheFingerIsDownTheRestOfTheGestureIsHarmless) {
    press(450);
    dragBy(-30, 2);
    scroller.reset();
    moveBy(-30);
    frames(3);
    release();
    frames(30);
    EXPECT_EQ(content->scrollRect()->y, 60);
    EXPECT_TRUE(idle());
}

TEST_F(ScrollTest, AListenerOfThePositionMayDestroyTheScroller) {
    int notices = 0;
    auto watch = scroller->scrollPositionChange.connect([this, &notices] {
        ++notices;
        if (y() > 100) scroller.reset();  // a screen that rebuilds its list while it scrolls
    });
    press(450);
    dragBy(-30, 6);
    release();
    frames(30);
    EXPECT_FALSE(scroller);
    EXPECT_EQ(notices, 4);
    EXPECT_EQ(content->scrollRect()->y, 120);
}

// [SECTION] Moving by program

TEST_F(ScrollTest, ScrollToBottomMeasuresTheGrownList) {
    addRow(*content, 10);
    addRow(*content, 11);
    EXPECT_EQ(scroller->contentRect().height, 1000) << "measured once, at attach time";
    scroller->scrollToBottom();
    EXPECT_EQ(y(), 800);
    EXPECT_EQ(scroller->contentRect().height, 1200);
    scroller->scrollToTop();
    EXPECT_EQ(y(), 0);
}

TEST_F(ScrollTest, AShortListAtItsBottomSettlesAtTheTopAfterADrag) {
    scroller->removeScrollControll();
    content->removeFromParent();
    content = makeRows(3);
    container->addChild(content);
    scroller->addScrollControll(content, container, kViewport);
    scroller->scrollToBottom();
    EXPECT_EQ(y(), -100) << "its bottom at the window's bottom";
    frames(30);
    EXPECT_EQ(y(), -100) << "a jump sets nothing moving";
    press(300);
    dragBy(-30, 2);
    release();
    settle();
    EXPECT_EQ(y(), 0);
}

TEST_F(ScrollTest, AnAnimatedScrollTakesHalfASecond) {
    scroller->scrollTo({0, 300}, VScrollController::Scroll::Animated);
    h.advance(0.45);
    EXPECT_GT(y(), 200);
    EXPECT_LT(y(), 300);
    h.advance(0.1);
    EXPECT_EQ(y(), 300);
    EXPECT_TRUE(scroller->resting());
    tapSlot(1);
    EXPECT_EQ(taps, (std::map<int, int>{{4, 1}}));
}

TEST_F(ScrollTest, ATapDuringAnAnimatedScrollStopsItAndReachesNoItem) {
    scroller->scrollTo({0, 300}, VScrollController::Scroll::Animated);
    frames(6);
    tapSlot(1);
    EXPECT_EQ(totalTaps(), 0);
    const double stopped = y();
    EXPECT_GT(stopped, 0);
    h.advance(1);
    EXPECT_EQ(y(), stopped);
    EXPECT_TRUE(scroller->resting());
}

TEST_F(ScrollTest, AnAnimatedScrollPastTheEndStopsThereAndEnds) {
    scroller->scrollTo({0, 900}, VScrollController::Scroll::Animated);
    h.advance(2);
    EXPECT_EQ(y(), 600);
    EXPECT_TRUE(scroller->resting());
    h.advance(1);
    EXPECT_TRUE(idle());
}

}  // namespace
}  // namespace shell

// Smileys and nudges between the seats: where a "GetSmile" shows, the shake and the vibration of a nudge, the
// sender's panel taps, and each smiley's own end.

#include <gtest/gtest.h>

#include <cmath>

#include "SocialTable.h"

namespace socialtest {
namespace {

using social::TableSmileIcons;

// [SECTION] The receiving panel

struct PanelCase {
    // "from" is the sender's chair, "to" the panel tapped on the sender's screen, "local" the
    // chair of the viewer, and "panel" the one expected on the viewer's screen.
    int from, to, local, panel;
};

TEST(SmileTarget, TheReceivingPanelIsTheTargetChairsPanelOnEveryScreen) {
    const PanelCase cases[] = {
        // A sender at chair 1 tapping its panel 2 (chair 3), seen from each chair.
        {1, 2, 0, 3},
        {1, 2, 1, 2},
        {1, 2, 2, 1},
        {1, 2, 3, 0},
        // Its own panel: the sender's chair, panel 0 on its own screen.
        {2, 0, 2, 0},
        {2, 0, 0, 2},
        {3, 0, 1, 2},
        // Wrapping past chair 3.
        {3, 3, 0, 2},
        {0, 1, 3, 2},
        {0, 3, 0, 3},
    };
    // The target chair is (from + to) mod 4 and its panel is (chair - local) mod 4, taken as 0 to
    // 3. For 0, 1 seen from 3: chair 1, then 1 - 3 = -2, which wraps to panel 2.
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " at " + std::to_string(c.local));
        EXPECT_EQ(TableSmileIcons::targetPanel(c.from, c.to, c.local), c.panel);
    }
}

class Smileys : public ::testing::Test {
protected:
    // The list is checked on opening because the tests below need its four categories: 0 is the
    // nudge, 1 to 3 hold smileys.
    table::Table& open(int chair = 1) {
        table::Table& s = t.open(chair);
        EXPECT_EQ(t.smileys().smileList.categories.size(), 4u);
        return s;
    }
    platform::Container* panel(int p) { return t.screen->seatPanel(p); }
    // The result is false for a null object and for one already taken off the panel, whose parent
    // is then null.
    bool holds(int p, const std::shared_ptr<platform::DisplayObject>& object) {
        return object && object->parent() == panel(p);
    }
    // The resting places are read from the screen at each call, since a layout pass changes them;
    // a value kept from before a resize would be stale.
    double restingX(int p) {
        return std::array{t.screen->panel0X, t.screen->panel1X, t.screen->panel2X, t.screen->panel3X}[p];
    }
    // The reply is handed straight to the smileys, without the dispatcher that one test goes
    // through.
    void show(const gsv::GsvObject& p) { t.smileys().ActivateSmile(p); }
    // Frames of a smiley, in seconds, with a little to spare for the loop's last frame.
    static constexpr double kSmileyRun = 122.0 / 60 + 0.1;

    SocialTable t;
};

TEST_F(Smileys, ASmileyLandsOnThePanelOfItsTargetChairThroughTheDispatcher) {
    open(2);  // local chair 2
    // The arguments of smile() are the item, the sender's chair, the panel tapped there and the
    // category, in that order.
    t.screen->dispatcher().MakeParams(SocialTable::smile(3, "1", "2", 1), "GetSmile");
    t.advance(0);
    // The holders and faces are numbered by the sender's chair, not by the panel they are shown
    // on.
    auto holder = t.smileys()._loader1;
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holds(1, holder)) << "chair 1 to its panel 2 is chair 3, panel 1 at chair 2";
    EXPECT_EQ(holder->name(), "1");
    EXPECT_DOUBLE_EQ(holder->scaleX(), 3);
    ASSERT_NE(t.smileys().nudgeFace1, nullptr);
    EXPECT_TRUE(holds(1, t.smileys().nudgeFace1));
    // A higher child index is drawn later, so the face covers the animation.
    EXPECT_GT(panel(1)->getChildIndex(t.smileys().nudgeFace1.get()), panel(1)->getChildIndex(holder.get()))
        << "the face lies above the holder";
}

TEST_F(Smileys, ASmileyPlaysFromFrameOneAndGoesAtItsLastFrame) {
    open(1);
    show(SocialTable::smile(0, "3", "1", 2));
    // A copy of the pointer is kept, because the slot is cleared at the end and the holder's
    // parent still has to be checked then.
    auto holder = t.smileys()._loader3;
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->loaded()) << "loaded on the loop, not inside the call";
    t.advance(0.5);
    ASSERT_TRUE(holder->loaded());
    EXPECT_TRUE(holder->animation()->isPlaying());
    // About 30 frames fit in the half second; asking for more than 20 leaves room for the load on
    // the loop.
    EXPECT_GT(holder->animation()->currentFrame(), 20);
    t.advance(kSmileyRun);
    EXPECT_EQ(holder->parent(), nullptr);
    EXPECT_EQ(t.smileys()._loader3, nullptr);
    EXPECT_EQ(t.smileys().nudgeFace3, nullptr);
}

TEST_F(Smileys, ANudgeShakesFromRestInTwelveMovesAndVibratesOnlyForPanelZero) {
    open(1);
    const double r = restingX(2);
    // Category 0 makes it a nudge, so item 5, which no category has, is accepted. Chair 1 to its
    // panel 2 is chair 3, which is panel 2 as seen from chair 1.
    show(SocialTable::smile(5, "1", "2", 0));  // "SmileNumber" plays no part
    auto face = t.smileys().nudgeFace1;
    ASSERT_TRUE(holds(2, face));
    EXPECT_TRUE(t.harness().vibration().vibrations().empty()) << "panel 2 is not the local player";
    // The turning points of the panel's path, frame by frame, are the moves' targets.
    std::vector<double> turns;
    // A direction of 0 means that the panel has not moved yet, so the first move is not taken for
    // a turn.
    double last = r, direction = 0;
    // 72 frames of 1/60 s make 1.2 s, which is twelve moves of 0.1 s each.
    for (int frame = 0; frame < 72; ++frame) {
        t.advance(1.0 / 60);
        const double x = panel(2)->x();
        // A frame without movement keeps the earlier direction, so a short standstill is not
        // counted as a turn.
        const double d = x > last ? 1 : (x < last ? -1 : direction);
        if (direction != 0 && d != direction) turns.push_back(last);
        direction = d;
        last = x;
    }
    // Twelve moves give eleven turns: the first eleven end 5 to either side of rest, and the
    // twelfth leads back to rest, where there is nothing more to turn to.
    const std::vector<double> targets{r + 5, r - 5, r + 5, r - 5, r + 5, r - 5, r + 5, r - 5, r + 5, r - 5, r + 5};
    ASSERT_EQ(turns.size(), targets.size());
    // A turn can fall between two frames, so the sampled value may stop short of the target; hence
    // the tolerance of 2.
    for (std::size_t k = 0; k < turns.size(); ++k)
        EXPECT_NEAR(turns[k], targets[k], 2) << "move " << k << " (sampled at frames)";
    EXPECT_DOUBLE_EQ(panel(2)->x(), r) << "at rest at 1.2 s";
    EXPECT_EQ(face->parent(), nullptr) << "the face goes with the shake";

    show(SocialTable::smile(0, "3", "2", 0));  // chair 3 to its panel 2: chair 1, panel 0 here
    ASSERT_EQ(t.harness().vibration().vibrations().size(), 1u);
    EXPECT_EQ(t.harness().vibration().vibrations()[0], std::chrono::milliseconds(2000));
    t.advance(1.2);
    EXPECT_DOUBLE_EQ(panel(0)->x(), restingX(0));
}

TEST_F(Smileys, ANudgeAwayFromRestDoesNotShakeButItsFaceStillGoes) {
    open(1);
    const double r = restingX(0);
    // The shake starts only from the exact resting x, because it returns to that place; 3 beside
    // it is enough to refuse it.
    panel(0)->setX(r + 3);
    show(SocialTable::smile(0, "1", "0", 0));
    EXPECT_EQ(t.harness().vibration().vibrations().size(), 1u) << "the device still vibrates";
    auto face = t.smileys().nudgeFace1;
    t.advance(0.55);
    EXPECT_DOUBLE_EQ(panel(0)->x(), r + 3);
    // The total is now 1.25 s, just past the 1.2 s of a shake, so the face is removed after the
    // same time even when nothing shakes.
    t.advance(0.7);
    EXPECT_EQ(face->parent(), nullptr);
}

TEST_F(Smileys, ALayoutPassEndsARunningShakeAtTheNewRestingX) {
    open(1);
    show(SocialTable::smile(0, "2", "0", 0));  // panel 1 at chair 1
    // At 0.35 s the shake is in the middle of a move when the layout changes.
    t.advance(0.35);
    t.screen->resize(1080, 1920, 0.5625);
    // The old shake's 1.2 s are over by now. Had it gone on, it would have drawn the panel to the
    // resting x of the former layout.
    t.advance(1);
    EXPECT_DOUBLE_EQ(panel(1)->x(), restingX(1));
    // A nudge away from rest does not shake, so movement here also proves that the panel came to
    // stand exactly at its new rest.
    show(SocialTable::smile(0, "2", "0", 0));
    t.advance(0.1);
    EXPECT_NE(panel(1)->x(), restingX(1)) << "the next nudge shakes it again";
}

TEST_F(Smileys, TheSendersTapsStayOffUntilItsOwnSmileyHasEnded) {
    open(1);
    auto& icons = t.smileys();
    // The choice is set directly, in place of taps on the picker. ChosenSmile goes out as
    // "SmileNumber" and ChosenImage as "catgr", the category.
    icons.tempto = "2";
    icons.ChosenSmile = 1;
    icons.ChosenImage = 3;
    icons.SendSmile();
    ASSERT_EQ(t.sentSmiles().size(), 1u);
    const gsv::GsvObject sent = t.sentSmiles()[0];
    EXPECT_EQ(sent.getInt("SmileNumber"), 1);
    EXPECT_EQ(sent.getText("SmileFrom"), "1");
    EXPECT_EQ(sent.getText("SmileTo"), "2");
    EXPECT_EQ(sent.getInt("catgr"), 3);
    EXPECT_FALSE(icons.panelTapsOn());
    t.screen->PanelClicked(1);
    EXPECT_FALSE(t.screen->container_nudges->visible()) << "the seat pictures take no taps meanwhile";

    show(SocialTable::smile(0, "0", "1", 1));  // another chair's smiley, sent just before
    t.advance(1);
    show(SocialTable::smile(1, "1", "2", 3));  // the echo
    // About 2.13 s after the first smiley and 1.13 s after the echo: chair 0's animation is over
    // while the own one is still playing.
    t.advance(kSmileyRun - 1);
    EXPECT_EQ(t.smileys()._loader0, nullptr) << "the other chair's smiley has ended";
    EXPECT_FALSE(icons.panelTapsOn()) << "not by another chair's end";
    // The own smiley ends in this step. Only about 3.6 s have passed since sending, so its end
    // brings the taps back and not the 5 s limit for a lost echo.
    t.advance(1.5);
    EXPECT_TRUE(icons.panelTapsOn());
    EXPECT_FALSE(t.smileys()._loader1);

    // Category 0 is a nudge, which has no animation whose end would have to be awaited.
    icons.ChosenSmile = 0;
    icons.ChosenImage = 0;
    icons.SendSmile();
    EXPECT_TRUE(icons.panelTapsOn()) << "a nudge leaves them on";
}

TEST_F(Smileys, TwoChairsSmileysOnOnePanelEachEndTheirOwn) {
    open(0);
    show(SocialTable::smile(0, "1", "1", 1));  // chair 2, panel 2
    auto first = t.smileys()._loader1;
    t.advance(1);
    // Chair 3 to its panel 3 is 6 mod 4 = chair 2, the same target as chair 1 to its panel 1, so
    // both smileys share panel 2 here.
    show(SocialTable::smile(2, "3", "3", 2));  // chair 2 as well
    auto second = t.smileys()._loader3;
    auto secondFace = t.smileys().nudgeFace3;
    ASSERT_TRUE(holds(2, first));
    ASSERT_TRUE(holds(2, second));
    // The first smiley has run about 2.13 s and is over; the second has run 1.13 s and must keep
    // both its holder and its face.
    t.advance(kSmileyRun - 1);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_TRUE(holds(2, second));
    EXPECT_TRUE(holds(2, secondFace));
    t.advance(1);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(secondFace->parent(), nullptr);
}

TEST_F(Smileys, ALaterSmileyOfOneChairIsNotCutShortByTheEarliersEnd) {
    open(0);
    show(SocialTable::smile(0, "2", "0", 1));
    auto earlier = t.smileys()._loader2;
    t.advance(1.5);
    show(SocialTable::smile(1, "2", "0", 1));
    auto later = t.smileys()._loader2;
    // At 2.5 s the earlier smiley is over and the later one is 1 s into its run. Both belong to
    // chair 2, so the earlier one's end may clear the slot only if the slot still holds its own
    // holder.
    t.advance(1);
    EXPECT_EQ(earlier->parent(), nullptr);
    EXPECT_TRUE(holds(2, later));
    EXPECT_EQ(t.smileys()._loader2, later) << "the slot keeps the chair's newest";
}

TEST_F(Smileys, AFailedLoadAndALostEchoBringTheTapsBack) {
    open(1);
    auto& icons = t.smileys();
    // A list that names an animation the app does not have.
    icons.smileList.categories.push_back({true, "none.png", {std::string("none.png")}});
    icons.tempto = "0";
    icons.ChosenSmile = 0;
    // The category just added is number 4, after 0 to 3. Its item is in the list, so the reply is
    // accepted and the failure comes only when the animation is loaded.
    icons.ChosenImage = 4;
    icons.SendSmile();
    ASSERT_FALSE(icons.panelTapsOn());
    platform::TraceCapture traces;
    show(SocialTable::smile(0, "1", "0", 4));
    t.advance(0.1);
    EXPECT_TRUE(icons.panelTapsOn()) << "a failed load ends the smiley";
    EXPECT_EQ(icons._loader1, nullptr);
    EXPECT_EQ(panel(0)->getChildByName("faceImg"), nullptr);

    // The second send goes to category 1, but its echo never arrives. The taps are still off at
    // 4.9 s and back at 5.1 s.
    icons.ChosenImage = 1;
    icons.SendSmile();
    t.advance(4.9);
    EXPECT_FALSE(icons.panelTapsOn());
    t.advance(0.2);
    EXPECT_TRUE(icons.panelTapsOn()) << "no echo within 5 s";
}

TEST_F(Smileys, AnAnimationThatHasNotEndedASecondAfterItsLengthIsEnded) {
    open(1);
    show(SocialTable::smile(2, "1", "0", 1));  // the own smiley on panel 0
    t.advance(0.1);
    auto holder = t.smileys()._loader1;
    // The holder is checked for null before loaded() is called, and the animation needs to be
    // loaded before it can be stopped.
    ASSERT_TRUE(holder && holder->loaded());
    // Its frames stand still, as an animation's that never reaches its last frame.
    holder->animation()->stop();
    // With the first 0.1 s the time is length + 0.8, still inside the extra second; the next 0.3 s
    // bring it to length + 1.1, past the limit.
    t.advance(holder->length() + 0.7);
    EXPECT_EQ(t.smileys()._loader1, holder);
    t.advance(0.3);
    EXPECT_EQ(t.smileys()._loader1, nullptr);
    EXPECT_EQ(holder->parent(), nullptr);
    EXPECT_TRUE(t.smileys().panelTapsOn());
}

TEST_F(Smileys, BadRepliesShowNothingAndLeaveTheTaps) {
    open(1);
    auto& icons = t.smileys();
    auto mistyped = SocialTable::smile(0, "1", "2", 1);
    // The category is replaced by the text "1": the right number in the wrong type must be refused
    // as well.
    mistyped.putText("catgr", "1");
    gsv::GsvObject missing;
    // "SmileTo" is left out, so there is no panel to aim at.
    missing.putInt("SmileNumber", 0).putText("SmileFrom", "1").putInt("catgr", 1);
    const gsv::GsvObject replies[] = {
        missing,
        mistyped,
        SocialTable::smile(0, "4", "2", 1),
        SocialTable::smile(0, "1", "x", 1),
        SocialTable::smile(0, "-1", "2", 1),
        SocialTable::smile(0, "12", "2", 1),
        SocialTable::smile(5, "1", "2", 1),  // no item 5
        SocialTable::smile(0, "1", "2", 9),  // no category 9
        SocialTable::smile(-1, "1", "2", 2),
    };
    // The child counts are taken beforehand, so a holder or a face added by any of the replies
    // would show as a difference.
    std::vector<int> before;
    for (int p = 0; p < 4; ++p) before.push_back(panel(p)->numChildren());
    for (const auto& reply : replies) {
        // Each reply has its own capture, so a trace left by one cannot stand in for the next.
        platform::TraceCapture traces;
        show(reply);
        EXPECT_FALSE(traces.lines().empty()) << "each is traced";
    }
    // A second on the loop gives anything wrongly started the time to appear before the counts are
    // compared.
    t.advance(1);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(panel(p)->numChildren(), before[p]);
    EXPECT_TRUE(icons.panelTapsOn());
    EXPECT_TRUE(t.harness().vibration().vibrations().empty());
}

TEST_F(Smileys, TheFaceShowsTheSendersPictureFromItsSeatVariable) {
    open(1);
    show(SocialTable::smile(0, "2", "0", 0));
    auto face = t.smileys().nudgeFace2;
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->getChildByName("imgMc"), nullptr);
    // The requests are looked at twice, right after the call and after one run of the loop, so the
    // picture may be asked for at either moment.
    const auto requests = t.harness().http().requests();
    bool asked = false;
    for (const auto& r : requests) asked = asked || r.request.url == "http://127.0.0.1:8080/p/3.png";
    t.advance(0);
    for (const auto& r : t.harness().http().requests())
        asked = asked || r.request.url == "http://127.0.0.1:8080/p/3.png";
    EXPECT_TRUE(asked) << "the part before the last & of \"3i\"";
}

}  // namespace
}  // namespace socialtest

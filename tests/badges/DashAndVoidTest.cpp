// The Dash seats' zero badges and calls, and the void-suit markers of both games.

#include <gtest/gtest.h>

#include "BadgeFixture.h"
#include "badges/SeatBadge.h"
#include "cards/core/Card.h"
#include "cards/visual/VisualCard.h"
#include "platform/core/Trace.h"

namespace {

using badges_test::BadgeBench;
using Looks = std::vector<std::string>;
using Flags = std::vector<bool>;

constexpr const char* kHidden = "hidden";
// In this text form, parts in parentheses are hidden but keep their frame. The mark is hidden here
// because the test below draws a call badge on each panel before the zero badge.
constexpr const char* kZero = "#zero word=call (mark=nocall)";

// Answers and calls are listed by player, looks by panel. A player's chair is the player number
// less one, and its panel is (chair - mine) modulo 4. With mine 3, players 2 and 4 sit in chairs 1
// and 3, which land on panels 2 and 0. With mine 6, chair 0 lands on panel 2.
TEST(DashBadgeTest, EveryDashSeatGetsItsZeroBadgeAndACallOfZero) {
    struct Case {
        std::array<std::string, 4> answers;
        int mine;
        std::vector<int> calls;
        Looks looks;
    };
    // Just the exact text "true" counts as a Dash, so "TRUE", "yes" and "1" change nothing. The
    // last row has no own chair: the call of zero is still stored, but no panel shows a badge.
    const Case cases[] = {
        {{"true", "false", "empty", "false"}, 0, {0, 7, 7, 7}, {kZero, kHidden, kHidden, kHidden}},
        {{"false", "true", "empty", "true"}, 0, {7, 0, 7, 0}, {kHidden, kZero, kHidden, kZero}},
        {{"false", "true", "empty", "true"}, 3, {7, 0, 7, 0}, {kZero, kHidden, kZero, kHidden}},
        {{"true", "empty", "empty", "empty"}, 6, {0, 7, 7, 7}, {kHidden, kHidden, kZero, kHidden}},
        {{"true", "true", "true", "true"}, 1, {0, 0, 0, 0}, {kZero, kZero, kZero, kZero}},
        {{"TRUE", "yes", "", "1"}, 0, {7, 7, 7, 7}, {kHidden, kHidden, kHidden, kHidden}},
        {{"true", "false", "false", "false"}, -1, {0, 7, 7, 7}, {kHidden, kHidden, kHidden, kHidden}},
    };
    for (const auto& c : cases) {
        BadgeBench t;
        t.gsv.myChair = c.mine;
        for (int player = 1; player <= 4; ++player) {
            // Seven is a starting value that no Dash writes, so a seat that was left alone can be
            // told from one set to 0.
            t.gsv.finalCallOf(player) = 7;
            badges::SeatBadge(t.panels, player - 1).drawCall(7, badges::WithRing::Hidden);
            // Hiding comes after the call drawing: the badge starts out of sight, yet its mark is
            // already hidden inside it, which is what kZero expects once the badge shows again.
            badges::SeatBadge(t.panels, player - 1).hide();
        }
        t.gsv._UserData->DashArray = c.answers;
        t.badges._DASH.GetDashIcons();
        EXPECT_EQ((std::vector<int>{t.gsv.player1_final_call, t.gsv.player2_final_call, t.gsv.player3_final_call,
                                    t.gsv.player4_final_call}),
                  c.calls)
            << "chair " << c.mine << ", first answer " << c.answers[0];
        EXPECT_EQ(t.panels.looks(), c.looks) << "chair " << c.mine << ", first answer " << c.answers[0];
        EXPECT_EQ(
            (std::array<std::string, 4>{t.gsv.player1Dash, t.gsv.player2Dash, t.gsv.player3Dash, t.gsv.player4Dash}),
            c.answers)
            << "every answer is copied as it stands";
    }
}

TEST(DashBadgeTest, TheZeroBadgeKeepsWhetherTheMarkShows) {
    BadgeBench t;
    t.gsv._UserData->DashArray[2] = "true";
    // The bid badge has to be drawn before the Dash one. It leaves the mark visible, and the zero
    // badge then moves the mark to "nocall" without touching its visibility, hence no parentheses
    // in the expected look.
    t.bid(3, 5, 1);
    t.badges._BID.update_bidP3_icons();
    t.badges._DASH.GetDashIcons();
    EXPECT_EQ(t.panels.look(2), "mark=nocall #zero word=call");
}

// [SECTION] Void suits

using velmora::core::Card;

// Values run upward from 2 in list order, so thirteen suits give the values 2 to 14 and a test
// chooses nothing but the suits.
std::vector<connection::CardView> hand(std::initializer_list<int> suits) {
    std::vector<connection::CardView> cards;
    int value = 2;
    for (int suit : suits) cards.push_back(std::make_shared<velmora::visual::VisualCard>(Card{value++, suit}));
    return cards;
}

TEST(VoidMarkTest, OfflineAHandThatLacksAnySuitShowsTheMarker) {
    BadgeBench t;
    t.gsv.IsOffline = true;
    t.gsv.array_kroot_player_1 = hand({0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0});
    t.gsv.array_kroot_player_2 = hand({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2});  // no Spades
    t.gsv.array_kroot_player_3 = hand({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1});  // two suits missing
    t.gsv.array_kroot_player_4 = hand({1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1});  // no Clubs
    t.badges._Avoid.CheckAvoid();
    EXPECT_EQ(t.panels.avoids(), (Flags{false, true, true, true}));
    // The entry is the address of the player's own hand, not a copy, so it stays good when a new
    // vector is assigned to that hand below.
    EXPECT_EQ(t.badges._Avoid.ArrayKrootAll[1], &t.gsv.array_kroot_player_2);

    // The next deal sets every marker anew.
    t.gsv.array_kroot_player_2 = hand({0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0});
    // Player 1 now lacks suit 3 while player 2 has all four, so one marker must turn on and
    // another must turn off in the same call.
    t.gsv.array_kroot_player_1 = hand({0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0});
    t.badges._Avoid.CheckAvoid();
    EXPECT_EQ(t.panels.avoids(), (Flags{true, false, true, true}));
}

// The same rotation as for the Dash badges applies: with mine 2, chairs 1 and 2 land on panels 3
// and 0. Chairs 5 and 7 wrap round to the results of 1 and 3.
TEST(VoidMarkTest, OnlineTheServersFlagsAreShownByTheSeatRule) {
    struct Case {
        int mine;
        Flags shown;
    };
    // Chair 1 and chair 2 are void.
    const Case cases[] = {
        {0, {false, true, true, false}}, {1, {true, true, false, false}}, {2, {true, false, false, true}},
        {3, {false, false, true, true}}, {5, {true, true, false, false}}, {7, {false, false, true, true}},
    };
    for (const auto& c : cases) {
        BadgeBench t;
        t.gsv.myChair = c.mine;
        t.gsv._UserData->AvoidArray = {false, true, true, false};
        t.badges._Avoid.GetAvoids();
        EXPECT_EQ(t.panels.avoids(), c.shown) << "chair " << c.mine;
        // These fields count from 1 and do not rotate: entries 1 and 2 of AvoidArray end up in
        // Chair2Avoid and Chair3Avoid whatever the own chair is.
        EXPECT_TRUE(t.badges._Avoid.Chair2Avoid && t.badges._Avoid.Chair3Avoid);
        EXPECT_FALSE(t.badges._Avoid.Chair1Avoid || t.badges._Avoid.Chair4Avoid);
    }
}

TEST(VoidMarkTest, OnlineNoCardsAreCountedAndNoSeatLeavesTheMarkersAlone) {
    BadgeBench t;
    // Counting this one-suit hand would mark the seat as void; the marker must stay off because
    // the server's flag for it is false.
    t.gsv.array_kroot_player_1 = hand({0, 0, 0});
    t.gsv._UserData->AvoidArray = {false, false, false, true};
    t.badges._Avoid.GetAvoids();
    EXPECT_EQ(t.panels.avoids(), (Flags{false, false, false, true}));
    // Without an own chair no panel can be worked out, so the markers keep the previous result
    // even though every flag is now true.
    t.gsv.myChair = -1;
    t.gsv._UserData->AvoidArray = {true, true, true, true};
    t.badges._Avoid.GetAvoids();
    EXPECT_EQ(t.panels.avoids(), (Flags{false, false, false, true}));
}

TEST(VoidMarkTest, APanelWithoutAMarkerIsTraced) {
    BadgeBench t;
    auto* seat = t.panels.seatPanel(1);
    seat->removeChild(seat->find("avoidIcon"));
    t.gsv._UserData->AvoidArray = {true, true, true, true};
    platform::TraceCapture traces;
    t.badges._Avoid.GetAvoids();
    // Panel 3 still gets its marker, so the gap on panel 1 does not stop the rest from being
    // updated.
    EXPECT_EQ(t.panels.avoidShown(3), true);
    EXPECT_TRUE(traces.contains("panel 1 has no avoidIcon"));
}

}  // namespace

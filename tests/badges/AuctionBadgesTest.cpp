// The auction's badges drawn from the shared state: each player's bid badge on the panel the seat rule gives, and
// the pass badges of every player who passed without a Dash call.

#include <gtest/gtest.h>

#include "BadgeFixture.h"
#include "badges/SeatBadge.h"

namespace {

using badges_test::BadgeBench;
using Looks = std::vector<std::string>;

// What the panels' look() gives for a panel whose whole badge is invisible.
constexpr const char* kHidden = "hidden";

// The table follows (player - 1 - chair) mod 4, so seated viewers find their own badge on panel 0.
// For example, chair 5 and player 3 give -3 mod 4, which is panel 1.
TEST(BidBadgeTest, ABidLandsOnThePanelThatShowsTheBidderToTheViewer) {
    // Rows: the local chair (4 to 7 watch chair - 4); columns: players 1 to 4; cells: the panel.
    constexpr int kPanel[8][4] = {{0, 1, 2, 3}, {3, 0, 1, 2}, {2, 3, 0, 1}, {1, 2, 3, 0},
                                  {0, 1, 2, 3}, {3, 0, 1, 2}, {2, 3, 0, 1}, {1, 2, 3, 0}};
    for (int mine = 0; mine < 8; ++mine) {
        for (int player = 1; player <= 4; ++player) {
            BadgeBench t;
            t.gsv.myChair = mine;
            t.bid(player, 8, 1);
            t.badges._BID.update_bid_icon(player);
            Looks expected(4, kHidden);
            // Parentheses hold the parts that are hidden: a bid sets the word to the suit as well
            // but shows only the mark and the number.
            expected[static_cast<std::size_t>(kPanel[mine][player - 1])] = "mark=diamonds #8 (word=diamonds)";
            EXPECT_EQ(t.panels.looks(), expected) << "local chair " << mine << ", player " << player;
        }
    }
}

TEST(BidBadgeTest, NothingIsDrawnWithoutABidOrWithoutASeatToSeeFrom) {
    // A bid of -1 stands for no bid, and chairs -1 and 8 lie just outside the valid 0 to 7.
    for (const auto& [mine, bid] : {std::pair{0, -1}, std::pair{-1, 7}, std::pair{8, 7}}) {
        BadgeBench t;
        // Panel 2 starts with a pass badge, so the check can tell a panel left alone from one that
        // was hidden or redrawn. From chair 0 it is also the panel where player 3's bid would
        // land.
        badges::SeatBadge(t.panels, 2).drawPass();
        t.gsv.myChair = mine;
        t.bid(3, bid, 2);
        t.badges._BID.update_bidP3_icons();
        t.badges._PASS.update_pass_icon();
        EXPECT_EQ(t.panels.looks(), (Looks{kHidden, kHidden, "mark=nocall #pass word=pass", kHidden}))
            << "local chair " << mine << ", bid " << bid << ": the panel keeps what it showed";
    }
}

TEST(BidBadgeTest, TheFourOperationsEachDrawTheirOwnPlayer) {
    BadgeBench t;
    // Seen from chair 2 the panels are turned by two, so panels 0 to 3 show players 3, 4, 1 and 2.
    // Suits 0 to 3 read clubs, diamonds, hearts and spades.
    t.gsv.myChair = 2;
    t.bid(1, 4, 0);
    t.bid(2, 5, 1);
    t.bid(3, 6, 2);
    t.bid(4, 7, 3);
    t.badges._BID.update_bidP1_icons();
    t.badges._BID.update_bidP2_icons();
    t.badges._BID.update_bidP3_icons();
    t.badges._BID.update_bidP4_icons();
    EXPECT_EQ(t.panels.looks(), (Looks{"mark=hearts #6 (word=hearts)", "mark=spades #7 (word=spades)",
                                       "mark=clubs #4 (word=clubs)", "mark=diamonds #5 (word=diamonds)"}));
}

TEST(BidBadgeTest, TheFirstBidAfterACallBadgeShowsTheSuitMarkAgain) {
    BadgeBench t;
    t.gsv.finalCallOf(2) = 3;
    t.badges._CALL.update_player2_call_icon();
    // The call badge hides both mark and word. This has to hold first, or the last check could
    // pass without the mark ever having been hidden.
    ASSERT_EQ(t.panels.look(1), "#3 (mark=clubs word=clubs)");
    t.newRound();
    t.bid(2, 5, 3);
    t.badges._BID.update_bidP2_icons();
    EXPECT_EQ(t.panels.look(1), "mark=spades #5 (word=spades)");
}

TEST(BidBadgeTest, ALaterBidRedrawsTheBadgeInPlace) {
    BadgeBench t;
    t.bid(4, 5, 0);
    t.badges._BID.update_bidP4_icons();
    t.bid(4, 7, 4);
    t.badges._BID.update_bidP4_icons();
    EXPECT_EQ(t.panels.look(3), "mark=sans #7 (word=sans)");
}

TEST(PassBadgeTest, EveryPassedPlayerWithoutADashShowsThePassBadge) {
    struct Case {
        const char* dash2;  // player 2's Dash answer
        Looks looks;
    };
    const Case cases[] = {
        {"true", {kHidden, "#zero word=call (mark=nocall)", kHidden, "mark=nocall #pass word=pass"}},
        {"false", {kHidden, "mark=nocall #pass word=pass", kHidden, "mark=nocall #pass word=pass"}},
        {"empty", {kHidden, "mark=nocall #pass word=pass", kHidden, "mark=nocall #pass word=pass"}},
    };
    for (const auto& c : cases) {
        BadgeBench t;
        // A call badge drawn and then hidden leaves its mark and word invisible underneath, so the
        // pass badge has to turn both on again. The Dash badge does not touch the mark, which is
        // why the "true" case still lists it as hidden.
        t.gsv.finalCallOf(2) = 3;
        t.badges._CALL.update_player2_call_icon();
        badges::SeatBadge(t.panels, 1).hide();
        // Only "true" keeps the pass badge away; "false" and "empty" both count as no Dash.
        t.gsv._UserData->DashArray[1] = c.dash2;
        t.badges._DASH.GetDashIcons();
        t.gsv.player2Call = "pass";
        t.gsv.player4Call = "pass";
        t.badges._PASS.update_pass_icon();
        EXPECT_EQ(t.panels.looks(), c.looks) << "Dash answer " << c.dash2;
        t.badges._PASS.update_pass_icon();
        EXPECT_EQ(t.panels.looks(), c.looks) << "Dash answer " << c.dash2 << ": a second call changes nothing";
    }
}

TEST(PassBadgeTest, APassCoversTheBidBeforeIt) {
    BadgeBench t;
    t.bid(3, 6, 2);
    t.badges._BID.update_bidP3_icons();
    t.gsv.player3Call = "pass";
    t.badges._PASS.update_pass_icon();
    EXPECT_EQ(t.panels.look(2), "mark=nocall #pass word=pass");
}

TEST(PassBadgeTest, OfflineAComputerPlayersBidAndPassLandOnPanelNMinusOne) {
    BadgeBench t;
    t.gsv.IsOffline = true;
    t.bid(3, 5, 1);
    t.badges._BID.update_bidP3_icons();
    EXPECT_EQ(t.panels.look(2), "mark=diamonds #5 (word=diamonds)");
    t.gsv.player3Call = "pass";
    t.badges._PASS.update_pass_icon();
    EXPECT_EQ(t.panels.looks(), (Looks{kHidden, kHidden, "mark=nocall #pass word=pass", kHidden}));
}

TEST(PassBadgeTest, RejoiningAnAuctionRedrawsBidsThenPassesThenDashes) {
    // Player 1 bid and passed later, player 2 bids on, player 3 made the Dash call (and counts as passed),
    // player 4 has not spoken.
    BadgeBench t;
    t.gsv.myChair = 1;
    t.bid(1, 5, 0);
    t.gsv.player1Call = "pass";
    t.bid(2, 6, 3);
    t.gsv.player3Call = "pass";
    t.gsv._UserData->DashArray[2] = "true";
    // The order matters for player 1, whose pass must end up on top of the bid drawn here. From
    // chair 1 players 1 to 4 sit on panels 3, 0, 1 and 2. Player 3's pass is skipped because of
    // the Dash, whose mark is visible here since no call badge hid it before.
    for (int player = 1; player <= 4; ++player) t.badges._BID.update_bid_icon(player);
    t.badges._PASS.update_pass_icon();
    t.badges._DASH.GetDashIcons();
    EXPECT_EQ(t.panels.looks(), (Looks{"mark=spades #6 (word=spades)", "mark=nocall #zero word=call", kHidden,
                                       "mark=nocall #pass word=pass"}));
}

}  // namespace

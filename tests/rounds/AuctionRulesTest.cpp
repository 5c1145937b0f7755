// The pure rules the bid panel and the hand apply: bid validity, who may pass, the final bid, the numbers each use
// of the panel offers with the last caller's forbidden number, the last caller's preset, and follow suit.

#include "offline/AuctionRules.h"

#include <gtest/gtest.h>

#include <vector>

#include "offline/FollowSuit.h"
#include "offline/WithRule.h"

namespace {

using offline::Bid;
using offline::PanelUse;

struct BidCase {
    Bid selection;
    Bid minimum;
    bool valid;
};

TEST(AuctionRulesTest, BidReachesTheMinimumByNumberThenSuit) {
    const std::vector<BidCase> cases = {
        {{5, 2}, {5, 2}, true},                             // equal to the minimum
        {{5, 3}, {5, 2}, true},                             // same number, higher suit
        {{5, 4}, {5, 2}, true},                             // Sans is the highest suit
        {{6, 0}, {5, 2}, true},                             // a higher number with the lowest suit
        {{5, 1}, {5, 2}, false},                            // same number, lower suit
        {{4, 4}, {5, 2}, false},                            // a lower number whatever the suit
        {{4, 0}, {4, 0}, true},                             // 4 Clubs over 4 Clubs
        {{13, 4}, {13, 4}, true},                           // only 13 Sans reaches 13 Sans
        {{13, 3}, {13, 4}, false}, {{4, 0}, {0, 0}, true},  // a minimum below 4
    };
    for (const auto& c : cases) {
        EXPECT_EQ(offline::CheckTrueBid(c.selection, c.minimum), c.valid)
            << c.selection.tricks << "/" << c.selection.trump << " over " << c.minimum.tricks << "/" << c.minimum.trump;
    }
}

TEST(AuctionRulesTest, FinalBidIsAtLeastTheWinningBidAndAnExistingBid) {
    const Bid winning{5, 2};
    const std::vector<BidCase> cases = {
        {{5, 2}, winning, true},  {{5, 3}, winning, true},  {{5, 4}, winning, true},  {{6, 0}, winning, true},
        {{5, 0}, winning, false}, {{5, 1}, winning, false}, {{4, 4}, winning, false}, {{14, 0}, winning, false},
        {{6, 5}, winning, false},  // suit 5 is "none", not a suit one may name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(offline::finalBidAllowed(c.selection, c.minimum), c.valid)
            << c.selection.tricks << "/" << c.selection.trump;
    }
}

TEST(AuctionRulesTest, TheBidWinnerCannotPassAndEveryoneElseMay) {
    struct Case {
        int seat, bidWinner;
        bool mayPass;
    };
    const std::vector<Case> cases = {
        {1, 5, true},   // no winner yet (5 after the per-round reset)
        {1, 0, true},   // no winner before the first reset
        {3, 3, false},  // the winner fixes the final bid instead
        {2, 3, true},  {4, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offline::mayPass(c.seat, c.bidWinner), c.mayPass) << "seat " << c.seat << " winner " << c.bidWinner;
}

// The numbers each use of the panel offers, as a string of 14 marks: '+' offered, '.' not.
std::string offered(PanelUse use, int bound, int forbidden = offline::kNothingForbidden) {
    std::string marks;
    for (int n = 0; n <= 13; ++n) marks += offline::numberOffered(use, n, bound, forbidden) ? '+' : '.';
    return marks;
}

TEST(AuctionRulesTest, NumbersOfferedByEachUseOfThePanel) {
    EXPECT_EQ(offered(PanelUse::Auction, 0), "....++++++++++") << "no bid below 4";
    EXPECT_EQ(offered(PanelUse::FinalBid, 5), ".....+++++++++") << "winning bid 5";
    EXPECT_EQ(offered(PanelUse::FinalBid, 13), ".............+");
    EXPECT_EQ(offered(PanelUse::Call, 7), "++++++++......") << "final bid 7, not the last caller";
    EXPECT_FALSE(offline::numberOffered(PanelUse::Call, -1, 7));
    EXPECT_FALSE(offline::numberOffered(PanelUse::Auction, 14, 0));
}

TEST(AuctionRulesTest, LastCallerMayNotBringTheCallsToThirteen) {
    struct Case {
        offline::SeatValues calls;  // seat 4 is the last caller; its own entry is not counted
        int finalBid;
        int forbidden;
        const char* marks;
        int preset;
    };
    const std::vector<Case> cases = {
        {{7, 3, 2, -1}, 7, 1, "+.++++++......", 0},   // 1 dimmed, selection on 0
        {{8, 3, 2, -1}, 8, 0, ".++++++++.....", 1},   // 0 dimmed, selection on 1
        {{9, 4, 2, -1}, 9, -2, "++++++++++....", 0},  // 15 already: nothing forbidden
        {{4, 0, 0, -1}, 4, 9, "+++++.........", 0},   // 9 lies above the final bid, dimmed anyway
        {{6, 0, 0, 3}, 6, 7, "+++++++.......", 0},    // the caller's own stale entry does not count
    };
    for (const auto& c : cases) {
        const int f = offline::forbiddenCall(c.calls, 4);
        EXPECT_EQ(f, c.forbidden);
        EXPECT_EQ(offered(PanelUse::Call, c.finalBid, f), c.marks) << "F = " << f;
        EXPECT_EQ(offline::presetCall(f), c.preset) << "F = " << f;
        EXPECT_TRUE(offline::numberOffered(PanelUse::Call, offline::presetCall(f), c.finalBid, f))
            << "the preset is always a number the caller may call";
    }
    EXPECT_EQ(offline::presetCall(offline::kNothingForbidden), 0) << "every caller but the last opens on 0";
}

TEST(AuctionRulesTest, AuctionOpensOnTheMinimumOrFourClubs) {
    EXPECT_EQ(offline::openingSelection({0, 0}), (Bid{4, 0}));
    EXPECT_EQ(offline::openingSelection({3, 4}), (Bid{4, 0})) << "a minimum below 4 opens on 4 Clubs";
    EXPECT_EQ(offline::openingSelection({6, 3}), (Bid{6, 3}));
}

TEST(AuctionRulesTest, FollowSuit) {
    struct Case {
        std::optional<int> cardSuit;
        bool voidInLed;
        int led;
        bool legal;
    };
    const std::vector<Case> cases = {
        {2, false, 2, true},              // follows the Hearts lead
        {3, false, 2, false},             // holds Hearts, may not trump with Spades
        {0, false, 2, false},             // nor throw a Club
        {3, true, 2, true},               // void: a trump is fine
        {0, true, 2, true},               // void: anything is fine
        {std::nullopt, false, 2, false},  // no card, while holding the suit led
        {std::nullopt, true, 2, true},    // no card, void
    };
    for (const auto& c : cases)
        EXPECT_EQ(offline::followsSuit(c.cardSuit, c.voidInLed, c.led), c.legal)
            << "card suit " << c.cardSuit.value_or(-1) << " void " << c.voidInLed;
}

}  // namespace

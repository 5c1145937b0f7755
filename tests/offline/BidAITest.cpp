/*
 * Checks how a hand is turned into an auction move. A BidAI is built from thirteen cards and the
 * previous bid; it rates the suits, picks the preferred one, counts the tricks the hand is worth
 * and settles on a bid or a pass. The offline and online functions then take that finished
 * decision and may turn a bid into a pass, using a counter that the caller owns and that they
 * raise for counted bids. The last test covers the comparison of a bid with a minimum.
 */
#include "offline/BidAI.h"

#include <gtest/gtest.h>

#include <vector>

#include "StrategyCards.h"

using offline::AuctionState;
using offline::Bid;
using offline::BidAI;
using offline::BidMove;
using strategy_test::hand;

namespace {

// The numbers are also the ranking: at the same number of tricks a higher value beats a lower one,
// with SANS on top. NONE stands for an auction without a bid.
constexpr int C = 0, D = 1, H = 2, S = 3, SANS = 4, NONE = 5;

TEST(BidAITest, SuitStrengthAndWorth) {
    const BidAI ai(hand("C:A23 D:K23 H:Q2 S:JT987"), C, 4);
    const auto& power = ai.power();
    // The list is sorted from weakest to strongest, so the preferred suit is the last entry. The
    // sums add the card ranks with the Ace as 14: Spades give 11+10+9+8+7 = 45, and Clubs 14+2+3 =
    // 19.
    const int suits[] = {H, D, C, S};
    const int sums[] = {14, 18, 19, 45};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(power[i].suit, suits[i]);
        EXPECT_EQ(power[i].value, sums[i]);
    }
    // Spades hold one honour, the Jack, and four middle cards, the 10, 9, 8 and 7.
    EXPECT_EQ(power[3].HTricks, 1);
    EXPECT_EQ(power[3].MTricks, 4);
    EXPECT_EQ(ai.callTrump(), S);
    // The Ace, King, Queen and Jack, and half of the four Spades from 7 to 10.
    EXPECT_EQ(ai.maxTricks(), 6);
}

// Each row makes the sums equal and lets one later rule decide: 10+8+6 and 12+9+3 are both 24, and
// the Queen gives Diamonds the honour that Clubs lack.
TEST(BidAITest, EqualSumsGoToMoreHonoursThenMiddleCardsThenLength) {
    const struct {
        const char* name;
        const char* hand;
        int preferred;
    } cases[] = {
        {"sums 24: Diamonds has the card above 10", "C:T86 D:Q93 H:2 S:3", D},
        {"sums 22, one honour each: Clubs has the 7 to 10", "C:K9 D:Q64 H:2 S:3", C},
        {"sums 12, nothing else apart: Hearts has more cards", "C:T2 D:3 H:732 S:5", H},
        {"a full tie goes to the higher suit", "C:AKQJ D:AKQJ H:AKQJ S:A", H},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BidAI(hand(c.hand), C, 4).callTrump(), c.preferred);
    }
}

TEST(BidAITest, EachBranchOfTheDecision) {
    // The previous bid is the one to beat. The worth is the highest number the hand may reach,
    // while the bid is the lowest one that beats the previous bid.
    struct Case {
        const char* name;
        const char* hand;
        int prevTrump;
        int prevTricks;
        int preferred;
        int worth;
        BidMove decision;
        Bid bid;  // read only for a bid
    };
    // The digit in each name is the hand's worth: here four honours, plus one for the pair of 10
    // and 9, make 5. An odd middle card is lost, so three of them also add only one.
    const char* clubs5 = "C:AKQJT9 D:2345 H:234";
    const char* clubs4 = "C:AKQJ2 D:2345 H:2345";
    const char* hearts4 = "H:AKQJ2 D:2345 C:2345";
    const char* spades5 = "S:AKQJT9 D:2345 H:234";
    const char* spades4 = "S:AKQT98 C:2345 D:234";  // three honours, three middle cards
    const char* spades6 = "C:A23 D:K23 H:Q2 S:JT987";
    const char* spades7 = "S:AKQJT987 C:A2 D:2 H:23";
    const char* diamonds8 = "D:AKQJT987 C:AK H:23 S:2";
    const char* diamonds7 = "D:AKQJT987 C:A2 H:23 S:2";
    const char* weak3 = "C:AKQ2 D:2345 H:2345 S:6";
    const char* all13 = "C:AKQJ D:AKQJ H:AKQJ S:A";
    // A higher suit may match the previous number, while the same or a lower suit needs one trick
    // more. The hand passes when that number exceeds its worth or 13, or when the worth is below
    // 4.
    const Case cases[] = {
        {"first bid over 4 Clubs, preferring Clubs: worth 5 raises to 5", clubs5, C, 4, C, 5, BidMove::Bid, {5, C}},
        {"first bid over 4 Clubs, preferring Clubs: worth 4 passes", clubs4, C, 4, C, 4, BidMove::Pass, {}},
        {"first bid over 4 Clubs, preferring Hearts: 4 Hearts", hearts4, C, 4, H, 4, BidMove::Bid, {4, H}},
        {"no bid yet: opens with 4", clubs4, NONE, 0, C, 4, BidMove::Bid, {4, C}},
        {"over 7 Hearts, a higher suit at the same number", spades7, H, 7, S, 7, BidMove::Bid, {7, S}},
        {"over 7 Hearts, a lower suit worth 8 raises", diamonds8, H, 7, D, 8, BidMove::Bid, {8, D}},
        {"over 7 Hearts, a lower suit worth 7 passes", diamonds7, H, 7, D, 7, BidMove::Pass, {}},
        {"over 5 Sans only a raise: worth 6", spades6, SANS, 5, S, 6, BidMove::Bid, {6, S}},
        {"over 6 Sans worth 6: pass", spades6, SANS, 6, S, 6, BidMove::Pass, {}},
        {"a previous number above the worth passes, whatever the suit", spades5, C, 6, S, 5, BidMove::Pass, {}},
        {"three middle cards add only one: 4 Spades over 4 Hearts", spades4, H, 4, S, 4, BidMove::Bid, {4, S}},
        {"three middle cards add only one: no raise over 4 Spades", spades4, S, 4, S, 4, BidMove::Pass, {}},
        {"worth 3 passes even with no bid yet", weak3, NONE, 0, C, 3, BidMove::Pass, {}},
        {"worth 4 at 4 Spades with a lower suit: no raise to 5", hearts4, S, 4, H, 4, BidMove::Pass, {}},
        {"13 Diamonds: 13 Hearts", all13, D, 13, H, 13, BidMove::Bid, {13, H}},
        {"13 Hearts: never 14", all13, H, 13, H, 13, BidMove::Pass, {}},
        {"12 Spades: raised to 13", all13, S, 12, H, 13, BidMove::Bid, {13, H}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cards = hand(c.hand);
        // Catches a slip in a hand's text before it can be mistaken for a wrong decision.
        ASSERT_EQ(cards.size(), 13u);
        const BidAI ai(cards, c.prevTrump, c.prevTricks);
        EXPECT_EQ(ai.callTrump(), c.preferred);
        EXPECT_EQ(ai.maxTricks(), c.worth);
        EXPECT_EQ(ai.decision(), c.decision);
        if (c.decision == BidMove::Bid) {
            EXPECT_EQ(ai.bid(), c.bid);
        }
    }
}

TEST(BidAITest, OfflineAtMostSixBidsAfterTheHumanPassed) {
    const BidAI bids(hand("H:AKQJ2 D:2345 C:2345"), C, 4);
    const BidAI passes(hand("C:AKQ2 D:2345 H:2345 S:6"), C, 4);
    ASSERT_EQ(bids.decision(), BidMove::Bid);
    ASSERT_EQ(passes.decision(), BidMove::Pass);

    int LoopCounter = 0;
    // Ten bids exceed the limit of six, yet all stand, because the limit applies only once the
    // auction state is Pass.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(offline::offlineBidMove(bids, AuctionState::Call, LoopCounter), BidMove::Bid);
    EXPECT_EQ(LoopCounter, 0) << "bids made while the human still bids are not counted";

    EXPECT_EQ(offline::offlineBidMove(passes, AuctionState::Pass, LoopCounter), BidMove::Pass);
    EXPECT_EQ(LoopCounter, 0) << "a pass is not counted";

    std::vector<BidMove> moves;
    // Eight tries with one counter: the first six bid and raise it, and the last two pass although
    // the hand itself still decides to bid.
    for (int i = 0; i < 8; ++i) moves.push_back(offline::offlineBidMove(bids, AuctionState::Pass, LoopCounter));
    const std::vector<BidMove> expected{BidMove::Bid, BidMove::Bid, BidMove::Bid,  BidMove::Bid,
                                        BidMove::Bid, BidMove::Bid, BidMove::Pass, BidMove::Pass};
    EXPECT_EQ(moves, expected);

    // A new deal starts the count again.
    LoopCounter = 0;
    EXPECT_EQ(offline::offlineBidMove(bids, AuctionState::Pass, LoopCounter), BidMove::Bid);
}

TEST(BidAITest, OnlineBidsOnlyWhenTheMinimumIsReachedAndAtMostThree) {
    const Bid minimum{5, H};
    // From a selection moved below the minimum, 4 Hearts is decided: it does not reach 5 Hearts.
    const BidAI low(hand("H:AKQJ2 D:2345 C:2345"), C, 4);
    ASSERT_EQ(low.bid(), (Bid{4, H}));
    int counter = 0;
    EXPECT_EQ(offline::onlineBidMove(low, minimum, counter), BidMove::Pass);
    EXPECT_EQ(counter, 0);

    // Worth 6, but Spades outrank Hearts, so 5 Spades already beats 5 Hearts and the hand offers
    // no more than that.
    const BidAI high(hand("C:A23 D:K23 H:Q2 S:JT987"), H, 5);
    ASSERT_EQ(high.bid(), (Bid{5, S}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(offline::onlineBidMove(high, minimum, counter), BidMove::Bid);
    EXPECT_EQ(counter, 3);
    // The decision is unchanged; the counter, now at 3, turns it into a pass.
    EXPECT_EQ(offline::onlineBidMove(high, minimum, counter), BidMove::Pass) << "the fourth automatic bid";

    const BidAI passes(hand("C:AKQ2 D:2345 H:2345 S:6"), H, 5);
    // A new counter shows that this pass comes from the hand, which is worth only 3, and not from
    // the limit reached above.
    int fresh = 0;
    EXPECT_EQ(offline::onlineBidMove(passes, minimum, fresh), BidMove::Pass);
}

// The number of tricks is compared first and the suit only on a tie: 6 Clubs reaches 5 Hearts, 4
// Sans does not, and a bid equal to the minimum counts as reaching it.
TEST(BidAITest, BidTestAgainstTheMinimum) {
    const Bid minimum{5, H};
    const struct {
        Bid selection;
        bool reaches;
    } cases[] = {
        {{5, S}, true}, {{5, H}, true}, {{5, SANS}, true}, {{5, D}, false}, {{6, C}, true}, {{4, SANS}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selection.tricks << " of suit " << c.selection.trump);
        EXPECT_EQ(offline::CheckTrueBid(c.selection, minimum), c.reaches);
    }
}

}  // namespace

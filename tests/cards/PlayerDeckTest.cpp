// The hand view: sorted once into hand order, laid out as a row on the virtual clock, turned, shortened, and asked
// for void suits; and the seat record over it.

#include "cards/visual/PlayerDeck.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "cards/core/CardHand.h"
#include "cards/core/Deck.h"
#include "cards/visual/CardMotion.h"
#include "cards/visual/Player.h"
#include "support/Harness.h"

namespace {

using velmora::core::Card;
using velmora::visual::CardMotion;
using velmora::visual::CardSide;
using velmora::visual::PlayerDeck;
using velmora::visual::VisualCard;

// Fixture with an empty hand and a card motion bound to the harness's tweens. Nothing slides until
// a test advances the harness, so positions can be read at exact moments.
class PlayerDeckTest : public ::testing::Test {
protected:
    // Returns the view because removeCard looks for the same object, not an equal card; a test
    // that wants to remove a card later must keep this pointer or take it from hand.cards.
    std::shared_ptr<VisualCard> add(Card card) {
        auto view = std::make_shared<VisualCard>(card);
        hand.addCard(view);
        return view;
    }
    void addAll(const std::vector<Card>& cards) {
        for (const Card& c : cards) add(c);
    }
    std::vector<Card> shown() const {
        std::vector<Card> out;
        for (const auto& v : hand.cards) out.push_back(v->card());
        return out;
    }
    std::vector<double> xs() const {
        std::vector<double> out;
        for (const auto& v : hand.cards) out.push_back(v->x());
        return out;
    }

    // Must stay above motion: members are built in declaration order, and motion takes the
    // harness's tweens in its initializer. Destruction runs the other way, so the scope ends while
    // the harness still exists.
    support::Harness harness;
    CardMotion::Scope motion{harness.tweens()};
    PlayerDeck hand{0, 2};
};

TEST_F(PlayerDeckTest, SortsByClubsDiamondsSpadesHeartsAndCentresTheRow) {
    addAll({{2, 0}, {14, 2}, {13, 3}, {10, 1}});
    EXPECT_EQ(shown(), (std::vector<Card>{{2, 0}, {14, 2}, {13, 3}, {10, 1}})) << "added order until the layout";
    hand.arrangeCardsOnArc();
    EXPECT_EQ(shown(), (std::vector<Card>{{2, 0}, {10, 1}, {13, 3}, {14, 2}}));
    harness.advance(1);
    // Neighbours stand 60 apart, and each further card moves the first one 35 to the left of 440.
    // Four cards therefore start at 440 - 3 * 35 = 335 and end at 335 + 3 * 60 = 515.
    EXPECT_EQ(xs(), (std::vector<double>{335, 395, 455, 515}));
    // Each card is drawn over its left neighbour.
    for (std::size_t i = 0; i < hand.cards.size(); ++i) {
        EXPECT_EQ(hand.container->getChildIndex(hand.cards[i].get()), static_cast<int>(i));
    }
}

TEST_F(PlayerDeckTest, AFullDealtHandReadsInHandOrderFromXTwentyToSevenForty) {
    velmora::core::Deck deck;
    // The fixed seed gives the same thirteen cards on each run, so a failure can be repeated.
    std::mt19937 random(42);
    deck.shuffle(random);
    std::vector<Card> dealt(deck.cards.begin(), deck.cards.begin() + 13);
    addAll(dealt);
    hand.arrangeCardsOnArc();
    // The core sort serves as the reference here, so this checks that view and core agree. The
    // order itself is spelled out card by card in the tests with small hands.
    velmora::core::sortInHandOrder(dealt);
    EXPECT_EQ(shown(), dealt);
    harness.advance(1);
    for (int i = 0; i < 13; ++i) EXPECT_DOUBLE_EQ(hand.cards[static_cast<std::size_t>(i)]->x(), 20 + 60 * i);
}

TEST_F(PlayerDeckTest, RowPlacesFollowTheHandsLength) {
    struct Case {
        int count;
        double first, last;
    };
    // The first place is 440 - 35 * (count - 1) and the last lies 60 * (count - 1) further right.
    // For 7 cards that is 440 - 210 = 230 and 230 + 360 = 590; a single card has both at 440.
    for (const Case c : {Case{13, 20, 740}, Case{12, 55, 715}, Case{7, 230, 590}, Case{1, 440, 440}}) {
        EXPECT_DOUBLE_EQ(PlayerDeck::rowX(0, c.count), c.first) << c.count;
        EXPECT_DOUBLE_EQ(PlayerDeck::rowX(c.count - 1, c.count), c.last) << c.count;
    }
}

TEST_F(PlayerDeckTest, CardsSlideInFromTheLeftOneAfterAnother) {
    for (int v = 2; v <= 14; ++v) add({v, 1});
    hand.arrangeCardsOnArc();
    EXPECT_EQ(xs(), std::vector<double>(13, 0)) << "new cards start at the left end of the strip";
    harness.advance(0.1);
    EXPECT_DOUBLE_EQ(hand.cards[0]->x(), 20) << "the first slide takes 0.1 s";
    EXPECT_GT(hand.cards[1]->x(), 0) << "the second started 0.05 s after the first";
    EXPECT_LT(hand.cards[1]->x(), 80);
    EXPECT_DOUBLE_EQ(hand.cards[2]->x(), 0) << "the third starts at 0.1 s";
    // The clock now stands at 0.65 s. Card 12 started at 12 * 0.05 = 0.6 s and needs 0.1 s, so it
    // is halfway through its slide and arrives at 0.7 s.
    harness.advance(0.55);
    EXPECT_LT(hand.cards[12]->x(), 740) << "the last one is still on its way";
    harness.advance(0.05);
    EXPECT_DOUBLE_EQ(hand.cards[12]->x(), 740) << "and stops 0.7 s after the call";
}

TEST_F(PlayerDeckTest, ALayoutStartedDuringTheLastOneReplacesIt) {
    for (int v = 2; v <= 14; ++v) add({v, 0});
    hand.arrangeCardsOnArc();
    // At 0.02 s only the first card is moving, since the second is not due before 0.05 s. The new
    // layout has to replace both a running slide and waiting ones.
    harness.advance(0.02);
    // A card leaves while most of the first slides still wait for their start, each due before its new one.
    const auto played = hand.cards[3];
    hand.removeCard(played);
    hand.arrangeCardsOnArc();
    harness.advance(2);
    for (int i = 0; i < 12; ++i) {
        // These are the places of a row of twelve. A slide left over from the first layout would
        // pull its card to a place of the row of thirteen, such as 20 instead of 55 for the first
        // card.
        EXPECT_DOUBLE_EQ(hand.cards[static_cast<std::size_t>(i)]->x(), 55 + 60 * i) << "card " << i;
    }
}

TEST_F(PlayerDeckTest, SortsOnlyOnceAndRemovalsKeepTheOrder) {
    addAll({{9, 2}, {3, 0}, {12, 3}, {4, 1}});
    hand.arrangeCardsOnLine();
    EXPECT_TRUE(hand.sorted());
    const auto expected = std::vector<Card>{{3, 0}, {4, 1}, {12, 3}, {9, 2}};
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(hand.container->numChildren(), 4);
    harness.advance(1);
    // A whole second has passed, so a slide would have shown itself: the line layout sorts and
    // stacks the cards but leaves each x at 0.
    EXPECT_EQ(xs(), std::vector<double>(4, 0)) << "the line layout moves nothing";
    const auto spade = hand.cards[2];
    // Taking a card out of a sorted list leaves the rest sorted, so the next layout needs no
    // second sort to show the right order.
    EXPECT_TRUE(hand.removeCard(spade));
    hand.arrangeCardsOnArc();
    EXPECT_EQ(shown(), (std::vector<Card>{{3, 0}, {4, 1}, {9, 2}}));
}

TEST_F(PlayerDeckTest, ARemovedCardStaysInTheContainerUntilTheCallerMovesIt) {
    const auto a = add({5, 0});
    const auto b = add({6, 0});
    hand.arrangeCardsOnArc();
    EXPECT_TRUE(hand.removeCard(a));
    EXPECT_EQ(hand.cards, std::vector<std::shared_ptr<VisualCard>>{b});
    // The hand's list and the container's children are separate. The card leaves the list at once
    // but stays on display, so that the caller can move it to another parent without a gap.
    EXPECT_EQ(a->parent(), hand.container.get());
    const auto stranger = std::make_shared<VisualCard>(Card{5, 0});
    EXPECT_FALSE(hand.removeCard(stranger)) << "an equal card that is another view is not in the hand";
    EXPECT_EQ(hand.cards.size(), 1u);
}

TEST_F(PlayerDeckTest, EveryLayoutStacksTheHandInOrderOverAnythingElseInTheContainer) {
    for (int v = 2; v <= 6; ++v) add({v, 0});
    const auto other = std::make_shared<platform::Container>();
    hand.container->addChild(other);
    hand.arrangeCardsOnArc();
    // Compares the complete child list from bottom to top: first the objects expected beneath, in
    // the given order, then the hand's cards. An extra, missing or misplaced child fails the
    // comparison.
    auto expectStack = [&](const std::vector<platform::DisplayObject*>& beneath, const char* when) {
        std::vector<platform::DisplayObject*> expected = beneath;
        for (const auto& card : hand.cards) expected.push_back(card.get());
        std::vector<platform::DisplayObject*> actual;
        for (const auto& child : hand.container->children()) actual.push_back(child.get());
        EXPECT_EQ(actual, expected) << when;
    };
    expectStack({other.get()}, "first layout");
    // A played card lies between the others until the caller moves it.
    const auto played = hand.cards[2];
    hand.removeCard(played);
    hand.arrangeCardsOnArc();
    expectStack({other.get(), played.get()}, "after a card left the hand");
    // A card brought to the top out of order goes back to its place in the hand.
    hand.container->addChild(hand.cards[0]);
    // The children are now played, the second hand card, other, the third, the fourth and the
    // first. The layout must lift the four hand cards back into order on top, while played and
    // other keep their order relative to each other.
    hand.container->setChildIndex(other.get(), 2);
    hand.arrangeCardsOnLine();
    expectStack({played.get(), other.get()}, "after the stack was disordered");
}

TEST_F(PlayerDeckTest, TheLayoutLeavesARaisedCardRaised) {
    const auto raised = add({8, 3});
    add({9, 3});
    raised->setY(-40);
    hand.arrangeCardsOnArc();
    harness.advance(1);
    // The layout may set x only. A layout that also wrote y would drop a card that is raised while
    // the row is rearranged.
    EXPECT_DOUBLE_EQ(raised->y(), -40);
}

TEST_F(PlayerDeckTest, AnEmptyHandLaysOutNothing) {
    hand.arrangeCardsOnArc();
    harness.advance(1);
    EXPECT_EQ(hand.container->numChildren(), 0);
}

TEST_F(PlayerDeckTest, TurnsEveryCard) {
    addAll({{2, 0}, {3, 1}, {4, 2}});
    hand.unFlipCards();
    for (const auto& v : hand.cards) EXPECT_TRUE(v->isDown());
    hand.flipCards();
    for (const auto& v : hand.cards) EXPECT_FALSE(v->isDown());
}

TEST_F(PlayerDeckTest, AnswersVoidSuitsAsCardsLeave) {
    const auto heart = add({7, 2});
    add({7, 3});
    add({8, 3});
    EXPECT_FALSE(hand.suitVoid(2));
    EXPECT_FALSE(hand.suitVoid(3));
    EXPECT_TRUE(hand.suitVoid(0));
    EXPECT_TRUE(hand.suitVoid(1));
    hand.removeCard(heart);
    EXPECT_TRUE(hand.suitVoid(2)) << "no Hearts left";
    // The array is indexed by suit code, so the two remaining cards, both of suit 3, are counted
    // in the last place.
    EXPECT_EQ(hand.suitCounts(), (std::array<int, 4>{0, 0, 0, 2}));
    // Codes that are no card's suit answer false although no card has them. A test for "no such
    // card in the hand" alone would wrongly answer true, most visibly for the empty hand.
    for (const int notACardSuit : {4, 5, -1}) {
        EXPECT_FALSE(hand.suitVoid(notACardSuit)) << notACardSuit;
        EXPECT_FALSE(PlayerDeck(0, 0).suitVoid(notACardSuit)) << "even for an empty hand";
    }
}

// No motion scope exists here, so there is no clock to advance: x must be final as soon as the
// layout returns.
TEST(PlayerDeckWithoutMotionTest, CardsGoStraightToTheirPlaces) {
    PlayerDeck hand(0, 0);
    hand.addCard(std::make_shared<VisualCard>(Card{2, 0}));
    hand.arrangeCardsOnArc();
    EXPECT_DOUBLE_EQ(hand.cards[0]->x(), 440);
}

TEST(VisualPlayerTest, TheSeatRecordPlaysCardViewsOutOfItsHand) {
    support::Harness harness;
    CardMotion::Scope motion(harness.tweens());
    velmora::visual::Player seat(3, 1, 0);
    // The record is given a seat number that counts from one, while the hand keeps an index that
    // counts from zero: 3 becomes 2.
    EXPECT_EQ(seat.playerDeck->seatIndex(), 2);
    EXPECT_EQ(seat.playerDeck->spreadingDirection(), 1);
    EXPECT_EQ(seat.bids, 0);
    EXPECT_EQ(seat.tricks, 0);
    std::vector<std::shared_ptr<VisualCard>> views;
    for (const Card c : {Card{14, 2}, Card{2, 0}, Card{10, 1}}) {
        views.push_back(std::make_shared<VisualCard>(c, CardSide::FaceDown));
        seat.addCard(views.back());
    }
    seat.arrangeDeck();
    seat.flipPlayerCards();
    harness.advance(1);
    // views keeps the order of adding, not hand order, so views[1] is the two of Clubs.
    EXPECT_EQ(seat.removeCard(views[1]), views[1]) << "the same view comes back, to go to the trick";
    // Removing the card started a new layout, which needs time of its own. Two cards start at 440
    // - 35 = 405, and the second stands at 465.
    harness.advance(1);
    ASSERT_EQ(seat.playerDeck->cards.size(), 2u);
    EXPECT_DOUBLE_EQ(seat.playerDeck->cards[0]->x(), 405) << "laid out again as two cards";
    EXPECT_DOUBLE_EQ(seat.playerDeck->cards[1]->x(), 465);
    EXPECT_FALSE(seat.playerDeck->cards[0]->isDown());
    EXPECT_TRUE(seat.suitVoid(0));
    EXPECT_FALSE(seat.suitVoid(2));
    EXPECT_FALSE(seat.suitVoid(4));
    seat.unFlipPlayerCards();
    EXPECT_TRUE(seat.playerDeck->cards[1]->isDown());
}

}  // namespace

// The trick view: where each side's card starts and rests, what happens to a card taken from a hand, and reset.

#include "cards/visual/TableDeck.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "cards/visual/CardMotion.h"
#include "cards/visual/PlayerDeck.h"
#include "support/Harness.h"

namespace {

using velmora::core::Card;
using velmora::visual::CardMotion;
using velmora::visual::CardSide;
using velmora::visual::PlayerDeck;
using velmora::visual::TableDeck;
using velmora::visual::TableSide;
using velmora::visual::VisualCard;

// Fixture with a trick view whose chair lookup the tests control. The harness comes before the
// motion scope that uses its tweens, and sideOfChairZero before the lookup that reads it.
class TableDeckTest : public ::testing::Test {
protected:
    support::Harness harness;
    CardMotion::Scope motion{harness.tweens()};
    // Chair c sits at side c, unless the test says otherwise.
    std::optional<int> sideOfChairZero = 0;
    // The lookup reads sideOfChairZero at each call, so a test can take the side away between two
    // cards. Other chairs come back unchecked, -1 and 4 included, which leaves it to the trick
    // view to turn those away.
    std::shared_ptr<TableDeck> trick = std::make_shared<TableDeck>([this](int chair) -> std::optional<int> {
        if (chair == 0) return sideOfChairZero;
        return chair;
    });
};

TEST_F(TableDeckTest, EachSideStartsOffItsEdgeAndRestsAroundTheMiddle) {
    struct Case {
        TableSide side;
        platform::Point start, rest;
    };
    for (const Case c :
         {Case{TableSide::Bottom, {580, 440}, {580, 290}}, Case{TableSide::Right, {1920, 120}, {870, 120}},
          Case{TableSide::Top, {630, -100}, {630, 0}}, Case{TableSide::Left, {0, 120}, {340, 120}}}) {
        EXPECT_EQ(trick->startPlace(c.side), c.start);
        EXPECT_EQ(trick->restingPlace(c.side), c.rest);
        // The lookup gives each chair the side of the same number, so the side's own value serves
        // as the chair that plays there.
        const int chair = static_cast<int>(c.side);
        auto card = std::make_shared<VisualCard>(Card{9, 2});
        trick->addCard(card, chair);
        // Checked before the clock moves: addCard itself must put the card at its start place, or
        // it would fly in from wherever it was before.
        EXPECT_EQ((platform::Point{card->x(), card->y()}), c.start);
        harness.advance(TableDeck::kFlySeconds);
        EXPECT_EQ((platform::Point{card->x(), card->y()}), c.rest) << "side " << chair;
    }
}

TEST_F(TableDeckTest, TheMoveEasesInAndOut) {
    auto card = std::make_shared<VisualCard>(Card{9, 2});
    trick->addCard(card, 0);
    harness.advance(0.02);
    const double early = 440 - card->y();
    harness.advance(0.03);
    const double middle = 440 - card->y();
    // The flight covers 440 - 290 = 150 and is half over at 0.05 s, so 0.02 s is a fifth of it. An
    // even speed would have covered 30 by now; the eased move must stay under 15.
    EXPECT_LT(early, 0.1 * 150) << "slow at the start";
    EXPECT_NEAR(middle, 75, 10) << "half way at half time";
}

TEST_F(TableDeckTest, ACardFromTheHandEndsInTheTrickOnlyFaceUpAndUnturned) {
    PlayerDeck hand(0, 0);
    for (int v = 2; v <= 14; ++v) hand.addCard(std::make_shared<VisualCard>(Card{v, 3}, CardSide::FaceDown));
    hand.arrangeCardsOnArc();
    // The slide of card 10 is due at 10 * 0.05 = 0.5 s, so it is still waiting when the card
    // leaves the hand.
    harness.advance(0.05);
    // Played while the hand's slides still run, raised, turned and in button mode.
    const auto card = hand.cards[10];
    card->setY(-30);
    card->setRotation(12);
    card->setButtonMode(true);
    hand.removeCard(card);
    hand.arrangeCardsOnArc();
    trick->addCard(card, 1);
    EXPECT_EQ(card->parent(), trick.get());
    EXPECT_EQ(hand.container->getChildIndex(card.get()), -1);
    EXPECT_FALSE(card->isDown());
    EXPECT_EQ(card->rotation(), 0);
    EXPECT_FALSE(card->buttonMode());
    // Long enough for the hand's slides to run out. If the waiting slide had survived the move to
    // the trick, it would have pulled the card towards its place in the row, x = 20 + 10 * 60 =
    // 620.
    harness.advance(1);
    EXPECT_EQ((platform::Point{card->x(), card->y()}), (platform::Point{870, 120})) << "nothing else moves it";
}

TEST_F(TableDeckTest, WithoutASideTheCardOnlyTurnsFaceUp) {
    const auto first = std::make_shared<VisualCard>(Card{3, 0});
    trick->addCard(first, 0);
    // From here on the lookup answers nullopt for chair 0, as for a chair that has no side.
    sideOfChairZero.reset();
    const auto second = std::make_shared<VisualCard>(Card{4, 0}, CardSide::FaceDown);
    second->setRotation(90);
    trick->addCard(second, 0);
    EXPECT_FALSE(second->isDown());
    EXPECT_EQ(second->rotation(), 0);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(trick->playerCard1, first) << "the seat keeps its last card";

    for (const int chair : {-1, 4}) {
        const auto stray = std::make_shared<VisualCard>(Card{5, 0});
        trick->addCard(stray, chair);
        EXPECT_EQ(stray->parent(), nullptr) << chair;
    }
    // Only the first card is a child; neither the card without a side nor the two from unknown
    // chairs were added.
    EXPECT_EQ(trick->numChildren(), 1);
}

TEST_F(TableDeckTest, ResetTakesTheSeatsCardsOutAndKeepsTheFields) {
    std::vector<std::shared_ptr<VisualCard>> played;
    for (int chair = 0; chair < 4; ++chair) {
        played.push_back(std::make_shared<VisualCard>(Card{10 + chair, chair}));
        trick->addCard(played.back(), chair);
    }
    EXPECT_EQ(trick->playerCard1, played[0]);
    EXPECT_EQ(trick->playerCard4, played[3]);
    EXPECT_EQ(trick->getChildAt(3), played[3]) << "the last card played lies on top";
    // A card a seat's field no longer names is the sweep's to take out.
    const auto other = std::make_shared<VisualCard>(Card{2, 2});
    trick->addChild(other);
    // Puts one seat's card outside the trick before the reset, which must cope with a field whose
    // card is no longer a child.
    played[2]->removeFromParent();
    trick->reset();
    EXPECT_EQ(trick->numChildren(), 1);
    EXPECT_EQ(trick->getChildAt(0), other);
    // Reset changes the children and not the fields, so a seat's field being set does not mean
    // that its card is still on the table.
    EXPECT_EQ(trick->playerCard3, played[2]);
    EXPECT_EQ(trick->playerCard2, played[1]) << "the fields still name the last trick's cards";
}

}  // namespace

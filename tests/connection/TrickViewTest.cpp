// The trick view as the connection object wires it: each card flies in from the side of its player as the local
// player sees the table, on the virtual clock.

#include <gtest/gtest.h>

#include "TableDouble.h"
#include "cards/visual/VisualCard.h"

namespace {

using velmora::visual::VisualCard;

// Checks where a card given to the trick view appears, how it travels and where it comes to rest,
// for each pairing of local chair and player's chair. Expected places are looked up by side, and a
// table turns the two chairs into that side. A test sets gsv.myChair before addCard, then advances
// the virtual clock to play the flight. Further tests cover a watcher, a local player who is
// leaving, and a view that outlives its connection object.
struct Place {
    double x, y;
};

// Start and resting places by side: bottom, right, top, left.
constexpr Place kStart[4] = {{580, 440}, {1920, 120}, {630, -100}, {0, 120}};
// Bottom and top keep the x of their start, right and left keep its y, so a flight runs along one
// axis: the bottom card goes from y 440 to y 290 at x 580.
constexpr Place kRest[4] = {{580, 290}, {870, 120}, {630, 0}, {340, 120}};
// The side a chair's card comes from: rows the local chair 0 to 3, columns the player's chair 0 to 3.
constexpr int kSide[4][4] = {{0, 1, 2, 3}, {3, 0, 1, 2}, {2, 3, 0, 1}, {1, 2, 3, 0}};

class TrickViewTest : public connection_test::GsvFixture, public ::testing::Test {};

TEST_F(TrickViewTest, EachCardFliesInFromItsPlayersSide) {
    for (int mine = 0; mine < 4; ++mine) {
        gsv.myChair = mine;
        for (int chair = 0; chair < 4; ++chair) {
            // The entry equals (chair - mine + 4) % 4: local chair 1 and chair 0 give 3, the left
            // side.
            const int side = kSide[mine][chair];
            auto card = std::make_shared<VisualCard>(velmora::core::Card{7, chair});
            gsv.tableDeck->addCard(card, chair);
            const std::string where = "local chair " + std::to_string(mine) + ", chair " + std::to_string(chair);
            EXPECT_DOUBLE_EQ(card->x(), kStart[side].x) << where;
            EXPECT_DOUBLE_EQ(card->y(), kStart[side].y) << where;
            harness.advance(0.05);
            // Half way: one coordinate moves, the other stays put.
            const bool alongY = side == 0 || side == 2;
            // More than 1 away from both ends proves the card is in flight without fixing its
            // easing.
            if (alongY) {
                EXPECT_DOUBLE_EQ(card->x(), kStart[side].x) << where;
                EXPECT_GT(std::abs(card->y() - kStart[side].y), 1) << where;
                EXPECT_GT(std::abs(card->y() - kRest[side].y), 1) << where;
            } else {
                EXPECT_DOUBLE_EQ(card->y(), kStart[side].y) << where;
                EXPECT_GT(std::abs(card->x() - kStart[side].x), 1) << where;
                EXPECT_GT(std::abs(card->x() - kRest[side].x), 1) << where;
            }
            harness.advance(0.05);
            EXPECT_DOUBLE_EQ(card->x(), kRest[side].x) << where;
            EXPECT_DOUBLE_EQ(card->y(), kRest[side].y) << where;
            EXPECT_EQ(gsv.tableDeck->playerCardOf(chair), card) << where;
            EXPECT_EQ(gsv.tableDeck->getChildAt(gsv.tableDeck->numChildren() - 1), card) << where << ": on top";
        }
        // Without this the next local chair would start with the four cards of this one.
        gsv.tableDeck->reset();
        EXPECT_EQ(gsv.tableDeck->numChildren(), 0);
    }
}

TEST_F(TrickViewTest, AWatcherSeesTheTableFromTheWatchedChair) {
    // Chair 6 watches chair 2 (6 - 4), so that chair's card must rest at the bottom.
    gsv.myChair = 6;
    auto card = std::make_shared<VisualCard>(velmora::core::Card{7, 0});
    gsv.tableDeck->addCard(card, 2);
    harness.advance(0.2);
    EXPECT_DOUBLE_EQ(card->x(), kRest[0].x);
    EXPECT_DOUBLE_EQ(card->y(), kRest[0].y);
}

TEST_F(TrickViewTest, WhileLeavingTheTableACardOnlyTurnsFaceUp) {
    for (const int mine : {-1, 8}) {
        gsv.myChair = mine;
        // Face, rotation, button mode and position all start away from the values a flight or
        // reset would leave, so each check can fail.
        auto card = std::make_shared<VisualCard>(velmora::core::Card{7, 1}, velmora::visual::CardSide::FaceDown);
        card->setRotation(30);
        card->setButtonMode(true);
        card->setPosition(11, 22);
        const auto before = gsv.tableDeck->playerCard2;
        gsv.tableDeck->addCard(card, 1);
        harness.advance(0.2);
        EXPECT_FALSE(card->isDown());
        EXPECT_EQ(card->rotation(), 0);
        EXPECT_FALSE(card->buttonMode());
        EXPECT_EQ(card->parent(), nullptr) << "local chair " << mine;
        EXPECT_DOUBLE_EQ(card->x(), 11);
        EXPECT_DOUBLE_EQ(card->y(), 22);
        EXPECT_EQ(gsv.tableDeck->playerCard2, before);
    }
}

TEST_F(TrickViewTest, TheTrickViewOutlivesTheConnectionObjectSafely) {
    std::shared_ptr<velmora::visual::TableDeck> kept;
    {
        // The fixture dies at the end of this block, and the shared pointer alone keeps the view
        // alive.
        connection_test::GsvFixture other;
        kept = other.gsv.tableDeck;
    }
    auto card = std::make_shared<VisualCard>(velmora::core::Card{7, 1});
    kept->addCard(card, 1);
    EXPECT_EQ(card->parent(), nullptr) << "no side is told once its owner is gone";
    EXPECT_FALSE(card->isDown());
}

}  // namespace

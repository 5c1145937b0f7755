// The hand layout of all four seats and the turn light on the seat panels.

#include <gtest/gtest.h>

#include "TableDouble.h"

namespace {

using connection_test::kShowFrame;

// Base class of the tests below. gtest builds a new one for every test, so the chair, turn,
// players and lit panel one test leaves behind do not reach the next.
class ArrangeTest : public connection_test::GsvFixture, public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& seat : table.panels) harness.stage().addChild(seat.panel);
    }
    // Zero-based index of the panel whose light is on, with -1 for none, so panel 0 and "nothing
    // lit" stay apart.
    int lit() const { return table.litPanel(); }
    // Compares frames only and does not ask whether a light is playing. The panel's name in the
    // message tells which seat failed.
    void expectAllAtRest() const {
        for (const auto& seat : table.panels) {
            EXPECT_EQ(seat.led->currentFrame(), kShowFrame) << seat.panel->name();
        }
    }
};

// The expected panel is (turn - 1 - local chair) mod 4, counted round the table from the local
// player at panel 0. For turn 3 and local chair 5, the chair folds to 1 and kLit[2][1] gives panel
// 1.
TEST_F(ArrangeTest, TheLightShowsThePlayerToMoveAsTheLocalPlayerSeesTheTable) {
    // Rows: the player to move 1 to 4; columns: the local chair mod 4.
    constexpr int kLit[4][4] = {{0, 3, 2, 1}, {1, 0, 3, 2}, {2, 1, 0, 3}, {3, 2, 1, 0}};
    // Chairs 4 to 7 must light the same panels as 0 to 3, which is why the column is taken mod 4.
    for (int mine = 0; mine < 8; ++mine) {
        for (int turn = 1; turn <= 4; ++turn) {
            gsv.myChair = mine;
            gsv.who_is_turn = turn;
            table.arrange.check_player2();
            EXPECT_EQ(lit(), kLit[turn - 1][mine % 4]) << "turn " << turn << ", local chair " << mine;
        }
    }
    // Chairs count from 0 and turns from 1, so chair 1 and turn 2 are the same seat.
    gsv.myChair = 1;
    gsv.who_is_turn = 2;
    table.arrange.check_player2();
    EXPECT_EQ(lit(), 0) << "the local player's own turn lights the own panel";
}

TEST_F(ArrangeTest, NothingLightsWithoutATurnOrASeat) {
    // Each pair breaks one value and keeps the other valid: chairs -1 and 8 lie just outside 0 to
    // 7, turns 0 and 5 just outside 1 to 4.
    for (const auto& [mine, turn] : {std::pair{-1, 2}, std::pair{8, 2}, std::pair{0, 0}, std::pair{0, 5}}) {
        // A valid pair lights panel 0 first. Without it the -1 below would also hold for a call
        // that merely leaves the lights alone, while here the call has to put a lit one out.
        gsv.myChair = 0;
        gsv.who_is_turn = 1;
        table.arrange.check_player2();
        ASSERT_EQ(lit(), 0);
        gsv.myChair = mine;
        gsv.who_is_turn = turn;
        table.arrange.check_player2();
        EXPECT_EQ(lit(), -1) << "local chair " << mine << ", turn " << turn;
        expectAllAtRest();
    }
}

TEST_F(ArrangeTest, ASecondCallRestartsTheLitPanelsLight) {
    gsv.who_is_turn = 3;
    table.arrange.check_player2();
    // Moves the light off its show frame. If it still stood there, the check after the second call
    // would pass without any restart, hence the ASSERT_NE.
    harness.advance(0.2);
    const auto& led = table.panels[2].led;
    ASSERT_TRUE(led->isPlaying());
    ASSERT_NE(led->currentFrame(), kShowFrame) << "the light plays on";
    table.arrange.check_player2();
    EXPECT_EQ(led->currentFrame(), kShowFrame);
    EXPECT_TRUE(led->isPlaying());
    EXPECT_EQ(lit(), 2);
}

TEST_F(ArrangeTest, ALightPutInAnewIsTheOneThatLights) {
    gsv.who_is_turn = 3;
    table.arrange.check_player2();
    auto& seat = table.panels[2];
    // A copy, not a reference: it keeps the removed clip in hand after seat.led is overwritten,
    // and its frame count is read to build the new one.
    const auto old = seat.led;
    seat.panel->removeChild(old.get());
    seat.led = connection_test::clip("led", old->totalFrames(), old->totalFrames());
    // The new clip gets its own "show" label, since the frame expected after the call is the one
    // this label names.
    seat.led->addLabel("show", kShowFrame);
    seat.panel->addChild(seat.led);
    table.arrange.check_player2();
    EXPECT_TRUE(seat.led->isPlaying()) << "the new light is found, not the one taken out";
    EXPECT_EQ(seat.led->currentFrame(), kShowFrame);
    EXPECT_EQ(lit(), 2);
}

TEST_F(ArrangeTest, ArrangeLaysOutEveryHandFaceUpForASeatedPlayer) {
    gsv.makePlayers();
    // Deliberately out of order. Only the two ends are checked after arranging, the 2 in front and
    // the 14 at the back, so the order of the three cards between is not pinned by this test.
    const std::vector<velmora::core::Card> dealt{{14, 2}, {2, 0}, {13, 3}, {10, 1}, {5, 2}};
    for (const auto& seat : gsv.players)
        for (const auto& card : dealt) {
            // Every seat gets card objects of its own, since the parent check below ties a card to
            // one seat's container. They start face down, so finding them face up proves that
            // arranging turned them.
            seat->addCard(std::make_shared<velmora::visual::VisualCard>(card, velmora::visual::CardSide::FaceDown));
        }
    table.arrange.arrange();
    harness.advance(1);
    for (const auto& seat : gsv.players) {
        const auto& cards = seat->playerDeck->cards;
        ASSERT_EQ(cards.size(), 5u);
        EXPECT_EQ(cards.front()->card(), (velmora::core::Card{2, 0}));
        EXPECT_EQ(cards.back()->card(), (velmora::core::Card{14, 2}));
        for (std::size_t i = 0; i < cards.size(); ++i) {
            EXPECT_FALSE(cards[i]->isDown());
            // Five cards stand at x 300, 360, 420, 480 and 540.
            EXPECT_DOUBLE_EQ(cards[i]->x(), 300 + 60.0 * static_cast<double>(i));
            EXPECT_EQ(cards[i]->parent(), seat->playerDeck->container.get());
        }
    }
}

TEST_F(ArrangeTest, ArrangeTurnsEveryHandFaceDownForAWatcher) {
    gsv.makePlayers();
    // Has to be set before arrange(), which picks the side of the cards. This flag is what
    // separates this case from the face-up one above.
    gsv._LOBBY->IamSpectator = true;
    for (const auto& seat : gsv.players)
        seat->addCard(std::make_shared<velmora::visual::VisualCard>(velmora::core::Card{9, 3}));
    table.arrange.arrange();
    for (const auto& seat : gsv.players) EXPECT_TRUE(seat->playerDeck->cards.front()->isDown());
}

}  // namespace

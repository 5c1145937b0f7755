// The online hand builder: the server's four hand texts become the seats' hands, the local one shown in the hand
// strip, all four laid out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableDouble.h"
#include "cards/core/CardText.h"
#include "platform/core/Trace.h"

namespace {

using velmora::core::Card;

// Checks how the four hand texts of `PlayerCardsArray` become cards when
// `send_cards_to_all_players` runs. Each test sets the chair, the texts or the table screen, makes
// that call, then reads two results per seat: the list in text order and the sorted deck laid out
// on the table. `SetUp` must make the players first, since the tests reach through the seats to
// their decks. The cases run from a seated player through faulty texts, leaving and watching to
// the opening turn and a table that is not displayed.
class HandBuilderTest : public connection_test::GsvFixture, public ::testing::Test {
protected:
    void SetUp() override {
        gsv.makePlayers();
        // Hands of 4, 3, 1 and 2 cards, so a text given to the wrong seat shows up in the sizes.
        gsv._UserData->PlayerCardsArray = {"14$2,2$0,13$3,10$1,", "3$3,6$3,13$3,", ",5$1,", "12$0,4$2,"};
    }

    // Reads the deck's views in their current order, which after a build is the sorted one;
    // compare `krootOf`, which keeps the text's order.
    std::vector<Card> cardsOf(const connection::SeatRecord& seat) const {
        std::vector<Card> out;
        for (const auto& view : seat->playerDeck->cards) out.push_back(view->card());
        return out;
    }
    std::vector<Card> krootOf(int player) {
        std::vector<Card> out;
        for (const auto& view : gsv.krootOf(player)) out.push_back(view->card());
        return out;
    }
};

TEST_F(HandBuilderTest, BuildsAllFourHandsAndShowsOnlyTheLocalOne) {
    // Chairs count from 0 and players from 1, so chair 2 owns `player3`.
    gsv.myChair = 2;
    gsv.send_cards_to_all_players();
    ASSERT_EQ(table.trick->numChildren(), 1);
    EXPECT_EQ(table.trick->getChildAt(0), gsv.tableDeck);
    ASSERT_EQ(table.strip->numChildren(), 1);
    EXPECT_EQ(table.strip->getChildAt(0), gsv.player3->playerDeck->container) << "chair 2 is player 3";

    // Each seat's list keeps the text's order; the hand is sorted and laid out.
    EXPECT_EQ(krootOf(1), (std::vector<Card>{{14, 2}, {2, 0}, {13, 3}, {10, 1}}));
    // Suits come in the order 0, 1, 3, 2, as this hand shows; player 4's 12 of suit 0 likewise
    // precedes the 4 of suit 2.
    EXPECT_EQ(cardsOf(gsv.player1), (std::vector<Card>{{2, 0}, {10, 1}, {13, 3}, {14, 2}}));
    EXPECT_EQ(krootOf(3), (std::vector<Card>{{5, 1}}));
    EXPECT_EQ(cardsOf(gsv.player4), (std::vector<Card>{{12, 0}, {4, 2}}));
    harness.advance(1);
    for (const auto& seat : gsv.players) {
        const auto& hand = *seat->playerDeck;
        ASSERT_EQ(hand.container->numChildren(), static_cast<int>(hand.cards.size()));
        for (std::size_t i = 0; i < hand.cards.size(); ++i) {
            EXPECT_FALSE(hand.cards[i]->isDown());
            EXPECT_DOUBLE_EQ(hand.cards[i]->x(), hand.rowX(static_cast<int>(i), static_cast<int>(hand.cards.size())));
            // `seatIndex()` counts from 0 while `krootOf` takes players 1 to 4, hence the added
            // one.
            EXPECT_EQ(gsv.krootOf(seat->seatIndex() + 1).size(), hand.cards.size());
        }
    }
}

TEST_F(HandBuilderTest, ReadsHandTextsByTheCardTextRule) {
    // One text per rule: plain, leading comma, last card without its comma, and empty. The third
    // loses 6$3 and keeps 3$3.
    gsv._UserData->PlayerCardsArray = {"3$3,6$3,13$3,", ",3$3,6$3,13$3,", "3$3,6$3", ""};
    gsv.send_cards_to_all_players();
    EXPECT_EQ(krootOf(1), (std::vector<Card>{{3, 3}, {6, 3}, {13, 3}}));
    EXPECT_EQ(krootOf(2), krootOf(1)) << "a leading comma changes nothing";
    EXPECT_EQ(krootOf(3), (std::vector<Card>{{3, 3}})) << "a card without a comma after it is not read";
    EXPECT_TRUE(krootOf(4).empty()) << "an empty text builds an empty hand";
    EXPECT_TRUE(gsv.player4->playerDeck->cards.empty());
}

TEST_F(HandBuilderTest, AMissingTextBuildsAnEmptyHand) {
    // The array holds one text instead of four, so players 2 to 4 have no entry at all.
    gsv._UserData->PlayerCardsArray = {"2$0,"};
    gsv.send_cards_to_all_players();
    EXPECT_EQ(krootOf(1).size(), 1u);
    for (int n = 2; n <= 4; ++n) EXPECT_TRUE(krootOf(n).empty()) << n;
}

TEST_F(HandBuilderTest, ATextThatIsNoHandIsTracedAndBuildsNoCards) {
    // One bad card rejects its whole text: player 2 loses the valid 3$3 along with 99$1. Players 1
    // and 4 still get their hands.
    gsv._UserData->PlayerCardsArray = {"2$0,", "3$3,99$1,", "1$0,", "4$2,"};
    platform::TraceCapture traces;
    gsv.send_cards_to_all_players();
    EXPECT_TRUE(krootOf(2).empty());
    EXPECT_TRUE(krootOf(3).empty());
    EXPECT_EQ(krootOf(1).size(), 1u);
    EXPECT_EQ(krootOf(4).size(), 1u);
    EXPECT_TRUE(traces.contains("hand text of player 2"));
    EXPECT_TRUE(traces.contains("hand text of player 3"));
}

TEST_F(HandBuilderTest, WhileLeavingTheTableOnlyTheTrickViewGoesOnTheTable) {
    // With chair -1 no hand is built, although all four texts from `SetUp` are valid.
    gsv.myChair = -1;
    gsv.send_cards_to_all_players();
    EXPECT_EQ(table.trick->numChildren(), 1);
    EXPECT_EQ(table.strip->numChildren(), 0);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(krootOf(n).empty());
        EXPECT_TRUE(gsv.playerOf(n)->playerDeck->cards.empty());
    }
}

TEST_F(HandBuilderTest, AWatcherSeesTheHandsOnlyWhenAllFourAreKnown) {
    gsv.myChair = 5;
    gsv._LOBBY->IamSpectator = true;
    // Index 2 is player 3's text. For a watcher this one gap holds back all hands, player 1's
    // included, whereas for the earlier tests an empty text empties just its own seat.
    gsv._UserData->PlayerCardsArray[2] = "";
    gsv.send_cards_to_all_players();
    EXPECT_EQ(table.strip->numChildren(), 0);
    EXPECT_TRUE(krootOf(1).empty());

    gsv._UserData->PlayerCardsArray[2] = "7$2,";
    // The second call on the same object must build everything, so the refused first one may not
    // block it.
    gsv.send_cards_to_all_players();
    ASSERT_EQ(table.strip->numChildren(), 1);
    EXPECT_EQ(table.strip->getChildAt(0), gsv.player2->playerDeck->container) << "watching chair 1";
    // A watcher gets the cards face down, unlike the face-up hands of the seated player's test.
    for (const auto& seat : gsv.players)
        for (const auto& card : seat->playerDeck->cards) EXPECT_TRUE(card->isDown());
}

TEST_F(HandBuilderTest, TheCreatorOpensTheFirstRound) {
    struct Case {
        int chair;
        bool creator;
        int round;
        int turnAfter;
    };
    // The turn goes to player 1 when chair 0 or 4, the creator flag and round 1 come together;
    // changing any one of them, as the last three cases do, leaves it at 3.
    for (const Case c :
         {Case{0, true, 1, 1}, Case{4, true, 1, 1}, Case{1, true, 1, 3}, Case{0, false, 1, 3}, Case{0, true, 2, 3}}) {
        // A fresh fixture for each case keeps turn and hands from carrying over; `SetUp` did not
        // run on it, so it makes its own players.
        connection_test::GsvFixture f;
        f.gsv.makePlayers();
        f.gsv.myChair = c.chair;
        f.gsv.room_creator = c.creator;
        f.gsv.current_round = c.round;
        // Starts at 3 so that an untouched turn can be told from one set to 1.
        f.gsv.who_is_turn = 3;
        f.gsv._UserData->PlayerCardsArray = {"2$0,", "3$0,", "4$0,", "5$0,"};
        f.gsv.send_cards_to_all_players();
        EXPECT_EQ(f.gsv.who_is_turn, c.turnAfter)
            << "chair " << c.chair << ", creator " << c.creator << ", round " << c.round;
    }
}

TEST_F(HandBuilderTest, AwayFromTheTableNothingIsBuilt) {
    // With no table displayed the call stops before reading any hand, leaves the trick view
    // without a parent and writes a trace.
    app.table = nullptr;
    platform::TraceCapture traces;
    gsv.send_cards_to_all_players();
    EXPECT_TRUE(krootOf(1).empty());
    EXPECT_EQ(gsv.tableDeck->parent(), nullptr);
    EXPECT_TRUE(traces.contains("table screen is not displayed"));
}

}  // namespace

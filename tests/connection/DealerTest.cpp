// The offline dealer: four hand texts of thirteen cards each, dealt round from a seeded shuffle.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TableDouble.h"
#include "cards/core/CardText.h"

namespace {

using connection_test::GsvFixture;
using velmora::core::Card;

// Reads one player's hand text, player 1 to 4, back into cards. gtest's ASSERT macros cannot be
// used in a function that returns a value, so an unreadable text is recorded with EXPECT and comes
// back as an empty hand, which then stops the caller at its size check.
std::vector<Card> handOf(connection::Start_gsv& g, int player) {
    const auto cards = velmora::core::readHand(g.handTextOf(player));
    EXPECT_TRUE(cards.has_value()) << "player " << player << ": " << g.handTextOf(player);
    return cards.value_or(std::vector<Card>{});
}

TEST(DealerTest, DealsThirteenCardsEachRoundTheTableWithNoCardTwice) {
    GsvFixture f(12345);
    // Three deals from one object show that a later deal neither runs the deck down nor adds to
    // the hands of the one before.
    for (int deal = 0; deal < 3; ++deal) {
        f.gsv.dealCards2();
        // The deck keeps its shuffled order after the deal, so it serves as the reference for what
        // each player should hold.
        const auto& deck = f.gsv.visualDeck->_deck.cards;
        ASSERT_EQ(deck.size(), 52u) << "the deal reads the deck without taking cards off it";
        std::set<std::pair<int, int>> seen;
        for (int player = 1; player <= 4; ++player) {
            const auto hand = handOf(f.gsv, player);
            ASSERT_EQ(hand.size(), 13u) << "deal " << deal << ", player " << player;
            for (std::size_t k = 0; k < hand.size(); ++k) {
                // Card i of the deck goes to player (i mod 4) + 1, in dealing order.
                const std::size_t i = 4 * k + static_cast<std::size_t>(player - 1);
                EXPECT_EQ(hand[k], deck[i]) << "deal " << deal << ", deck card " << i;
                EXPECT_TRUE(velmora::core::CardValue::isPlayValue(hand[k].value));
                EXPECT_TRUE(velmora::core::Suit::isCardSuit(hand[k].suit));
                // A set drops duplicates, so 52 entries out of four hands of thirteen mean that no
                // card was dealt twice and none is missing.
                seen.insert({hand[k].value, hand[k].suit});
            }
            // The array counts players from 0, while handTextOf() counts them from 1.
            EXPECT_EQ(f.gsv.temp_array_cards_player[static_cast<std::size_t>(player - 1)].size(), 13u);
        }
        EXPECT_EQ(seen.size(), 52u) << "deal " << deal << " holds every card once";
    }
}

TEST(DealerTest, WritesEveryCardFollowedByAComma) {
    GsvFixture f;
    // Old content with two commas: a deal that appended to it would end with 15 commas instead of
    // 13.
    f.gsv.string_array_cards_player_2 = "left,over,";
    f.gsv.dealCards2();
    const std::string& text = f.gsv.string_array_cards_player_2;
    // The comma ends a card rather than separating two, so the count equals the number of cards
    // and the text closes with a comma. Code that splits on it has to expect nothing after the
    // last one.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 13);
    EXPECT_EQ(text.back(), ',');
    EXPECT_NE(text.front(), ',');
    EXPECT_EQ(text.find("over"), std::string::npos) << "a deal replaces the hand text";
}

TEST(DealerTest, TheSeedDecidesTheDeal) {
    // Two objects share a seed and the third differs by one. Comparing the first and the last hand
    // of a and b covers both ends of the round.
    GsvFixture a(99), b(99), c(100);
    a.gsv.dealCards2();
    b.gsv.dealCards2();
    c.gsv.dealCards2();
    EXPECT_EQ(a.gsv.string_array_cards_player_1, b.gsv.string_array_cards_player_1);
    EXPECT_EQ(a.gsv.string_array_cards_player_4, b.gsv.string_array_cards_player_4);
    EXPECT_NE(a.gsv.string_array_cards_player_1, c.gsv.string_array_cards_player_1);
    // Here b still holds its first deal, which equals a's first, so the comparison sets a's second
    // deal against its own first one.
    a.gsv.dealCards2();
    EXPECT_NE(a.gsv.string_array_cards_player_1, b.gsv.string_array_cards_player_1) << "each deal shuffles anew";
}

TEST(DealerTest, TouchesNothingButTheHandTexts) {
    GsvFixture f;
    // The players must exist before the deal, as the test looks into player1's deck afterwards.
    // The empty deck shows that dealing writes texts and puts no card objects into the seats.
    f.gsv.makePlayers();
    f.gsv.dealCards2();
    EXPECT_TRUE(f.gsv.array_kroot_player_1.empty());
    EXPECT_TRUE(f.gsv.player1->playerDeck->cards.empty());
    EXPECT_EQ(f.table.trick->numChildren(), 0);
}

}  // namespace

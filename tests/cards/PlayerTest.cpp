/*
 * Checks the seat record, both with its plain hand of card values and with a recording hand put in
 * as the template argument. The record passes cards, layouts, turns and void questions on to
 * whichever hand it holds. Removing a card also lays the remaining cards out again, and the
 * recording hand's call list shows that order.
 */
#include "cards/core/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using velmora::core::BasicPlayer;
using velmora::core::Card;
using velmora::core::CardHand;
using velmora::core::Player;

namespace {

// A hand of card objects that records what the record asked of it, as a hand view would be asked.
struct RecordingHand {
    using CardPtr = std::shared_ptr<Card>;
    RecordingHand(int direction, int seat) : spreadingDirection(direction), seatIndex(seat) {}
    void addCard(CardPtr card) { cards.push_back(std::move(card)); }
    // Compares pointers, so only the very object that was added is removed, not another card of
    // equal value.
    void removeCard(const CardPtr& card) { std::erase(cards, card); }
    // The card count in the entry shows when the layout ran: "arc1" after removing one of two
    // cards proves that the removal came first.
    void arrangeCardsOnArc() { calls.push_back("arc" + std::to_string(cards.size())); }
    void arrangeCardsOnLine() { calls.push_back("line" + std::to_string(cards.size())); }
    void flipCards() { calls.push_back("up"); }
    void unFlipCards() { calls.push_back("down"); }
    bool suitVoid(int suit) const {
        return std::none_of(cards.begin(), cards.end(), [&](const CardPtr& c) { return c->suit == suit; });
    }
    int spreadingDirection;
    int seatIndex;
    std::vector<CardPtr> cards;
    std::vector<std::string> calls;
};

TEST(PlayerTest, MakesItsHandForTheSeat) {
    const Player player(3, 1, 0);
    ASSERT_NE(player.playerDeck, nullptr);
    EXPECT_EQ(player.playerDeck->seatIndex(), 2);
    EXPECT_EQ(player.playerDeck->spreadingDirection(), 1);
    EXPECT_EQ(player.seatIndex(), 2);
    EXPECT_EQ(player.bids, 0);
    EXPECT_EQ(player.tricks, 0);
    // The seat index is the number less one, so 0 would give -1; the constructor must throw
    // instead of making such a seat.
    EXPECT_THROW(Player(0, 1, 0), std::invalid_argument);
    EXPECT_THROW(Player(5, 1, 0), std::invalid_argument);
}

TEST(PlayerTest, RemovingACardAnswersItAndLaysTheRestOutAgain) {
    BasicPlayer<RecordingHand> player(1, 1, 0);
    auto ace = std::make_shared<Card>(Card{14, 2});
    auto two = std::make_shared<Card>(Card{2, 0});
    player.addCard(ace);
    player.addCard(two);
    player.arrangeDeck();
    EXPECT_EQ(player.removeCard(ace), ace) << "the same card object comes back, to move to the trick";
    EXPECT_EQ(player.playerDeck->cards, std::vector<RecordingHand::CardPtr>{two});
    EXPECT_EQ(player.playerDeck->calls, (std::vector<std::string>{"arc2", "arc1"}));

    // The third argument chooses the layout: with 1 arrangeDeck asks for the line, with 0, as
    // above, for the arc.
    BasicPlayer<RecordingHand> other(2, 1, 1);
    other.arrangeDeck();
    other.flipPlayerCards();
    other.unFlipPlayerCards();
    EXPECT_EQ(other.playerDeck->calls, (std::vector<std::string>{"line0", "up", "down"}));
}

TEST(PlayerTest, PlainHandSortsAtItsFirstLayoutAndAnswersVoidSuits) {
    Player player(1, 1, 0);
    for (Card c : {Card{14, 2}, Card{13, 3}, Card{10, 1}, Card{2, 0}, Card{5, 3}}) player.addCard(c);
    player.arrangeDeck();
    EXPECT_EQ(player.playerDeck->cards, (std::vector<Card>{{2, 0}, {10, 1}, {5, 3}, {13, 3}, {14, 2}}))
        << "Clubs, Diamonds, Spades, Hearts, each from the two up";

    // The plain hand holds cards by value, so an equal card made on the spot is enough to remove
    // one.
    EXPECT_EQ(player.removeCard(Card{10, 1}), (Card{10, 1}));
    EXPECT_EQ(player.playerDeck->cards, (std::vector<Card>{{2, 0}, {5, 3}, {13, 3}, {14, 2}}));
    EXPECT_TRUE(player.suitVoid(1));
    EXPECT_FALSE(player.suitVoid(2));
    EXPECT_FALSE(player.suitVoid(4)) << "Sans is never void";
    EXPECT_FALSE(player.suitVoid(7));

    // Void questions go to the hand held at that moment. An answer remembered from the old hand
    // would say that Clubs are not void, since the two of Clubs was still there.
    player.playerDeck = std::make_shared<CardHand>(0, 0);
    EXPECT_TRUE(player.suitVoid(0)) << "a new, empty hand is void in every suit";
    EXPECT_FALSE(player.suitVoid(4));
}

}  // namespace

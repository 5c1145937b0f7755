#pragma once
// A seat's hand as plain cards, for seats that nobody looks at (the server's table, tests); the hand view of
// cards/visual/ is the same hand with pictures. Both order the hand the same way, by inHandOrder.

#include <span>
#include <vector>

#include "cards/core/Card.h"

namespace velmora::core {

// Hand order, left to right: Clubs, Diamonds, Spades, Hearts, each from the two up to the Ace. The strategies
// rely on it; it differs from the rank of suits in bids.
bool inHandOrder(const Card& a, const Card& b);
void sortInHandOrder(std::vector<Card>& cards);

class CardHand {
  public:
    CardHand(int spreadingDirection, int seatIndex) : spreadingDirection_(spreadingDirection), seatIndex_(seatIndex) {}

    // Cards are added while the hand is built, before its first layout.
    void addCard(const Card& card) { cards.push_back(card); }
    // Takes every occurrence of the card out; false when it was not in the hand.
    bool removeCard(const Card& card);
    // Both layouts put the hand into hand order at their first call; removals keep the order.
    void arrangeCardsOnArc() { sortOnce(); }
    void arrangeCardsOnLine() { sortOnce(); }
    void flipCards() { faceUp_ = true; }
    void unFlipCards() { faceUp_ = false; }
    // True when the hand holds no card of a suit 0 to 3; false for any other code (Sans included).
    bool suitVoid(int suit) const;

    bool faceUp() const { return faceUp_; }
    int seatIndex() const { return seatIndex_; }
    int spreadingDirection() const { return spreadingDirection_; }

    // The hand: in the order added until the first layout, in hand order from then on.
    std::vector<Card> cards;

  private:
    void sortOnce();

    int spreadingDirection_;
    int seatIndex_;
    bool sorted_ = false;
    bool faceUp_ = true;
};

}  // namespace velmora::core

#pragma once
// The record of one seat at the table: its hand and the two counters the card-play strategy reads. The record is
// written once over the kind of hand it owns, so that the model stays free of pictures: `Player` owns plain
// cards (the server, tests), and the app's seats own a hand view of cards/visual/ through the same template
// (`BasicPlayer<visual::PlayerDeck>`), which then takes and answers card views.

#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "cards/core/CardHand.h"

namespace velmora::core {

// What a seat's hand offers the record: made from (spreading direction, seat index), laid out in one of two
// ways, turned face up or down, and asked whether it holds a suit. Adding and removing take the hand's own kind
// of card.
template <class H>
concept SeatHand = std::constructible_from<H, int, int> && requires(H hand, const H& held, int suit) {
    hand.arrangeCardsOnArc();
    hand.arrangeCardsOnLine();
    hand.flipCards();
    hand.unFlipCards();
    { held.suitVoid(suit) } -> std::convertible_to<bool>;
};

template <SeatHand Hand>
class BasicPlayer {
  public:
    // `index` is the player number 1 to 4 (chair + 1); the hand is made with the seat index `index` - 1. Every
    // caller passes spreading direction 1 and spreading kind 0. A number outside 1 to 4 is a programming fault.
    BasicPlayer(unsigned index, int spreadingDirection, int spreadingKind)
        : spreadingKind(spreadingKind), spreadingDirection(spreadingDirection), index_(index) {
        if (index < 1 || index > 4) {
            throw std::invalid_argument("Unknown player number (" + std::to_string(index) + ")");
        }
        playerDeck = std::make_shared<Hand>(spreadingDirection, static_cast<int>(index) - 1);
    }

    template <class C>
    void addCard(C&& card) {
        if (playerDeck) playerDeck->addCard(std::forward<C>(card));
    }

    // Spreading kind 0 lays the hand out as a row; any other only puts it into its container.
    void arrangeDeck() {
        if (!playerDeck) return;
        if (spreadingKind == 0) {
            playerDeck->arrangeCardsOnArc();
        } else {
            playerDeck->arrangeCardsOnLine();
        }
    }

    // Takes the card out of the hand, lays the rest out again and answers the same card, which the caller then
    // moves to the trick.
    template <class C>
    C removeCard(C card) {
        if (playerDeck) {
            playerDeck->removeCard(card);
            arrangeDeck();
        }
        return card;
    }

    void flipPlayerCards() {
        if (playerDeck) playerDeck->flipCards();
    }
    void unFlipPlayerCards() {
        if (playerDeck) playerDeck->unFlipCards();
    }

    // True when the hand holds no card of a suit 0 to 3 (a seat without a hand holds none); false for Sans and
    // any other code.
    bool suitVoid(int suit) const {
        if (!Suit::isCardSuit(suit)) return false;
        return !playerDeck || playerDeck->suitVoid(suit);
    }

    unsigned index() const { return index_; }
    int seatIndex() const { return static_cast<int>(index_) - 1; }

    // The seat's hand; a new one replaces it at every later deal.
    std::shared_ptr<Hand> playerDeck;
    // The seat's final call as the card-play strategy sees it; the strategy counts the tricks still wanted as
    // bids - tricks.
    int bids = 0;
    // Tricks the seat has won in the current round.
    int tricks = 0;
    int spreadingKind;
    int spreadingDirection;

  private:
    unsigned index_;
};

using Player = BasicPlayer<CardHand>;

}  // namespace velmora::core

#pragma once
// The hand view of one seat: its card views, sorted once at the first layout, laid out as a row in a container,
// turned face up or down, shortened as cards are played, and asked whether it holds a suit. Only the container
// is ever displayed (the local seat's, in the table's 1005 x 357 hand strip).

#include <array>
#include <memory>
#include <vector>

#include "cards/visual/VisualCard.h"
#include "platform/display/Container.h"
#include "platform/tween/Tweener.h"

namespace velmora::visual {

class PlayerDeck {
public:
    // The row's geometry in the hand strip: a full hand of 13 runs from x 20 to x 740, 60 units from card to
    // card; each card fewer moves the row 35 units to the right, so that it stays centred.
    static constexpr double kRowLeft = 20;
    static constexpr double kCardStep = 60;
    static constexpr double kShiftPerMissingCard = 35;
    static constexpr int kFullHand = 13;
    // Each card's slide, and the wait before the next one starts.
    static constexpr double kSlideSeconds = 0.1;
    static constexpr double kSlideStagger = 0.05;

    // Neither the spreading direction nor the seat index changes the layout.
    PlayerDeck(int spreadingDirection, int seatIndex);
    ~PlayerDeck();
    PlayerDeck(const PlayerDeck&) = delete;
    PlayerDeck& operator=(const PlayerDeck&) = delete;

    // Appends a card view while the hand is built, before its first layout.
    void addCard(std::shared_ptr<VisualCard> card);
    // Orders the hand once: Clubs, Diamonds, Spades, Hearts, each from the two up to the Ace. Later calls do
    // nothing.
    void sort();
    // Sorts at the first call, then slides every card to its place in the row, one after another from the left,
    // each drawn over its left neighbour. A layout started while the previous one still moves replaces it.
    void arrangeCardsOnArc();
    // Sorts at the first call, then puts the cards into the container in hand order without moving them.
    void arrangeCardsOnLine();
    // Takes every occurrence of the card view out of `cards`; false when it was not there. The view stays in the
    // container until the caller moves it (to the trick), and the rest is not laid out again.
    bool removeCard(const std::shared_ptr<VisualCard>& card);
    void flipCards();
    void unFlipCards();
    // Counts the cards of each suit 0 to 3 anew.
    void calculate_suit_cards() const;
    // True when the hand holds no card of a suit 0 to 3; false for any other code (Sans included).
    bool suitVoid(int suit) const;
    // Each card's place in a row of `count` cards.
    static double rowX(int index, int count);

    int seatIndex() const { return seatIndex_; }
    int spreadingDirection() const { return spreadingDirection_; }
    bool sorted() const { return sorted_; }
    // The counts of suits 0 to 3 at the last count.
    const std::array<int, 4>& suitCounts() const { return suitCounts_; }

    // The hand: in the order added until the first layout, in display order (left to right) from then on.
    std::vector<std::shared_ptr<VisualCard>> cards;
    // Holds the card views once the hand is laid out.
    std::shared_ptr<platform::Container> container;

private:
    void stopSlides();
    // Puts the cards on top of everything else in the container, in hand order.
    void stackCards();

    int spreadingDirection_;
    int seatIndex_;
    bool sorted_ = false;
    mutable std::array<int, 4> suitCounts_{};
    // The slides of the last layout, and the facility that runs them.
    platform::Tweener* slideTweener_ = nullptr;
    std::vector<platform::TweenId> slides_;
};

}  // namespace velmora::visual

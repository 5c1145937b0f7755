/*
 * Orders a hand by suit place and then by value, sorts it at most once through the layouts, and
 * answers removals and void-suit questions by scanning the cards.
 */
#include "cards/core/CardHand.h"

#include <algorithm>
#include <array>

namespace velmora::core {

namespace {

// Position of each suit code in hand order: Clubs, Diamonds, Spades, Hearts.
constexpr std::array<int, 4> kSuitPlace{0, 1, 3, 2};

int suitPlace(int suit) {
    // Any other suit sorts behind Hearts, whose place is 3.
    return Suit::isCardSuit(suit) ? kSuitPlace[static_cast<std::size_t>(suit)] : 4;
}

}  // namespace

bool inHandOrder(const Card& a, const Card& b) {
    const int pa = suitPlace(a.suit);
    const int pb = suitPlace(b.suit);
    // The king of Spades (place 2) comes before the two of Hearts (place 3), since values count
    // only within a suit.
    return pa != pb ? pa < pb : a.value < b.value;
}

void sortInHandOrder(std::vector<Card>& cards) {
    std::stable_sort(cards.begin(), cards.end(), inHandOrder);
}

bool CardHand::removeCard(const Card& card) {
    return std::erase(cards, card) > 0;
}

bool CardHand::suitVoid(int suit) const {
    if (!Suit::isCardSuit(suit)) return false;
    return std::none_of(cards.begin(), cards.end(), [suit](const Card& c) { return c.suit == suit; });
}

void CardHand::sortOnce() {
    if (sorted_) return;
    sortInHandOrder(cards);
    sorted_ = true;
}

}  // namespace velmora::core

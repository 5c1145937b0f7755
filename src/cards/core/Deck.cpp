/*
 * Builds the deck in a fixed order, value by value with one card of each suit, so a seeded shuffle
 * of a new deck can be repeated.
 */
#include "cards/core/Deck.h"

#include <array>

namespace velmora::core {

namespace {

constexpr std::array<int, 4> kSuitOrder{Suit::HEARTS, Suit::DIAMONDS, Suit::CLUBS, Suit::SPADES};

}  // namespace

Deck::Deck(DeckType type) : type_(type) {
    init();
}

void Deck::init() {
    cards.clear();
    auto addValue = [this](int value) {
        for (int suit : kSuitOrder) cards.push_back(Card{value, suit});
    };
    // Any type but WITH_JOKERS leaves the Jokers out.
    if (type_ == WITH_JOKERS) addValue(CardValue::JOKER);
    // Thirteen values in four suits give 52 cards, or 56 when the Jokers came first.
    for (int value = CardValue::TWO; value <= CardValue::ACE; ++value) addValue(value);
}

}  // namespace velmora::core

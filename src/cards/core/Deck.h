#pragma once
// A deck of cards, top card first, with a shuffle driven by an injected random generator so that a test or a
// replay can seed it. The game always builds decks without Jokers: 52 cards.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "cards/core/Card.h"

namespace velmora::core {

enum DeckType { WITH_JOKERS = 0, WITHOUT_JOKERS = 1 };

namespace detail {

// A uniform number in [0, bound), taken from the generator's raw output by rejection, so that a seeded shuffle
// gives the same order with every standard library (the standard distributions are not portable).
template <std::uniform_random_bit_generator G>
std::size_t uniformBelow(G& gen, std::size_t bound) {
    constexpr std::uint64_t range = static_cast<std::uint64_t>(G::max()) - static_cast<std::uint64_t>(G::min());
    static_assert(range >= 0xFFFF, "the shuffle needs a generator with at least 16 bits of range");
    const std::uint64_t n = bound;
    // The number of generator values is range + 1; keep the largest multiple of n of them.
    const std::uint64_t spare = (range % n + 1) % n;
    const std::uint64_t highest = range - spare;
    for (;;) {
        const std::uint64_t x = static_cast<std::uint64_t>(gen()) - static_cast<std::uint64_t>(G::min());
        if (x <= highest) return static_cast<std::size_t>(x % n);
    }
}

}  // namespace detail

class Deck {
  public:
    explicit Deck(DeckType type = WITHOUT_JOKERS);

    // Empties the deck and builds it again: values 2 up to the Ace (Jokers first for WITH_JOKERS), four cards
    // each in the suit order Hearts, Diamonds, Clubs, Spades. The two of Hearts is on top, the Ace of Spades at
    // the bottom.
    void init();

    // Puts the cards still in the deck into a random order: every order equally likely, the first card drawn on
    // top.
    template <class G>
    requires std::uniform_random_bit_generator<std::remove_reference_t<G>>
    void shuffle(G&& gen) {
        std::vector<Card> drawn;
        drawn.reserve(cards.size());
        while (!cards.empty()) {
            const auto at = detail::uniformBelow(gen, cards.size());
            drawn.push_back(cards[at]);
            cards.erase(cards.begin() + static_cast<std::ptrdiff_t>(at));
        }
        cards = std::move(drawn);
    }

    DeckType type() const { return type_; }

    // The cards still in the deck, the top card at index 0.
    std::vector<Card> cards;

  private:
    DeckType type_;
};

}  // namespace velmora::core

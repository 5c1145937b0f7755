#include "cards/core/Deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "cards/core/CardText.h"

using velmora::core::Card;
using velmora::core::Deck;

namespace {

std::set<std::pair<int, int>> asSet(const std::vector<Card>& cards) {
    std::set<std::pair<int, int>> set;
    for (const Card& c : cards) set.insert({c.value, c.suit});
    return set;
}

// A generator that always answers its lowest value, so every draw takes the card on top.
struct LowestGenerator {
    using result_type = std::uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFu; }
    result_type operator()() { return 0; }
};

TEST(DeckTest, BuildsFiftyTwoCardsTopFirst) {
    const Deck deck(velmora::core::WITHOUT_JOKERS);
    ASSERT_EQ(deck.cards.size(), 52u);
    EXPECT_EQ(asSet(deck.cards).size(), 52u);
    const std::vector<Card> top(deck.cards.begin(), deck.cards.begin() + 5);
    EXPECT_EQ(top, (std::vector<Card>{{2, 2}, {2, 1}, {2, 0}, {2, 3}, {3, 2}}));
    EXPECT_EQ(deck.cards.back(), (Card{14, 3}));
    for (const Card& c : deck.cards) {
        EXPECT_GE(c.value, 2);
        EXPECT_LE(c.value, 14);
    }

    const Deck jokers(velmora::core::WITH_JOKERS);
    ASSERT_EQ(jokers.cards.size(), 56u);
    const std::vector<Card> jokersTop(jokers.cards.begin(), jokers.cards.begin() + 5);
    EXPECT_EQ(jokersTop, (std::vector<Card>{{0, 2}, {0, 1}, {0, 0}, {0, 3}, {2, 2}}));
}

TEST(DeckTest, SeededShuffleKeepsTheCardsAndRepeats) {
    const Deck fresh;
    Deck a, b, c;
    a.shuffle(std::mt19937(7));
    b.shuffle(std::mt19937(7));
    c.shuffle(std::mt19937(8));
    EXPECT_EQ(asSet(a.cards), asSet(fresh.cards));
    EXPECT_EQ(a.cards.size(), 52u);
    EXPECT_EQ(a.cards, b.cards) << "the same seed deals the same game";
    EXPECT_NE(a.cards, c.cards);
    EXPECT_NE(a.cards, fresh.cards);
    // The draw is our own, not a library's distribution, so a replay seeded on one machine deals alike on
    // every other: the seeded order is pinned.
    const std::vector<Card> firstFive(a.cards.begin(), a.cards.begin() + 5);
    EXPECT_EQ(velmora::core::handText(firstFive), "6$3,7$3,7$0,5$3,7$1,");
}

TEST(DeckTest, FirstCardDrawnGoesOnTop) {
    Deck deck;
    const auto before = deck.cards;
    LowestGenerator lowest;
    deck.shuffle(lowest);
    EXPECT_EQ(deck.cards, before) << "drawing the top card every time keeps the order";
}

TEST(DeckTest, EveryCardIsEquallyLikelyOnTopAndAtTheBottom) {
    std::array<int, 52> top{}, bottom{};
    const Deck fresh;
    auto indexOf = [&](const Card& c) {
        return std::find(fresh.cards.begin(), fresh.cards.end(), c) - fresh.cards.begin();
    };
    std::mt19937 gen(2024);
    for (int i = 0; i < 5200; ++i) {
        Deck deck;
        deck.shuffle(gen);
        ++top[static_cast<std::size_t>(indexOf(deck.cards.front()))];
        ++bottom[static_cast<std::size_t>(indexOf(deck.cards.back()))];
    }
    // 100 expected for each card; a draw that can never reach one end of the deck leaves zeros.
    for (std::size_t i = 0; i < 52; ++i) {
        EXPECT_GT(top[i], 50) << "card " << i;
        EXPECT_LT(top[i], 160) << "card " << i;
        EXPECT_GT(bottom[i], 50) << "card " << i;
        EXPECT_LT(bottom[i], 160) << "card " << i;
    }
}

}  // namespace

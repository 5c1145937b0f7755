/*
 * Checks the two rules of a trick: which seat wins it and which cards may be played to it. Both
 * tests run named tables, trickWinner on four cards in seat order and validateCard on a hand, a
 * card and the suit led. An empty optional stands for no winner in the first and for a seat that
 * leads in the second.
 */
#include "offline/TrickRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using velmora::core::Card;
using velmora::core::Suit;

namespace {

constexpr int C = Suit::CLUBS, D = Suit::DIAMONDS, H = Suit::HEARTS, S = Suit::SPADES;

TEST(TrickRulesTest, TrickWinner) {
    struct Case {
        const char* name;
        std::array<Card, 4> bySeat;
        int led;
        int trump;
        // Counts seats from 1, while bySeat is indexed from 0: the third card winning gives 3.
        std::optional<int> winner;
    };
    const Case cases[] = {
        {"the highest trump wins", {{{10, S}, {14, S}, {2, H}, {13, H}}}, S, H, 4},
        {"without trumps, the highest of the suit led", {{{10, S}, {14, C}, {14, S}, {2, S}}}, S, H, 3},
        {"a lone low trump beats the Ace led", {{{2, H}, {13, S}, {14, S}, {3, S}}}, S, H, 1},
        {"Sans has no trump", {{{5, D}, {13, D}, {14, C}, {9, D}}}, D, Suit::SANS, 2},
        {"Sans: a high card of another suit never wins", {{{14, H}, {2, D}, {14, S}, {14, C}}}, D, Suit::SANS, 2},
        {"trumps led", {{{3, C}, {14, C}, {12, C}, {14, H}}}, C, C, 2},
        {"seat order does not matter", {{{9, H}, {8, H}, {14, D}, {10, H}}}, D, H, 4},
        {"a trick no card of which follows or trumps has no winner",
         {{{3, C}, {4, C}, {5, C}, {6, C}}},
         D,
         H,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offline::trickWinner(c.bySeat, c.led, c.trump), c.winner);
    }
}

// The trump is no input to these rules. Spades serve as trump only in the case names, and a seat
// void in the suit led may play anything it holds.
TEST(TrickRulesTest, FollowSuit) {
    const std::vector<Card> hand{{2, C}, {9, D}, {3, S}, {5, H}, {12, H}};
    const std::vector<Card> noHearts{{2, C}, {9, D}, {3, S}};
    struct Case {
        const char* name;
        // Refers to one of the two vectors above, which must outlive the table.
        const std::vector<Card>& hand;
        Card card;
        std::optional<int> led;
        bool legal;
    };
    const Case cases[] = {
        {"a leader plays any card it holds", hand, {2, C}, std::nullopt, true},
        {"a leader cannot play a card it does not hold", hand, {14, C}, std::nullopt, false},
        {"holding the suit led, a card of it", hand, {12, H}, H, true},
        {"holding the suit led, no other card", hand, {2, C}, H, false},
        {"holding the suit led, no trump either", hand, {3, S}, H, false},
        {"void in the suit led, a trump", noHearts, {3, S}, H, true},
        {"void in the suit led, any other card", noHearts, {9, D}, H, true},
        {"void in the suit led, still only a card it holds", noHearts, {14, S}, H, false},
        {"a card of the suit led that is not held", hand, {14, H}, H, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offline::validateCard(c.card, c.hand, c.led), c.legal);
    }

    EXPECT_EQ(offline::firstLegalCard(hand, std::nullopt), 0u);
    // The answer is an index into the hand: the 5 of hearts at 3 is the first heart. A void hand
    // falls back to index 0, and an empty one has no answer.
    EXPECT_EQ(offline::firstLegalCard(hand, H), 3u);
    EXPECT_EQ(offline::firstLegalCard(hand, S), 2u);
    EXPECT_EQ(offline::firstLegalCard(noHearts, H), 0u);
    EXPECT_EQ(offline::firstLegalCard(std::vector<Card>{}, H), std::nullopt);
}

}  // namespace

/*
 * Checks how a card is settled on when a strategy may answer with nothing or with a card the hand
 * may not play. A scripted strategy feeds chosen answers and records the count passed with each
 * question, so the tests see both the card and the path that led to it. The last test runs the
 * same choice with the built-in strategy and ends with an empty hand.
 */
#include "offline/CardChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "StrategyCards.h"

using offline::CardSource;
using offline::PlayView;
using strategy_test::card;
using strategy_test::hand;
using strategy_test::trick;
using velmora::core::Card;

namespace {

constexpr int C = 0, H = 2, S = 3;

// A strategy that answers from a script, one answer per question, and keeps the counts it was asked with.
struct ScriptedStrategy {
    std::vector<std::optional<Card>> answers;
    std::vector<int> counts;

    // The returned function captures this, so the ScriptedStrategy must outlive it and stay where
    // it is. The count is stored before the answer is looked up, so the first question reads
    // answers[0]; questions past the end of the script get nothing.
    offline::CardStrategy strategy() {
        return [this](const PlayView&, int count) {
            counts.push_back(count);
            const std::size_t at = counts.size() - 1;
            return at < answers.size() ? answers[at] : std::nullopt;
        };
    }
};

class CardChoiceTest : public testing::Test {
protected:
    // Third to play to a Spade trick, holding two Spades.
    std::vector<Card> cards = hand("C:27 D:K S:8Q H:A");
    std::vector<Card> table = trick("TS 3S");

    // Built from the members at the time of the call, so a test that changes the hand or the table
    // must do so first.
    PlayView view() const {
        PlayView v;
        v.hand = cards;
        v.bids = 3;
        // The Ace of Hearts is a trump, yet it is still refused while the hand holds Spades.
        v.trump = H;
        v.tableCards = table;
        v.trickSuit = S;
        return v;
    }
};

TEST_F(CardChoiceTest, TheTriesInOrder) {
    struct Case {
        const char* name;
        std::vector<std::optional<Card>> answers;
        Card played;
        CardSource source;
        // The first question carries the number of cards on the table, here 2; later ones carry 0,
        // as if the seat were leading.
        std::vector<int> counts;
    };
    const std::optional<Card> none;
    // An empty first answer leads to a LeadTrial, an illegal answer to one RetryTrial. Nothing,
    // then an illegal card, therefore asks three times (2, 0, 0), while an illegal first answer
    // allows only one more question. When these fail, the first legal card in hand order is
    // played: the eight of Spades, ahead of the Queen.
    const Case cases[] = {
        {"a legal first choice is played", {card("QS")}, card("QS"), CardSource::FirstTrial, {2}},
        {"nothing, then a legal lead choice", {none, card("8S")}, card("8S"), CardSource::LeadTrial, {2, 0}},
        {"another suit while holding Spades, then a Spade",
         {card("AH"), card("8S")},
         card("8S"),
         CardSource::RetryTrial,
         {2, 0}},
        {"another suit twice: the first Spade in hand order",
         {card("AH"), card("KD")},
         card("8S"),
         CardSource::FirstLegalCard,
         {2, 0}},
        {"nothing, an illegal lead choice, then a legal one",
         {none, card("2C"), card("QS")},
         card("QS"),
         CardSource::RetryTrial,
         {2, 0, 0}},
        {"nothing twice: the first legal card, no third try",
         {none, none},
         card("8S"),
         CardSource::FirstLegalCard,
         {2, 0}},
        {"a card the seat does not hold is refused",
         {card("AS"), none},
         card("8S"),
         CardSource::FirstLegalCard,
         {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedStrategy scripted{c.answers, {}};
        const auto choice = offline::PlayRandomCard(view(), scripted.strategy());
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->card, c.played);
        EXPECT_EQ(choice->source, c.source);
        EXPECT_EQ(scripted.counts, c.counts);
    }
}

TEST_F(CardChoiceTest, LeaderMayPlayAnyHeldCard) {
    // The view still names Spades as the trick's suit, but with no card on the table it binds
    // nobody, so the Ace of Hearts passes at the first try.
    table.clear();
    ScriptedStrategy scripted{{card("AH")}, {}};
    const auto choice = offline::PlayRandomCard(view(), scripted.strategy());
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->card, card("AH"));
    EXPECT_EQ(choice->source, CardSource::FirstTrial);
    EXPECT_EQ(scripted.counts, std::vector<int>{0});
}

TEST(CardChoiceByPlayAITest, TriesWithTheRealStrategy) {
    struct Case {
        const char* name;
        const char* hand;
        int bids;
        int trump;
        const char* table;
        int trickSuit;
        Card played;
        CardSource source;
    };
    // The second hand has neither the Spade led nor a Club trump, so the first try finds nothing
    // and the lead try gives the Queen of Diamonds. In the third, a bid of 0 on lead finds nothing
    // either time, and the hand's first card is played.
    const Case cases[] = {
        {"a leader playing to win: its first choice", "H:K2 C:3 D:4 S:5", 3, S, "", H, card("KH"),
         CardSource::FirstTrial},
        {"void, no trump, only honours: chosen again as leader", "D:JQ H:K", 3, C, "TS", S, card("QD"),
         CardSource::LeadTrial},
        {"a leader playing to lose that finds nothing: the hand's first card", "C:JQ S:K H:23", 0, H, "", C, card("JC"),
         CardSource::FirstLegalCard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cards = hand(c.hand);
        const auto table = trick(c.table);
        PlayView view;
        view.hand = cards;
        view.bids = c.bids;
        view.trump = c.trump;
        view.tableCards = table;
        view.trickSuit = c.trickSuit;
        // Without a second argument the built-in strategy answers.
        const auto choice = offline::PlayRandomCard(view);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->card, c.played);
        EXPECT_EQ(choice->source, c.source);
    }

    PlayView empty;
    // With no card to fall back on, the result is empty, so callers must test it before reading
    // the card.
    EXPECT_EQ(offline::PlayRandomCard(empty), std::nullopt);
}

}  // namespace

// Seeded random deals played through by the strategies, checking what must hold in every position rather than
// any one answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "cards/core/CardHand.h"
#include "cards/core/Deck.h"
#include "offline/BidAI.h"
#include "offline/CallEstimate.h"
#include "offline/CardChoice.h"
#include "offline/TrickRules.h"

using velmora::core::Card;

namespace {

// Seeds run from 1 up to this number. Each seed starts its own generator, so one deal can be
// replayed without those before it.
constexpr int kDeals = 400;

std::array<std::vector<Card>, 4> deal(std::mt19937& gen) {
    velmora::core::Deck deck;
    deck.shuffle(gen);
    std::array<std::vector<Card>, 4> hands;
    // Deals one card to each seat in turn, which gives every seat the 13 cards that the play loop
    // needs.
    for (std::size_t i = 0; i < deck.cards.size(); ++i) hands[i % 4].push_back(deck.cards[i]);
    // The same hand order that strategy_test::hand gives, and the one a seat holds its cards in.
    for (auto& h : hands) velmora::core::sortInHandOrder(h);
    return hands;
}

bool holds(const std::vector<Card>& hand, const Card& card) {
    return std::find(hand.begin(), hand.end(), card) != hand.end();
}

TEST(StrategyPropertyTest, EveryCardPlayedIsHeldAndFollowsSuit) {
    for (unsigned seed = 1; seed <= kDeals; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 gen(seed);
        auto hands = deal(gen);
        // 0 to 3 are the suits and 4 is Sans. The draws share one generator, so adding or
        // reordering one changes every value drawn after it.
        const int trump = static_cast<int>(gen() % 5);
        const offline::Bid winningBid{4 + static_cast<int>(gen() % 6), trump};
        // Seats count from 0 in this test, unlike the 1 to 4 of trickWinner.
        const int bidWinner = static_cast<int>(gen() % 4);
        std::array<int, 4> calls{};
        for (int seat = 0; seat < 4; ++seat) {
            // The bid winner is held to its bid of 4 to 9, while the others estimate from their
            // own hand and that bid.
            calls[seat] = seat == bidWinner ? winningBid.tricks : offline::CalculateCallTricks(hands[seat], winningBid);
        }
        std::array<int, 4> won{};
        int leader = bidWinner;
        // Whatever was led last in an earlier game.
        int trickSuit = static_cast<int>(gen() % 4);

        for (int t = 0; t < 13; ++t) {
            std::vector<Card> table;
            std::array<Card, 4> bySeat{};
            for (int k = 0; k < 4; ++k) {
                const int seat = (leader + k) % 4;
                // A reference, so that erasing the played card below shortens the seat's real
                // hand.
                auto& held = hands[seat];
                offline::PlayView view;
                view.hand = held;
                view.bids = calls[seat];
                view.tricks = won[seat];
                view.trump = trump;
                view.tableCards = table;
                // For the leader this is still the suit of the trick before, so the strategy also
                // meets an outdated suit with an empty table.
                view.trickSuit = trickSuit;
                const std::optional<int> led = table.empty() ? std::nullopt : std::optional(table.front().suit);

                // The strategy itself answers a card of the hand or none; following, it keeps to the suit led,
                // and a seat playing to lose always gets a card.
                const offline::PlayAI raw(view, static_cast<int>(table.size()));
                if (raw.validCard()) {
                    ASSERT_TRUE(holds(held, *raw.validCard()));
                    if (led) {
                        ASSERT_TRUE(offline::validateCard(*raw.validCard(), held, led));
                    }
                } else if (led) {
                    ASSERT_EQ(raw.status(), offline::PlayAim::Win);
                }

                // PlayAI may come back without a card, but this call must always produce a legal
                // one.
                const auto choice = offline::PlayRandomCard(view);
                ASSERT_TRUE(choice.has_value());
                ASSERT_TRUE(holds(held, choice->card));
                ASSERT_TRUE(offline::validateCard(choice->card, held, led));

                std::erase(held, choice->card);
                table.push_back(choice->card);
                // Stored by seat and not by order of play, because the winner is worked out as a
                // seat.
                bySeat[seat] = choice->card;
                if (k == 0) trickSuit = choice->card.suit;
            }
            // A winner must exist, since the leader's own card is of the suit led.
            const auto winner = offline::trickWinner(bySeat, trickSuit, trump);
            ASSERT_TRUE(winner.has_value());
            // Turns seat 1 to 4 into index 0 to 3. The winner of a trick leads the next one.
            leader = *winner - 1;
            ++won[leader];
        }
        for (const auto& h : hands) EXPECT_TRUE(h.empty());
    }
}

TEST(StrategyPropertyTest, BidsStayAboveThePreviousBidAndWithinTheWorth) {
    for (unsigned seed = 1; seed <= kDeals; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 gen(seed);
        const auto hands = deal(gen);
        for (const auto& h : hands) {
            // May be anything from 0 to 13 tricks, so it includes bids that leave little or no
            // room to go higher. Braces fix the order of the two draws, left to right.
            const offline::Bid prev{static_cast<int>(gen() % 14), static_cast<int>(gen() % 5)};
            // The trump comes before the tricks here, the reverse of the order in Bid.
            const offline::BidAI ai(h, prev.trump, prev.tricks);
            if (ai.maxTricks() < 4) {
                EXPECT_EQ(ai.decision(), offline::BidMove::Pass);
            }
            if (ai.decision() != offline::BidMove::Bid) continue;
            const offline::Bid bid = ai.bid();
            EXPECT_TRUE(offline::CheckTrueBid(bid, prev));
            // Rules out a mere repeat of the previous bid, apart from what CheckTrueBid accepts.
            EXPECT_NE(bid, prev);
            EXPECT_GE(bid.tricks, 4);
            EXPECT_LE(bid.tricks, std::min(ai.maxTricks(), 13));
            EXPECT_TRUE(velmora::core::Suit::isCardSuit(bid.trump));
        }
    }
}

TEST(StrategyPropertyTest, LastCallerNeverCallsTheForbiddenNumber) {
    // A quarter of the deals is enough work, as each one tries 10 bids with 18 forbidden numbers.
    for (unsigned seed = 1; seed <= kDeals / 4; ++seed) {
        std::mt19937 gen(seed);
        const auto hands = deal(gen);
        for (int bid = 4; bid <= 13; ++bid) {
            // The forbidden number is 13 less the other three calls, so it drops below 0 once they
            // pass 13: others at 15 give -2. Such values, and those above the bid, forbid no
            // possible call.
            for (int CannotCall = -2; CannotCall <= 15; ++CannotCall) {
                const offline::Bid winningBid{bid, static_cast<int>(seed % 5)};
                const int call = offline::CalculateCallTricksLastCaller(hands[seed % 4], winningBid, CannotCall);
                ASSERT_NE(call, CannotCall) << "seed " << seed << " bid " << bid;
                ASSERT_GE(call, 0);
                // No seat may call more than the winning bid.
                ASSERT_LE(call, bid);
            }
        }
    }
}

}  // namespace

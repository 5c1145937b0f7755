// Time per computer decision: a bid, a final call and a card, each over a fixed set of seeded positions. The
// card positions are taken from deals played through by the strategies themselves, so they cover leading and
// following, winning and losing, early and late in a round.

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "cards/core/CardHand.h"
#include "cards/core/Deck.h"
#include "offline/BidAI.h"
#include "offline/CallEstimate.h"
#include "offline/CardChoice.h"
#include "offline/TrickRules.h"

namespace {

using velmora::core::Card;

constexpr unsigned kDeals = 64;

struct Hands {
    std::array<std::vector<Card>, 4> seats;
};

// Deals round the seats one card at a time (card 5 goes to seat 1). The generator is made afresh
// from the seed, so a deal does not depend on those before it.
Hands deal(unsigned seed) {
    std::mt19937 gen(seed);
    velmora::core::Deck deck;
    deck.shuffle(gen);
    Hands hands;
    for (std::size_t i = 0; i < deck.cards.size(); ++i) hands.seats[i % 4].push_back(deck.cards[i]);
    for (auto& h : hands.seats) velmora::core::sortInHandOrder(h);
    return hands;
}

// One seat's position at its card turn, owning what the view points to.
struct CardPosition {
    std::vector<Card> hand;
    std::vector<Card> table;
    int bids = 0;
    int tricks = 0;
    int trump = 0;
    int trickSuit = 0;

    offline::PlayView view() const {
        offline::PlayView v;
        v.hand = hand;
        v.bids = bids;
        v.tricks = tricks;
        v.trump = trump;
        v.tableCards = table;
        v.trickSuit = trickSuit;
        return v;
    }
};

// Plays each deal out for 13 tricks and records every seat's position just before its card: 64
// deals * 52 cards = 3328 positions, in playing order.
std::vector<CardPosition> cardPositions() {
    std::vector<CardPosition> positions;
    for (unsigned seed = 1; seed <= kDeals; ++seed) {
        Hands hands = deal(seed);
        const int trump = static_cast<int>(seed % 5);
        // Trump and bid share a remainder, so they vary together: seed 7 gives trump 2 and a bid
        // of 6, with seat 3 leading first.
        const offline::Bid winningBid{4 + static_cast<int>(seed % 5), trump};
        std::array<int, 4> calls{};
        // Calls are fixed here, on full hands, because the play below removes cards from them.
        for (int s = 0; s < 4; ++s) calls[s] = offline::CalculateCallTricks(hands.seats[s], winningBid);
        std::array<int, 4> won{};
        int leader = static_cast<int>(seed % 4);
        int trickSuit = 0;
        for (int t = 0; t < 13; ++t) {
            std::vector<Card> table;
            std::array<Card, 4> bySeat{};
            for (int k = 0; k < 4; ++k) {
                const int seat = (leader + k) % 4;
                CardPosition p{hands.seats[seat], table, calls[seat], won[seat], trump, trickSuit};
                // The result is dereferenced unchecked: the hand still holds 13 - t cards, so at
                // least one. The view is finished with before p is moved away below.
                const Card played = offline::PlayRandomCard(p.view())->card;
                positions.push_back(std::move(p));
                // Only the dealt hand shrinks; the recorded position has its own copy, with the
                // played card still in it.
                std::erase(hands.seats[seat], played);
                table.push_back(played);
                bySeat[seat] = played;
                if (k == 0) trickSuit = played.suit;
            }
            // The winner comes back as a seat from 1 to 4, hence the - 1. It needs the cards by
            // seat, while the table vector holds them in playing order.
            leader = *offline::trickWinner(bySeat, trickSuit, trump) - 1;
            ++won[leader];
        }
    }
    return positions;
}

void BM_BidDecision(benchmark::State& state) {
    std::vector<Hands> deals;
    for (unsigned seed = 1; seed <= kDeals; ++seed) deals.push_back(deal(seed));
    std::size_t i = 0;
    for (auto _ : state) {
        // As 4 divides 64, a deal is met with one seat only (deal 5 with seat 1), so 64 hands take
        // turns.
        const auto& h = deals[i % kDeals].seats[i % 4];
        const offline::BidAI ai(h, static_cast<int>(i % 5), 4 + static_cast<int>(i % 4));
        benchmark::DoNotOptimize(ai.decision());
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BidDecision);

void BM_CallDecision(benchmark::State& state) {
    std::vector<Hands> deals;
    for (unsigned seed = 1; seed <= kDeals; ++seed) deals.push_back(deal(seed));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& h = deals[i % kDeals].seats[i % 4];
        // Bids run from 4 to 9: at i = 65 this is {9, 0}, with 1 as the last argument below.
        const offline::Bid winningBid{4 + static_cast<int>(i % 6), static_cast<int>(i % 5)};
        benchmark::DoNotOptimize(offline::CalculateCallTricksLastCaller(h, winningBid, static_cast<int>(i % 8)));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallDecision);

void BM_CardDecision(benchmark::State& state) {
    // Built before the timed loop, so playing the deals out is not measured; the views made in the
    // loop point into this vector.
    const std::vector<CardPosition> positions = cardPositions();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(offline::PlayRandomCard(positions[i % positions.size()].view()));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CardDecision);

}  // namespace

BENCHMARK_MAIN();

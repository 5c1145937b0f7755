// Index: [SECTION] Hand and table lookups, [SECTION] Decision, [SECTION] Leading and following rules,
// [SECTION] Low cards.

#include "offline/PlayAI.h"

#include <algorithm>
#include <bit>
#include <tuple>

namespace offline {

using velmora::core::Card;
using velmora::core::CardValue;
using velmora::core::Suit;

namespace {

using Mask = unsigned;

// Suits in hand order: Clubs, Diamonds, Spades, Hearts.
constexpr std::array<int, 4> kHandOrder{Suit::CLUBS, Suit::DIAMONDS, Suit::SPADES, Suit::HEARTS};

int lowest(Mask m) {
    return std::countr_zero(m);
}
int highest(Mask m) {
    return std::bit_width(m) - 1;
}
// The cards above `value`, and below it.
Mask above(Mask m, int value) {
    return m & ~((Mask{2} << value) - 1);
}
Mask below(Mask m, int value) {
    return m & ((Mask{1} << value) - 1);
}

int honourPoints(int value) {
    return value >= CardValue::JACK ? value - CardValue::TEN : 0;
}

}  // namespace

// [SECTION] Hand and table lookups

Mask PlayAI::held(int suit) const {
    return Suit::isCardSuit(suit) ? held_[static_cast<std::size_t>(suit)] : 0;
}

bool PlayAI::isTrump(int suit) const {
    return Suit::isCardSuit(trump_) && suit == trump_;
}

bool PlayAI::trumped() const {
    return std::any_of(tableCards_.begin(), tableCards_.end(), [this](const Card& c) { return isTrump(c.suit); });
}

int PlayAI::checkHighestCardOnTable(int suit) const {
    int best = 0;
    for (const Card& c : tableCards_) {
        if (c.suit == suit) best = std::max(best, c.value);
    }
    return best;
}

// From a block of one suit's cards: the highest second to play, the lower middle third, the lowest fourth.
std::optional<Card> PlayAI::byTableCount(Mask block, int suit) const {
    if (block == 0) return std::nullopt;
    const int n = std::popcount(block);
    int skip = 0;
    if (count_ == 1) {
        skip = n - 1;
    } else if (count_ == 2) {
        skip = (n - 1) / 2;
    }
    for (int i = 0; i < skip; ++i) block &= block - 1;
    return Card{lowest(block), suit};
}

void PlayAI::checkMyTrump(std::span<const Card> hand) {
    for (int s = 0; s < 4; ++s) power_[static_cast<std::size_t>(s)].suit = s;
    for (const Card& card : hand) {
        if (!Suit::isCardSuit(card.suit) || !CardValue::isPlayValue(card.value)) continue;
        const auto s = static_cast<std::size_t>(card.suit);
        held_[s] |= Mask{1} << card.value;
        SuitRecord& record = power_[s];
        record.value += card.value;
        ++record.count;
        record.HTricks += honourPoints(card.value);
        if (card.value >= CardValue::SEVEN && card.value <= CardValue::TEN) ++record.MTricks;
    }
    // On a full tie the lower suit counts weaker.
    std::stable_sort(power_.begin(), power_.end(), [](const SuitRecord& a, const SuitRecord& b) {
        return std::tie(a.value, a.count, a.HTricks, a.MTricks) < std::tie(b.value, b.count, b.HTricks, b.MTricks);
    });
}

// [SECTION] Decision

PlayAI::PlayAI(const PlayView& view, int count)
    : tableCards_(view.tableCards),
      trump_(view.trump),
      count_(count),
      ledSuit_(view.tableCards.empty() ? view.trickSuit : view.tableCards.front().suit) {
    checkMyTrump(view.hand);
    desiredTricks_ = view.bids - view.tricks;
    status_ = desiredTricks_ <= 0 ? PlayAim::Lose : PlayAim::Win;
    if (status_ == PlayAim::Win) {
        validCard_ = count_ == 0 ? first2win() : play2win();
    } else {
        validCard_ = count_ == 0 ? first2lose() : play2lose();
    }
}

// [SECTION] Leading and following rules

std::optional<Card> PlayAI::first2win() const {
    // An honour of the suit led last, unless that is the seat's weakest suit.
    for (int value = CardValue::ACE; value >= CardValue::JACK; --value) {
        for (std::size_t i = 3; i >= 1; --i) {
            const int suit = power_[i].suit;
            if (suit == ledSuit_ && (held(suit) >> value & 1)) return Card{value, suit};
        }
    }
    const int strongest = power_[3].suit;
    if (held(strongest) == 0) return std::nullopt;
    return Card{highest(held(strongest)), strongest};
}

std::optional<Card> PlayAI::play2win() const {
    const int s = ledSuit_;
    if (const Mask led = held(s)) {
        // Once the trick is trumped the suit led cannot win it.
        if (trumped() && !isTrump(s)) return Card{lowest(led), s};
        const Mask beating = above(led, checkHighestCardOnTable(s));
        if (beating == 0) return Card{lowest(led), s};
        return byTableCount(beating, s);
    }
    if (const Mask trumps = held(trump_)) {
        if (trumped()) {
            const Mask over = above(trumps, checkHighestCardOnTable(trump_));
            if (over != 0) return byTableCount(over, trump_);
            if (auto low = lowCardSearch()) return low;
        }
        return byTableCount(trumps, trump_);
    }
    if (auto low = lowCardSearch()) return low;
    return lowestOfWeakestSuit();
}

std::optional<Card> PlayAI::first2lose() const {
    if (auto low = lowCardSearch()) return low;
    return lowestOfWeakestSuit();
}

std::optional<Card> PlayAI::play2lose() const {
    const int s = ledSuit_;
    if (const Mask led = held(s)) {
        if (trumped()) {
            if (!isTrump(s)) return Card{highest(led), s};
            const Mask under = below(led, checkHighestCardOnTable(s));
            return Card{under != 0 ? highest(under) : lowest(led), s};
        }
        const Mask under = below(led, checkHighestCardOnTable(s));
        return Card{highest(under != 0 ? under : led), s};
    }
    if (const Mask trumps = held(trump_)) {
        if (!trumped()) return Card{lowest(trumps), trump_};
        const Mask under = below(trumps, checkHighestCardOnTable(trump_));
        return Card{highest(under != 0 ? under : trumps), trump_};
    }
    return checkMyLowestCardOfAll();
}

// [SECTION] Low cards

// The lowest card from the two to the ten outside the trump, from the weaker suit when two hold that value.
std::optional<Card> PlayAI::lowCardSearch() const {
    for (int value = CardValue::TWO; value <= CardValue::TEN; ++value) {
        for (const SuitRecord& record : power_) {
            if (!isTrump(record.suit) && (held(record.suit) >> value & 1)) return Card{value, record.suit};
        }
    }
    return std::nullopt;
}

// The first non-trump suit by code with the smallest sum of values; a void suit has 0 and comes first.
int PlayAI::checkMyLowest() const {
    int weakest = -1;
    int least = 0;
    for (const SuitRecord& record : power_) {
        if (isTrump(record.suit)) continue;
        if (weakest < 0 || record.value < least || (record.value == least && record.suit < weakest)) {
            weakest = record.suit;
            least = record.value;
        }
    }
    return weakest;
}

std::optional<Card> PlayAI::lowestOfWeakestSuit() const {
    const int suit = checkMyLowest();
    if (held(suit) == 0) return std::nullopt;
    return Card{lowest(held(suit)), suit};
}

// Scans the hand in hand order for a non-trump card no higher than the last one taken and of a lower suit code:
// the lowest card of the first non-trump suit in hand order, where a lowest Heart no higher than the lowest
// Spade replaces it. Without such a card, the hand's first card.
std::optional<Card> PlayAI::checkMyLowestCardOfAll() const {
    std::optional<Card> first;
    std::optional<Card> candidate;
    int valueBound = CardValue::ACE + 1;
    int suitBound = Suit::SANS + 1;
    for (int suit : kHandOrder) {
        for (Mask m = held(suit); m != 0; m &= m - 1) {
            const Card card{lowest(m), suit};
            if (!first) first = card;
            if (!isTrump(suit) && card.value <= valueBound && suit < suitBound) {
                candidate = card;
                valueBound = card.value;
                suitBound = suit;
            }
        }
    }
    return candidate ? candidate : first;
}

}  // namespace offline

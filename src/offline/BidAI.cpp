#include "offline/BidAI.h"

#include <algorithm>
#include <tuple>

namespace offline {

using velmora::core::Card;
using velmora::core::CardValue;
using velmora::core::Suit;

namespace {

// A hand can be worth no more than all thirteen tricks.
constexpr int kMostTricks = 13;
// After the human has passed, this many computer bids stand in a round.
constexpr int kBidsAfterHumanPass = 6;
// Automatic bids a local seat makes in one online round.
constexpr int kOnlineAutoBids = 3;

}  // namespace

BidAI::BidAI(std::span<const Card> hand, int prevTrump, int prevTricks) {
    checkMyTrump(hand);
    callTricks_ = prevTricks >= 4 ? prevTricks : 4;

    int honours = 0;
    for (const Card& card : hand) {
        if (Suit::isCardSuit(card.suit) && card.value > CardValue::TEN && card.value <= CardValue::ACE) ++honours;
    }
    maxTricks_ = honours + power_.back().MTricks / 2;
    checkBid(prevTrump, prevTricks);
}

void BidAI::checkMyTrump(std::span<const Card> hand) {
    for (int s = 0; s < 4; ++s) power_[static_cast<std::size_t>(s)].suit = s;
    for (const Card& card : hand) {
        if (!Suit::isCardSuit(card.suit) || !CardValue::isPlayValue(card.value)) continue;
        SuitRecord& record = power_[static_cast<std::size_t>(card.suit)];
        record.value += card.value;
        ++record.count;
        if (card.value > CardValue::TEN) ++record.HTricks;
        if (card.value >= CardValue::SEVEN && card.value <= CardValue::TEN) ++record.MTricks;
    }
    // On a full tie the higher suit counts stronger: at the same number it is the one that outbids more.
    std::stable_sort(power_.begin(), power_.end(), [](const SuitRecord& a, const SuitRecord& b) {
        return std::tie(a.value, a.HTricks, a.MTricks, a.count) < std::tie(b.value, b.HTricks, b.MTricks, b.count);
    });
    callTrump_ = power_.back().suit;
}

void BidAI::checkBid(int prevTrump, int prevTricks) {
    decision_ = BidMove::Pass;
    if (maxTricks_ < 4 || callTricks_ > maxTricks_) return;
    if (callTricks_ > prevTricks) {
        // No bid yet: open with 4 of the preferred suit.
        decision_ = BidMove::Bid;
    } else if (callTrump_ > prevTrump) {
        decision_ = BidMove::Bid;
    } else if (maxTricks_ >= prevTricks + 1 && prevTricks < kMostTricks) {
        callTricks_ = prevTricks + 1;
        decision_ = BidMove::Bid;
    }
}

BidMove offlineBidMove(const BidAI& decision, AuctionState human, int& LoopCounter) {
    if (decision.decision() == BidMove::Pass) return BidMove::Pass;
    if (human == AuctionState::Call) return BidMove::Bid;
    ++LoopCounter;
    return LoopCounter <= kBidsAfterHumanPass ? BidMove::Bid : BidMove::Pass;
}

BidMove onlineBidMove(const BidAI& decision, const Bid& minimum, int& onlineBidLoopCounter) {
    if (decision.decision() == BidMove::Pass) return BidMove::Pass;
    if (!CheckTrueBid(decision.bid(), minimum) || onlineBidLoopCounter >= kOnlineAutoBids) return BidMove::Pass;
    ++onlineBidLoopCounter;
    return BidMove::Bid;
}

}  // namespace offline

#pragma once
// The bid strategy: one move of the trump auction for one seat, from its own hand and the previous bid alone.
// It bids the suit it holds most in card values, never Sans, always strictly above the previous bid and never
// above the hand's worth; otherwise it passes. The computer seats use it offline and the local seat uses it
// online when its turn runs out; each mode then applies its own limit on how many bids stand.

#include <array>
#include <span>

#include "cards/core/Card.h"
#include "offline/Bid.h"

namespace offline {

enum class BidMove { Bid, Pass };

// A seat's state in the auction: still bidding, or passed (a Dash counts as passed).
enum class AuctionState { Call, Pass };

class BidAI {
public:
    // One suit's strength for bidding, counted over the hand.
    struct SuitRecord {
        int value = 0;    // the sum of the card values, Ace 14; 0 for a void suit
        int HTricks = 0;  // cards above 10
        int MTricks = 0;  // cards from 7 to 10
        int count = 0;
        int suit = 0;
    };

    // Decides at once. `hand` is the seat's current hand; the previous bid is what the caller measures from
    // (a number below 4 means no bid yet, and the seat may open with 4).
    BidAI(std::span<const velmora::core::Card> hand, int prevTrump, int prevTricks);

    BidMove decision() const { return decision_; }
    // The bid when the decision is a bid; on a pass, the preferred suit with the number it started from.
    Bid bid() const { return {callTricks_, callTrump_}; }
    int callTrump() const { return callTrump_; }
    int callTricks() const { return callTricks_; }
    // The most tricks the hand is worth bidding: its Jacks, Queens, Kings and Aces, and half the cards from 7 to
    // 10 of the preferred suit.
    int maxTricks() const { return maxTricks_; }
    // The four suits, weakest first; the last is the preferred suit.
    const std::array<SuitRecord, 4>& power() const { return power_; }

private:
    void checkMyTrump(std::span<const velmora::core::Card> hand);
    void checkBid(int prevTrump, int prevTricks);

    std::array<SuitRecord, 4> power_{};
    int callTrump_ = 0;
    int callTricks_ = 4;
    int maxTricks_ = 0;
    BidMove decision_ = BidMove::Pass;
};

// What an offline computer seat does with the decision. While the human is still bidding, every bid stands;
// once the human has passed, each bid adds one to `LoopCounter` (the round's count, 0 at every deal) and the
// seventh and every later one become passes.
BidMove offlineBidMove(const BidAI& decision, AuctionState human, int& LoopCounter);

// What the local seat's automatic bid does online: a bid is made only when it reaches the standing `minimum`
// and fewer than three automatic bids were made this round (`onlineBidLoopCounter`, 0 at every round, counts
// the bids made); otherwise the seat passes.
BidMove onlineBidMove(const BidAI& decision, const Bid& minimum, int& onlineBidLoopCounter);

}  // namespace offline

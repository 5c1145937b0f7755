#pragma once
// A bid of the trump auction: a number of tricks with a suit, ranked by number first and then by suit (Clubs 0 <
// Diamonds 1 < Hearts 2 < Spades 3 < Sans 4). The winning bid of an auction is the same pair, read by the call
// estimate.

#include "cards/core/Card.h"

namespace offline {

struct Bid {
    int tricks = 4;
    int trump = velmora::core::Suit::CLUBS;

    friend bool operator==(const Bid&, const Bid&) = default;
};

// Whether `selection` reaches the auction's standing `minimum`: a higher number with any suit, or the same
// number with a suit ranked at or above the minimum's (a bid equal to the minimum reaches it).
constexpr bool CheckTrueBid(const Bid& selection, const Bid& minimum) {
    return selection.tricks > minimum.tricks ||
           (selection.tricks == minimum.tricks && selection.trump >= minimum.trump);
}

}  // namespace offline

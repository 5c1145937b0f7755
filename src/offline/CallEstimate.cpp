#include "offline/CallEstimate.h"

#include <algorithm>
#include <array>

#include "offline/WithRule.h"

namespace offline {

using velmora::core::Card;
using velmora::core::CardValue;
using velmora::core::Suit;

int trumpLengthBonus(int cards) {
    // Eleven cards give no bonus: the table is kept as the game has always scored it.
    static constexpr std::array<int, 14> kBonus{0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 7, 8};
    if (cards <= 0) return 0;
    return kBonus[static_cast<std::size_t>(std::min(cards, 13))];
}

int handEstimate(std::span<const Card> dealtHand, int winningSuit) {
    int estimate = 0;
    int queens = 0;
    int length = 0;
    for (const Card& card : dealtHand) {
        if (card.value == CardValue::ACE || card.value == CardValue::KING) ++estimate;
        // Queens count in pairs: the second and the fourth one met add a trick each.
        if (card.value == CardValue::QUEEN && (++queens == 2 || queens == 4)) ++estimate;
        if (Suit::isCardSuit(winningSuit) && card.suit == winningSuit) ++length;
    }
    return estimate + trumpLengthBonus(length);
}

int CalculateCallTricks(std::span<const Card> dealtHand, const Bid& winningBid) {
    const int estimate = handEstimate(dealtHand, winningBid.trump);
    const int capped = estimate < winningBid.tricks ? estimate : winningBid.tricks;
    // A winning bid is at least 4, so only a caller without one could reach below 0.
    return std::max(capped, 0);
}

int CalculateCallTricksLastCaller(std::span<const Card> dealtHand, const Bid& winningBid, int CannotCall) {
    int call = CalculateCallTricks(dealtHand, winningBid);
    if (call == CannotCall) {
        // Down only at the cap, so the call never passes the winning bid; 0 can only go up.
        if (CannotCall == winningBid.tricks && call > 0) {
            --call;
        } else {
            ++call;
        }
    }
    return call;
}

int PlayAutoCallLastCaller(std::span<const Card> dealtHand, const Bid& winningBid, int CannotCall,
                           const SeatValues& finalCalls, int seat) {
    int call = CalculateCallTricksLastCaller(dealtHand, winningBid, CannotCall);
    const int forbidden = forbiddenCall(finalCalls, seat);
    if (call == forbidden) call = forbidden == 0 ? 1 : call - 1;
    return call;
}

}  // namespace offline

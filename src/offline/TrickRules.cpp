/*
 * Judges plays and tricks purely from the arguments, keeping no state. firstLegalCard puts the
 * cards of the hand through validateCard one by one, so both share one idea of a legal card;
 * trickWinner only compares the four cards it is given and does not check that they were legal.
 */
#include "offline/TrickRules.h"

#include <algorithm>

namespace offline {

using velmora::core::Card;
using velmora::core::Suit;

bool validateCard(const Card& card, std::span<const Card> hand, std::optional<int> ledSuit) {
    if (std::find(hand.begin(), hand.end(), card) == hand.end()) return false;
    if (!ledSuit) return true;
    const bool holdsLed = std::any_of(hand.begin(), hand.end(), [&](const Card& c) { return c.suit == *ledSuit; });
    return !holdsLed || card.suit == *ledSuit;
}

std::optional<std::size_t> firstLegalCard(std::span<const Card> hand, std::optional<int> ledSuit) {
    for (std::size_t i = 0; i < hand.size(); ++i) {
        if (validateCard(hand[i], hand, ledSuit)) return i;
    }
    return std::nullopt;
}

std::optional<int> trickWinner(const std::array<Card, kSeats>& cardsBySeat, int ledSuit, int trump) {
    const bool hasTrump = Suit::isCardSuit(trump);
    std::optional<int> winner;
    int bestTrump = -1;
    int bestLed = -1;
    // Seats in seat order, not playing order: values are unique within a suit, so the order cannot matter.
    for (int seat = 1; seat <= kSeats; ++seat) {
        const Card& c = cardsBySeat[seatSlot(seat)];
        // The first trump seen displaces a suit-led winner and shuts out later suit-led cards
        // through bestTrump. With 12 led, a trump 3 and then a 14 of the suit led, the 3 wins.
        if (hasTrump && c.suit == trump) {
            if (c.value > bestTrump) {
                bestTrump = c.value;
                winner = seat;
            }
        } else if (c.suit == ledSuit && bestTrump < 0 && c.value > bestLed) {
            bestLed = c.value;
            winner = seat;
        }
    }
    return winner;
}

}  // namespace offline

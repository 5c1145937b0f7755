#pragma once
// Follow suit as the hand on the table asks it, card by card: a seat that holds the suit led must play a card of
// it, and a seat void in that suit may play anything, trump or not. The trump plays no part.

#include <optional>

namespace offline {

// `cardSuit` is the suit of the card tried, empty when there is no card to try; `voidInLed` whether the seat's
// hand lacks the suit led. A seat holding the suit led may not play a missing card; a void seat may, since it
// could play anything.
constexpr bool followsSuit(std::optional<int> cardSuit, bool voidInLed, int ledSuit) {
    if (voidInLed) return true;
    return cardSuit.has_value() && *cardSuit == ledSuit;
}

}  // namespace offline

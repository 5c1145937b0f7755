#pragma once
// The rules of a trick: which cards a seat may play (follow suit) and who wins the trick (the highest trump, or
// without trumps the highest card of the suit led). Sans has no trump.

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "cards/core/Card.h"
#include "offline/Seats.h"

namespace offline {

// Whether a seat holding `hand` may play `card`. With no suit led yet (the seat leads) any card it holds is
// legal; otherwise a seat that holds the suit led must play it, and a seat without it may play any card it
// holds, trump or not. A card the seat does not hold is never legal.
bool validateCard(const velmora::core::Card& card, std::span<const velmora::core::Card> hand,
                  std::optional<int> ledSuit);

// Index in `hand` of the first card the seat may play, the last resort of every automatic play; empty only for an
// empty hand.
std::optional<std::size_t> firstLegalCard(std::span<const velmora::core::Card> hand, std::optional<int> ledSuit);

// The winner (seat 1 to 4) of a complete trick, given each seat's card (seat 1 at index 0), the suit led and
// the trump (Sans, or any code that is not a card suit, for no trump). Empty when no card is of the suit led or
// trump, which a trick played under validateCard never is.
std::optional<int> trickWinner(const std::array<velmora::core::Card, kSeats>& cardsBySeat, int ledSuit, int trump);

}  // namespace offline

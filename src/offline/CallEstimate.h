#pragma once
// The final call of a computer seat, and of the local seat when an online turn runs out: a count of the dealt
// hand's Aces, Kings, Queens and length in the winning bid's suit, capped at the winning bid, and for the last
// caller stepped off the one number that would make the four calls total 13.

#include <span>

#include "cards/core/Card.h"
#include "offline/Bid.h"
#include "offline/Seats.h"

namespace offline {

// The bonus for holding `cards` cards of the winning bid's suit: none up to four, then one per card from five to
// ten; eleven cards give none at all, twelve give 7 and thirteen 8.
int trumpLengthBonus(int cards);

// The uncapped worth of a dealt hand: 1 per Ace and per King, 1 for the second and 1 for the fourth Queen, and
// the length bonus of the winning suit (`winningSuit` Sans, or any code that is not a card suit, gives none).
int handEstimate(std::span<const velmora::core::Card> dealtHand, int winningSuit);

// The call of a seat that is neither the bid winner, nor With, nor the last caller: the estimate while it is
// below the winning bid's number, else that number. The winning bid is the auction's, as it stood at its end,
// even when the bid winner's final bid raised it. Never below 0.
int CalculateCallTricks(std::span<const velmora::core::Card> dealtHand, const Bid& winningBid);

// The last caller's call: the capped estimate, moved off `CannotCall` (13 minus the other three calls) when it
// lands on it, down by one where it sits at the cap and up by one otherwise, so that the move never passes the
// cap. A `CannotCall` outside the reachable calls forbids nothing.
int CalculateCallTricksLastCaller(std::span<const velmora::core::Card> dealtHand, const Bid& winningBid,
                                  int CannotCall);

// The local seat's automatic call as the online last caller: CalculateCallTricksLastCaller with the call panel's
// `CannotCall` (0 at an online table), then stepped off 13 minus the other seats' final calls (`finalCalls`
// indexed by seat, `seat` the local seat; a call not yet made counts 0): to 1 when that number is 0, else one
// less. The call returned never brings the four calls to 13.
int PlayAutoCallLastCaller(std::span<const velmora::core::Card> dealtHand, const Bid& winningBid, int CannotCall,
                           const SeatValues& finalCalls, int seat);

}  // namespace offline

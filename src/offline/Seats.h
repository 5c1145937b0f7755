#pragma once
// Seat numbering shared by the rules: seats are player numbers 1 to 4 (chair + 1), per-seat values sit at index
// seat - 1, and turns go round 1, 2, 3, 4, 1, ...

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace offline {

inline constexpr int kSeats = 4;
// The seat value for "no seat" (no last caller, no bid winner yet).
inline constexpr int kNoSeat = 0;
// The suit value for "none" in bids and With entries: a seat that never bid, a seat that is not With.
inline constexpr int kNoSuit = 5;

// One value per seat, seat 1 at index 0.
using SeatValues = std::array<int, kSeats>;
using SeatFlagsOf = std::array<bool, kSeats>;

constexpr bool isSeat(int seat) {
    return seat >= 1 && seat <= kSeats;
}
// Index of a seat's value in SeatValues.
constexpr std::size_t seatSlot(int seat) {
    return static_cast<std::size_t>(seat - 1);
}

// The seat after `seat`, 4 wrapping to 1.
constexpr int nextSeat(int seat) {
    return seat % kSeats + 1;
}

// The seat that opens the auction of round `round` (rounds count from 1): 1, 2, 3, 4, 1, ... for every round.
constexpr int firstBidder(int round) {
    return ((round - 1) % kSeats + kSeats) % kSeats + 1;
}

// The order in which the seats other than the bid winner make their calls: the three seats after it.
inline std::array<int, 3> callingOrder(int bidWinner) {
    if (!isSeat(bidWinner)) throw std::out_of_range("Unknown bid winner (" + std::to_string(bidWinner) + ")");
    const int a = nextSeat(bidWinner);
    const int b = nextSeat(a);
    return {a, b, nextSeat(b)};
}

}  // namespace offline

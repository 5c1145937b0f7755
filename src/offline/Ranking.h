#pragma once
// The standing of the four seats by their totals, after every round and at a game's end. Equal totals take
// consecutive places in seat order: of two seats tied for first, the lower seat number is first.

#include <array>
#include <cstddef>

#include "offline/Seats.h"

namespace offline {

// The standing badge's frame for places 1st to 4th.
inline constexpr std::array<int, kSeats> kStandingFrames{2, 6, 11, 14};

struct Ranking {
    // The four totals, highest first.
    SeatValues FinalScoreArray{};
    // Each seat's place, 0 for 1st to 3 for 4th.
    SeatValues placeOfSeat{};
    // The seat at each place, 1st first.
    SeatValues seatAtPlace{};

    int frameOf(int seat) const { return kStandingFrames[static_cast<std::size_t>(placeOfSeat[seatSlot(seat)])]; }
};

Ranking CheckKingKooz(const SeatValues& totals);

}  // namespace offline

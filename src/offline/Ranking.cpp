/*
 * Sorts the totals, then walks the seats in number order, giving each the first free place that
 * holds its total.
 */
#include "offline/Ranking.h"

#include <algorithm>
#include <functional>

namespace offline {

Ranking CheckKingKooz(const SeatValues& totals) {
    Ranking ranking;
    ranking.FinalScoreArray = totals;
    std::sort(ranking.FinalScoreArray.begin(), ranking.FinalScoreArray.end(), std::greater<>());
    std::array<bool, kSeats> taken{};
    for (int seat = 1; seat <= kSeats; ++seat) {
        for (std::size_t place = 0; place < kSeats; ++place) {
            // Totals 5, 9, 5, 1 sort to 9, 5, 5, 1: seat 1 takes place 1, seat 3 place 2.
            if (!taken[place] && ranking.FinalScoreArray[place] == totals[seatSlot(seat)]) {
                taken[place] = true;
                ranking.placeOfSeat[seatSlot(seat)] = static_cast<int>(place);
                ranking.seatAtPlace[place] = seat;
                break;
            }
        }
    }
    return ranking;
}

}  // namespace offline

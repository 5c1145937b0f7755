#pragma once
// FIXME: the round controller (the Dash question, the auction, the final calls and the play of the local hand)
// comes with the round phase controllers; this stand-in keeps what it is made with.

#include <vector>

#include "connection/Start_gsv.h"

namespace rounds {

class Rounds {
public:
    // A controller for one round over the four seat records, seen from the local chair `index`.
    Rounds(std::vector<connection::SeatRecord> players, int index);

    std::vector<connection::SeatRecord> players;
    int index;
    int noneDashed = 0;
};

}  // namespace rounds

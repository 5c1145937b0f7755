#include "rounds/Rounds.h"

namespace rounds {

Rounds::Rounds(std::vector<connection::SeatRecord> players_, int index_)
    : players(std::move(players_)), index(index_) {}

}  // namespace rounds

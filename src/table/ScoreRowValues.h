#pragma once
// What one row of the score sheet shows: the round, each seat's total after it, the tricks each seat won against
// its final call, the calls' over/under and the trump. Both games fill the sheet from these (the offline scorer and
// the online score lists); the table lays the rows out.

#include <array>

namespace table {

struct ScoreRowValues {
    // Rounds count from 1.
    int round = 1;
    // Seat 1 (chair 0) at index 0, in seat order whatever the local chair.
    std::array<int, 4> totals{};
    std::array<int, 4> tricks{};
    std::array<int, 4> calls{};
    // The four final calls added, minus 13: negative when the round was under.
    int overUnder = 0;
    // 0 Clubs, 1 Diamonds, 2 Hearts, 3 Spades, 4 Sans.
    int trump = 0;
    // Player number 1 to 4 of the round's bid winner; its tricks-and-call cell is yellow.
    int bidWinner = 1;
};

}  // namespace table

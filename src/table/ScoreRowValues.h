#pragma once
// What one row of the score sheet shows: the round, each seat's total after it, the tricks each seat won against
// its final call, the calls' over/under and the trump. The offline scorer fills the sheet from numbers
// (ScoreRowValues), the online score object from the server's texts (ScoreRowTexts); the row shows the texts.

#include <array>
#include <optional>
#include <string>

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

// One row as texts. A cell left without a value shows what the row's art shows there.
struct ScoreRowTexts {
    struct SeatCells {
        std::string total;
        // "tricks/call", for example 3/4.
        std::string tricksAndCall;
        friend bool operator==(const SeatCells&, const SeatCells&) = default;
    };
    // Rounds count from 1.
    int round = 1;
    // Seat 1 at index 0; a seat without cells this round shows both of them blank.
    std::array<std::optional<SeatCells>, 4> seats{};
    std::optional<std::string> overUnder;
    // 0 Clubs, 1 Diamonds, 2 Hearts, 3 Spades, 4 Sans.
    std::optional<int> trump;
    // Player number 1 to 4 whose tricks-and-call cell is yellow; the other cells keep the art's colour.
    std::optional<int> bidWinner;
    friend bool operator==(const ScoreRowTexts&, const ScoreRowTexts&) = default;
};

// The offline row as the sheet shows it: every cell filled, the over/under signed ("+2", "0", "-1").
ScoreRowTexts textsOf(const ScoreRowValues& values);

}  // namespace table

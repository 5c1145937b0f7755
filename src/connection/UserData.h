#pragma once
// The table-join handshake and the table-state record, as far as the shared game state and the hand builder use
// them: the record's phase, its per-seat Dash answers and the four hand texts the server dealt.
//
// FIXME: the handshake and the intake of the table-state record come with the online table; this holds only what
// the resets and the hand builder read and write.

#include <array>
#include <string>
#include <vector>

namespace connection {

class UserData {
public:
    // The phase the record names: "dashCall", "bid", "call" or "PLAYING".
    std::string CurrentState;
    // Each chair's Dash answer: "true", "false" or "empty".
    std::array<std::string, 4> DashArray{"empty", "empty", "empty", "empty"};
    // Each chair's void flag for the current deal ("1Av" .. "4Av"): true when its dealt hand lacks a suit.
    std::array<bool, 4> AvoidArray{};
    // The table's turn time in seconds ("idle" of the table-state record); 10 until one is received.
    int GameTimer = 10;
    // The four hand texts the server dealt, index 0 for player 1; a missing one counts as the empty text.
    std::vector<std::string> PlayerCardsArray;
};

}  // namespace connection

#pragma once
// Who is "With" the bid winner, who is the last caller, and the one call the last caller may not make. Pure
// rules: the offline engine and the server's table extension both decide with them.

#include <array>

#include "offline/Seats.h"

namespace offline {

// A seat's last bid in the auction; suit kNoSuit for a seat that never bid.
struct LastBid {
    int number = -1;
    int suit = kNoSuit;
};

struct WithResult {
    // Entry (seat, bid winner) of the With matrix for each seat: the trump when the seat is With the bid winner,
    // else kNoSuit. Every other entry of the matrix is kNoSuit.
    SeatValues withSuit{kNoSuit, kNoSuit, kNoSuit, kNoSuit};
    // The bid winner's final call as given, each With seat's last bid, and 0 for every other seat (a seat still
    // to call holds 0, which the forbidden call relies on).
    SeatValues finalCalls{};
    // How many seats became With: their calls are fixed.
    int withSeats = 0;
    // The last seat in calling order that is neither With nor dashed; kNoSeat when there is none.
    int lastCaller = kNoSeat;
    // No seat is left to call: the calling phase is skipped and the bid winner leads at once.
    bool SpeialCaseWith = false;

    bool isWith(int seat) const { return withSuit[seatSlot(seat)] != kNoSuit; }
};

// Resolves With once the bid winner has fixed its final bid. A seat is With when its last bid named the trump
// (a seat that bid the trump and passed later included); a seat that made the Dash call never is.
WithResult check_with(int bidWinner, int trump, const std::array<LastBid, kSeats>& lastBids, const SeatFlagsOf& dashed,
                      int bidWinnerFinalCall);

// The last seat in calling order (the three seats after the bid winner) that is neither With nor dashed;
// kNoSeat when every one is.
int check_last_caller(int bidWinner, const SeatFlagsOf& with, const SeatFlagsOf& dashed);

// The call that would make the four final calls total 13, for the last caller: 13 minus the other three final
// calls (a call not made yet counts 0). It may lie outside 0 to 13, and then forbids nothing.
int forbiddenCall(const SeatValues& finalCalls, int lastCaller);

// The forbidden call of every caller but the last.
inline constexpr int kNothingForbidden = -1;

// Whether a caller may call `call` under a final bid of `finalBid` tricks: 0 up to the final bid, and not the
// forbidden call (forbiddenCall for the last caller, kNothingForbidden for the others).
bool callAllowed(int call, int finalBid, int forbidden);

}  // namespace offline

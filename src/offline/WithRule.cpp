/*
 * Works out which seats still have to call once the bid winner's final call is known. check_with
 * fixes the calls of the With seats and hands its flags to check_last_caller, whose answer also
 * decides whether there is a calling phase. forbiddenCall and callAllowed then judge single calls
 * from the numbers passed in.
 */
#include "offline/WithRule.h"

namespace offline {

WithResult check_with(int bidWinner, int trump, const std::array<LastBid, kSeats>& lastBids, const SeatFlagsOf& dashed,
                      int bidWinnerFinalCall) {
    WithResult result;
    SeatFlagsOf with{};
    for (int seat = 1; seat <= kSeats; ++seat) {
        const auto i = seatSlot(seat);
        if (seat == bidWinner) {
            result.finalCalls[i] = bidWinnerFinalCall;
            continue;
        }
        // The Dash seat never bids; should a record say otherwise, the Dash call still stands.
        if (!dashed[i] && lastBids[i].suit == trump && trump != kNoSuit) {
            with[i] = true;
            result.withSuit[i] = trump;
            result.finalCalls[i] = lastBids[i].number;
            ++result.withSeats;
        } else {
            result.finalCalls[i] = 0;
        }
    }
    result.lastCaller = check_last_caller(bidWinner, with, dashed);
    result.SpeialCaseWith = result.lastCaller == kNoSeat;
    return result;
}

int check_last_caller(int bidWinner, const SeatFlagsOf& with, const SeatFlagsOf& dashed) {
    int last = kNoSeat;
    // Each match overwrites the one before, so the latest seat in calling order stays.
    for (int seat : callingOrder(bidWinner)) {
        if (!with[seatSlot(seat)] && !dashed[seatSlot(seat)]) last = seat;
    }
    return last;
}

int forbiddenCall(const SeatValues& finalCalls, int lastCaller) {
    int others = 0;
    for (int seat = 1; seat <= kSeats; ++seat) {
        const int call = finalCalls[seatSlot(seat)];
        // Other calls of 5, 4 and 2 forbid 2. Others totalling 15 give -2, which no legal call can
        // equal.
        if (seat != lastCaller && call > 0) others += call;
    }
    return 13 - others;
}

bool callAllowed(int call, int finalBid, int forbidden) {
    return call >= 0 && call <= finalBid && call != forbidden;
}

}  // namespace offline

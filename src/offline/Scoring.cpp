#include "offline/Scoring.h"

namespace offline {

RoundFlags GetScoreData(const RoundResult& round) {
    RoundFlags flags;
    for (int seat = 1; seat <= kSeats; ++seat) {
        const auto i = seatSlot(seat);
        SeatFlags& f = flags.seats[i];
        const int call = round.finalCalls[i];
        f.win = call == round.tricksWon[i];
        f.over7Call = call > 7;
        f.dashCall = round.dashCall[i];
        f.dash = call == 0 && !f.dashCall;
        f.with = round.with[i];
        if (f.win) ++flags.made;
        flags.total += call;
    }
    flags.OnlyWinner = flags.made == 1;
    flags.OnlyLoser = flags.made == 3;
    flags.GameUnder = flags.total < 13;

    // The last caller takes a risk when it moves the calls two off 13 (11 or 15), a double risk four off (9 or
    // 17); only while the others' calls stay under 14, for past that the last caller had no choice to make.
    if (isSeat(round.lastCaller)) {
        const int others = flags.total - round.finalCalls[seatSlot(round.lastCaller)];
        if (others < 14) {
            SeatFlags& f = flags.seats[seatSlot(round.lastCaller)];
            if (flags.total == 11 || flags.total == 15) f.risk = true;
            if (flags.total == 9 || flags.total == 17) f.risk = f.doubleRisk = true;
        }
    }
    return flags;
}

int seatAmount(const RoundResult& round, const RoundFlags& flags, int seat) {
    const auto i = seatSlot(seat);
    const SeatFlags& f = flags.seats[i];
    const int call = round.finalCalls[i];
    const bool bidWinner = seat == round.bidWinner;
    int amount = 0;
    if (f.win) {
        amount = 10 + call;
        if (bidWinner) amount += 10;
        // Calls of 8 to 12 have their own amounts; a call of 13 has none and keeps 23, or 33 for the bid winner.
        if (call >= 8 && call <= 12) amount = 62 + 2 * (call - 8);
        if (flags.OnlyWinner) amount += 10;
        if (f.dash) amount += flags.GameUnder ? 20 : 10;
        if (f.dashCall) amount += flags.GameUnder ? 30 : 20;
        if (f.risk) amount += 10;
        if (f.doubleRisk) amount += 10;
        if (f.with) amount += 10;
    } else {
        amount = -1;
        if (bidWinner) amount -= 10;
        if (f.over7Call) amount = -21;
        if (flags.OnlyLoser) amount -= 10;
        if (f.dash) amount += 1 - 20 - (flags.GameUnder ? 10 : 0);
        if (f.dashCall) amount += 1 - 30 - (flags.GameUnder ? 10 : 0);
        if (f.risk) amount -= 10;
        if (f.doubleRisk) amount -= 10;
        if (f.with) amount -= 10;
    }
    return amount;
}

}  // namespace offline

#pragma once
// The round's follow-suit rule over the seat records: the one rule that the local hand, the offline engine, the
// computer seats and the automatic play of an idle online player ask. It keeps the led suit and the trump it is
// told, but judges by the led suit of the shared state, which is the one every seat sees.

#include <vector>

#include "connection/Start_gsv.h"

namespace rounds {

class TrickRole {
public:
    void setTrickSuit(int suit_) { suit = suit_; }
    void setTrickTrump(int trump_) { trump = trump_; }

    // Whether the seat at `playerIndex` of `players` may play `card` (which may be null) to a trick led in
    // `ledSuit`: a seat holding the suit led only a card of it (never a missing one), a void seat anything. A seat
    // that does not exist may play nothing (traced).
    static bool validateCard(const connection::CardView& card, int playerIndex,
                             const std::vector<connection::SeatRecord>& players, int ledSuit);

    int suit = 0;
    int trump = 0;
};

}  // namespace rounds

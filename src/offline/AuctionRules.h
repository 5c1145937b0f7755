#pragma once
// The rules of the bid panel's three uses in a round, as pure functions: which numbers each use offers, who may
// pass, what the panel opens on, and the one number the last caller may not call. The round's controllers, the
// offline engine, the computer seats and the server's table extension all decide with them. The validity of a
// bid and of a final bid is CheckTrueBid (Bid.h); the forbidden call is forbiddenCall (WithRule.h).

#include <optional>

#include "offline/Bid.h"
#include "offline/Seats.h"
#include "offline/WithRule.h"

namespace offline {

// The lowest bid of the auction, and the highest number any use of the panel offers.
inline constexpr int kLowestBid = 4;
inline constexpr int kMostTricks = 13;
// The highest suit code a bid may name (Sans).
inline constexpr int kHighestBidSuit = velmora::core::Suit::SANS;

// What the bid panel is opened for.
enum class PanelUse {
    Auction,   // a bid or a pass
    FinalBid,  // the auction's winner fixes the final bid
    Call,      // another seat's final call under the fixed trump
};

// Whether a number is one the panel can take in that use: the auction offers 4 to 13; the final bid the winning
// bid's number to 13; a call 0 to the final bid's number, less the forbidden number (kNothingForbidden for every
// caller but the last). `bound` is the winning bid's number for FinalBid and the final bid's number for Call.
constexpr bool numberOffered(PanelUse use, int number, int bound, int forbidden = kNothingForbidden) {
    if (number < 0 || number > kMostTricks) return false;
    switch (use) {
        case PanelUse::Auction:
            return number >= kLowestBid;
        case PanelUse::FinalBid:
            return number >= bound;
        case PanelUse::Call:
            return number <= bound && number != forbidden;
    }
    return false;
}

// Whether `seat` may pass: anyone in the auction, never the auction's winner once it is known (it fixes the final
// bid instead). `bidWinner` is a seat 1 to 4, or anything else while the auction runs.
constexpr bool mayPass(int seat, int bidWinner) {
    return !(isSeat(bidWinner) && seat == bidWinner);
}

// Whether a bid names a number and a suit that exist at all (the numbers 0 to 13, the suits Clubs to Sans).
constexpr bool isBid(const Bid& bid) {
    return bid.tricks >= 0 && bid.tricks <= kMostTricks && bid.trump >= velmora::core::Suit::CLUBS &&
           bid.trump <= kHighestBidSuit;
}

// The final bid the auction's winner may fix: at least the winning bid by CheckTrueBid, up to 13 tricks.
constexpr bool finalBidAllowed(const Bid& selection, const Bid& winningBid) {
    return isBid(selection) && CheckTrueBid(selection, winningBid);
}

// What the auction panel opens on: the standing minimum, or 4 Clubs while the minimum is below 4.
constexpr Bid openingSelection(const Bid& minimum) {
    if (minimum.tricks < kLowestBid) return Bid{kLowestBid, velmora::core::Suit::CLUBS};
    return minimum;
}

// The number a caller's panel opens on: 0, or 1 for the last caller whose forbidden number is 0 (which leaves 0
// out). `forbidden` is kNothingForbidden for every caller but the last.
constexpr int presetCall(int forbidden) {
    return forbidden == 0 ? 1 : 0;
}

}  // namespace offline

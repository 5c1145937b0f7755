#pragma once
// The server's "Bid" and "Call" replies, read and checked whole before anything is applied: a record with a
// missing key, a key of another type or a value out of range is refused with a debug trace, so that a bad record
// changes nothing. Keys are the server's: "Pl" and the turn keys are player numbers 1 to 4, suits 0 to 4 (Clubs,
// Diamonds, Hearts, Spades, Sans).

#include <array>
#include <optional>
#include <string>

#include "platform/gsv/GsvObject.h"

namespace badges {

// A "Bid" reply: a bid or a pass of player `Pl`, then the turn keys.
struct BidReply {
    bool IsBid = false;
    int Pl = 0;
    // With IsBid: the bid of player Pl ("1B" .. "4B", 4 to 13) and its suit ("1S" .. "4S").
    int bid = -1;
    int suit = 5;
    // Without IsBid: the call text of player Pl ("1C" .. "4C"), "pass" for a pass; any text is taken.
    std::string callText;
    // The turn keys: the player to move, the auction's new minimum (0 to 13, suit 0 to 4), whether the auction is
    // over and then its winner.
    int trn = 0;
    int MC = 0;
    int MS = 0;
    bool FB = false;
    std::optional<int> BW;

    // The reply, or none (traced) when it is not one. Of the per-player keys only those of player Pl are read.
    static std::optional<BidReply> read(const platform::gsv::GsvObject& params);
};

// A "Call" reply: every player's final call, then either the bid winner's final bid (IsBW) or a caller's call.
struct CallReply {
    // "1FC" .. "4FC": players 1 to 4, -1 not called yet, 0 to 13.
    std::array<int, 4> finalCalls{-1, -1, -1, -1};
    bool IsBW = false;
    // The player to move: the next caller, or the leader of the first trick once play begins.
    int trn = 0;
    // With IsBW: the phase that follows ("call", or play begins), the bid winner, the final bid (4 to 13) and its
    // trump, and the last caller (0 when no one is left to call).
    std::string stat;
    int BW = 0;
    int FC = 0;
    int FS = 0;
    int LC = 0;
    // Without IsBW: the call just made was the last one.
    bool IsLC = false;

    static std::optional<CallReply> read(const platform::gsv::GsvObject& params);
};

}  // namespace badges

#pragma once
// The frame vocabulary of a seat badge, which the art in assets/library/badges.json draws, and the seat rule for
// badges. A badge `comboIcon` holds `icon`, and `icon` holds the number `indexText`, the suit mark `typeIcon`, the
// word `comboText` and the ring `withRing` of a seat that is "With" the bid winner.

#include <optional>
#include <string_view>

#include "connection/Seats.h"

namespace badges {

// [SECTION] The number: frame n shows n for 1 to 13; the zero call has a frame of its own; frame 15 shows
// nothing and no badge uses it; frame 16 is the number place of a pass.
inline constexpr int kZeroCallFrame = 14;
inline constexpr int kPassNumberFrame = 16;
inline constexpr int kNumberFrames = 16;

// The number frame that shows a bid or call of `value`: the value itself for 1 to 13, the zero call's frame for 0;
// none for any other value (-1 is a call not made yet).
constexpr std::optional<int> numberFrame(int value) {
    if (value == 0) return kZeroCallFrame;
    if (value >= 1 && value <= 13) return value;
    return std::nullopt;
}

// [SECTION] The suit mark: frames 1 to 5 are Clubs, Diamonds, Hearts, Spades and Sans, labelled by their names;
// one more frame, "nocall", shows no suit. The word has the same five labels plus "call" (a Dash seat's zero badge)
// and "pass".
inline constexpr std::string_view kNoCallMark = "nocall";
inline constexpr std::string_view kCallWord = "call";
inline constexpr std::string_view kPassWord = "pass";
inline constexpr int kSuitMarks = 5;

// The label of suit 0 to 4 (frame suit + 1 of the mark); none for any other code, 5 "none" included.
constexpr std::optional<std::string_view> suitLabel(int suit) {
    constexpr std::string_view kLabels[kSuitMarks] = {"clubs", "diamonds", "hearts", "spades", "sans"};
    if (suit < 0 || suit >= kSuitMarks) return std::nullopt;
    return kLabels[suit];
}

// [SECTION] The seat rule for badges: the panel that shows player 1 to 4 to the local chair (a watcher's chair 4
// to 7 sees the table as chair - 4 does); none for another player number or while the local chair names no seat
// (-1 while a table is being left).
constexpr std::optional<int> panelOfPlayer(int player, int myChair) {
    if (player < 1 || player > 4 || !connection::seesTable(myChair)) return std::nullopt;
    return connection::panelForChair(player - 1, myChair);
}

}  // namespace badges

#pragma once
// The online table's own objects: the table screen makes one of each for its life (_TRICKS, _ROUNDS, _UPDATE,
// _Computer) and drops them with it.
//
// Index:
//   TRICKS    online trick play: the local card out, every relayed card in, the sweep, the round's end; the
//             tricks texts and the last trick
//   ROUNDS    new rounds from the server's deal and the restart vote
//   UPDATE    seat names, pictures and levels from the room variables
//   Computer  turn countdown, idle counter, auto-play

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/Geometry.h"
#include "platform/gsv/GsvObject.h"
#include "rounds/RoundHost.h"

namespace velmora::visual {
class VisualCard;
class TableDeck;
}  // namespace velmora::visual
namespace table {
class Table;
}

namespace online {

using CardView = std::shared_ptr<velmora::visual::VisualCard>;

class TRICKS : public rounds::TrickPlay {
public:
    // The steps of a "Card" reply, counted from its handling: the local hand, the last trick, the sweep's start
    // (later again for a side winner), the sweep's length, and the next trick's or round's start.
    static constexpr double kActivateSeconds = 0.1;
    static constexpr double kLastTrickSeconds = 0.2;
    static constexpr double kSweepStartSeconds = 0.3;
    static constexpr double kSideSweepDelaySeconds = 0.3;
    static constexpr double kSweepSeconds = 0.2;
    static constexpr double kNextSeconds = 1.0;
    // Colours of a tricks text: the call made, more tricks than called, anything else (no call yet too).
    static constexpr platform::Rgb kCallMadeColor = 0x99FF00;
    static constexpr platform::Rgb kOverCallColor = 0xFF0000;
    static constexpr platform::Rgb kOpenCallColor = 0xFFFFFF;

    // `table` owns this object.
    explicit TRICKS(table::Table& table);
    ~TRICKS() override;
    TRICKS(const TRICKS&) = delete;
    TRICKS& operator=(const TRICKS&) = delete;

    // The local seat's card, already out of its hand view: out of the hand text, onto the table at once, and
    // "Card" to the table's room.
    void send_player_card_to_server(int player_chair, CardView player_card) override;
    // A "Card" reply of the server (every seat gets every card, its own included). A reply lacking a key it
    // must carry, or with a key of the wrong type, is traced and dropped before anything changes.
    void GetPlayedCard(const platform::gsv::GsvObject& params);
    // The four cards of the trick view sweep to the winner's side; each sweep's end runs end_trick.
    void finish_trick();
    // Empties the trick view and the trick state; running it again changes nothing more.
    void end_trick();

    // The delay of the sweep of a trick won at `side` (0 bottom, 1 right, 2 top, 3 left); the target is the
    // offline game's (past the edge the side's cards came in from).
    static double sweepDelay(int side);

    // The current trick's card views, by place in the trick ("TC" - 1).
    std::vector<CardView> tempCardsTableArray;
    // The round-ending reply, kept for the next round 1 s later.
    std::optional<platform::gsv::GsvObject> TempParams;

    // [SECTION] Tricks texts and last trick
    // Each seat panel's "won/call" text and colour, rotated by the local chair; the seat records take the call
    // and the tricks won of every player who has called.
    void UpdateTricksText(int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0);
    // The last trick's copies made anew from the trick on the table, then shown.
    void UpdateLastTrick();
    // The four copies into the last-trick layer at their seats' resting places; nothing while one is missing.
    void AddLastTrick();
    // The four copies out of the last-trick layer; nothing while one is missing.
    void RemoveLastTrick();

    // Tricks won in the round by players 1 to 4, the call texts ("-" while not called) and colours last shown.
    int P1TricksWon = 0, P2TricksWon = 0, P3TricksWon = 0, P4TricksWon = 0;
    std::string P1FinalTricks = "-", P2FinalTricks = "-", P3FinalTricks = "-", P4FinalTricks = "-";
    platform::Rgb P1ScoreColor = kOpenCallColor, P2ScoreColor = kOpenCallColor, P3ScoreColor = kOpenCallColor,
                  P4ScoreColor = kOpenCallColor;
    // Face-up copies of the cards chairs 0 to 3 played in the last completed trick.
    CardView lastCard1, lastCard2, lastCard3, lastCard4;
    // The twelve "With" pairs trick play keeps (player X with winner Y), 5 for none.
    std::array<int, 12> withPairs{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

    // Tricks won back to 0 and every "With" pair back to 5.
    void resetRound();

private:
    // 1 s after a trick that does not end the round: the local hand when the local seat leads.
    void GetNextTurn();
    // 1 s after a round that does not end the game: the next round from the kept reply.
    void EndCurrentGame();
    void activateLocalHand();
    // The round's or the game's end of a trick-ending reply.
    void endRound(const platform::gsv::GsvObject& params);
    // The card view of the reply's card for player `player`: from its dealt cards, or for a hidden hand a new
    // face-up view that takes the place of one face-down card of its hand. Null when there is none.
    CardView playedCardView(int player, int value, int suit);

    table::Table& table_;
    platform::Lifetime lifetime_;
};

class ROUNDS {
public:
    // `table` owns this object.
    explicit ROUNDS(table::Table& table);

    // The local player has voted to restart this round.
    bool VoteReset = false;

    // A new round from the server's deal ("ResetGame" or a round-ending "Card" reply): the open panels closed, the
    // trick cleared, the new hands and void flags installed and the Dash question of the new round started. A
    // reply without "round" (or below 1) or "krt1".."krt4" is traced and dropped before anything changes.
    void get_start_new_round(const platform::gsv::GsvObject& params);
    // The open Dash and bid panels closed, the trick's cards off the table, the countdown stopped.
    void ConfirmRestartRound();
    // Every seat badge hidden and back on its blank frames (offline too).
    void reset_all_icons();
    // The restart item's tap: the vote kept, the item dimmed, then "rst" to the table's room.
    void SendRestartRound();
    // The restart item: dimmed and inert while the vote is pending, for a watcher and once the room's game is over
    // ("end" 1); otherwise at full strength, its tap sending the vote unless `quit` (a leave).
    void CheckResetVisible(bool quit = false);
    // The restart item's tap taken off (the settings menu closed).
    void unbindRestart();

    // Whether a deal reply has every key a new round needs.
    static bool dealIsWhole(const platform::gsv::GsvObject& params);

private:
    table::Table& table_;
    platform::Connection restartTap_;
};

// FIXME: the seat panels' names, pictures and levels from the room variables come with the seat panels.
class UPDATE {};

// FIXME: the countdown's ticks, the time-outs, the idle kick and auto-play come with the turn countdown; these are
// the settings the round and the teardown already use.
class Computer {
public:
    // While true, the local player's timed-out moves are made for them.
    bool AutoPlay = false;
    // The countdown's length in one-second ticks.
    int ChosenTime = 10;
    // Own card turns that timed out in a row.
    int IdleCounter = 0;
};

// A hand text the server sends for a seat other than the local one: one "x," per card. The number of cards (0 for
// the empty text), or nothing when the text is not made of "x," items alone.
std::optional<std::size_t> hiddenHandSize(std::string_view text);
// A face-down stand-in for one card of a hidden hand, and whether a view is one.
CardView makeHiddenCard();
bool isHiddenCard(const velmora::visual::VisualCard& card);

}  // namespace online

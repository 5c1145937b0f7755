#pragma once
// One online table as a single value: the seats and who holds them, the table's options, the deal, every phase of a
// round (Dash, auction, final bid, calls, tricks), the score and the votes, with the clock's pacing kept as times at
// which the next automatic move falls due. It knows no room, socket or clock: the table extension feeds it the
// members' requests and the time, sends the replies it hands back, and calls advance() when nextDue() arrives, so a
// test drives a whole game on a virtual clock.
//
// Every request is checked whole and then applied whole or refused with a reason; a refused request leaves the value
// equal to what it was (operator==, digest()). Each seat's replies are built for that seat: its own hand in full,
// every other hand as one "x," per card.
//
// Index:
//   [SECTION] Outputs
//   [SECTION] Seats
//   [SECTION] The table

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "cards/core/Card.h"
#include "offline/Bid.h"
#include "offline/GameScore.h"
#include "offline/Seats.h"
#include "offline/WithRule.h"
#include "platform/gsv/GsvObject.h"

namespace server::table {

using Params = platform::gsv::GsvObject;
using Card = velmora::core::Card;
using offline::kSeats;

// Seconds on the core's clock.
using Seconds = double;

// [SECTION] Outputs

// One extension reply to one member of the room.
struct Reply {
    std::string user;
    std::string cmd;
    Params params;
    // When it was sent, and when the seat's client will have shown it at the earliest (its pump's pace).
    Seconds sentAt = 0;
    Seconds shownAt = 0;
};

// A reward for a finished game, credited by the extension to the account.
struct Reward {
    std::string user;
    int place = 0;  // 1st to 4th, ties sharing the better place
    int points = 0;
};

// The place of each seat (1st to 4th) by its total; equal totals share the better place, as rewards count them.
offline::SeatValues placesByTotal(const offline::SeatValues& totals);
inline constexpr std::array<int, 4> kPlaceRewards{40, 30, 20, 15};

// What one call did besides changing the table.
struct Effects {
    std::vector<Reply> replies;
    std::vector<Reward> rewards;
    // Members to take off the table and disconnect (the idle kick).
    std::vector<std::string> kicks;
    // The room variables changed: the extension sets roomVariables() again.
    bool roomVariablesChanged = false;
    // Dropped input and automatic moves, by seat and command; never a card of a hidden hand.
    std::vector<std::string> traces;
};

using RoomValue = std::variant<int, std::string>;
struct RoomVariable {
    std::string name;
    RoomValue value;
    friend bool operator==(const RoomVariable&, const RoomVariable&) = default;
};

// How the table paces itself. On: each seat's replies are shown 1.5 s apart once its game has started, a turn
// starts when the reply that gives it has been shown, a computer moves 1 s into its turn. Off: everything at once
// (benchmarks); a human's turn time still counts.
enum class Pacing { On, Off };

inline constexpr Seconds kShowInterval = 1.5;
inline constexpr Seconds kComputerDelay = 1.0;
inline constexpr Seconds kAfterTrickDelay = 1.0;
// The app's own countdown answers at the turn time; the server answers for it only this much later.
inline constexpr Seconds kTurnGrace = 3.0;
inline constexpr Seconds kRestartVoteSeconds = 30.0;
inline constexpr Seconds kSmileSeatInterval = 5.0;
inline constexpr Seconds kSmileTableInterval = 2.0;
inline constexpr int kIdleKickTimeouts = 4;
inline constexpr std::size_t kTableNameLength = 32;

// [SECTION] Seats

enum class Occupant { Vacant, Human, Computer };

// What the account directory says about a member; never the member's own word.
struct Identity {
    std::string user;     // the user name on the game server, also the account id
    std::string name;     // display name
    std::string level;    // decimal digits
    std::string picture;  // the picture text: address, "&", account id
    friend bool operator==(const Identity&, const Identity&) = default;
};

enum class Phase { Waiting, Dash, Auction, FinalBid, Calls, Tricks, GameOver };

struct SeatState {
    Occupant occupant = Occupant::Vacant;
    Identity who;
    // The round.
    std::vector<Card> hand;   // in hand order
    std::vector<Card> dealt;  // the hand as dealt, for the call estimate
    bool voidAtDeal = false;
    std::string dash = "empty";  // "true", "false", "empty"
    offline::LastBid bid;        // -1 and 5 while the seat has not bid
    bool passed = false;
    int finalCall = -1;
    int tricks = 0;
    std::optional<Card> onTable;
    int autoBids = 0;  // automatic bids made for the seat this round
    // The table.
    bool votedStart = false;
    bool votedRestart = false;
    int cardTimeouts = 0;
    std::optional<Seconds> lastSmile;
    // The seat's client: when its last reply will have been shown, and whether it paces.
    Seconds shownAt = 0;
    bool paced = false;
    // When the server answers for the seat in the Dash phase.
    std::optional<Seconds> dashDue;

    friend bool operator==(const SeatState&, const SeatState&) = default;
};

// [SECTION] The table

class TableState {
public:
    explicit TableState(std::uint64_t seed, Pacing pacing = Pacing::On);

    // A member entered the room: the first one is the creator and is greeted with "RoomCreated", any other with
    // "UserJoined". The identity comes from the account directory.
    Effects joined(Seconds now, const Identity& who);
    // A member left the room (or was kicked): its seat goes to a computer (computers admitted, game started) or
    // waits; votes it made are cleared.
    Effects left(Seconds now, const std::string& user);
    // The picture a member may show, as the picture policy allowed it from its join message; only before it sits.
    void setPicture(const std::string& user, std::string picture);
    // One extension request of a member.
    Effects request(Seconds now, const std::string& user, const std::string& cmd, const Params& params);
    // Runs every automatic move that is due at or before `now`, in time order; at most `limit` of them.
    Effects advance(Seconds now, int limit = 100000);
    // When advance() next has something to do; empty while the table waits for a member.
    std::optional<Seconds> nextDue() const;

    // The table's room variables, as the lobby reads them.
    std::vector<RoomVariable> roomVariables() const;
    // "GetVars" as `seat` sees it.
    Params tableRecord(int seat) const;

    // [SECTION] Reading
    Phase phase() const { return phase_; }
    bool started() const { return started_; }
    bool ended() const { return phase_ == Phase::GameOver; }
    int round() const { return round_; }
    int turn() const { return turn_; }
    int bidWinner() const { return bidWinner_; }
    offline::Bid minimum() const { return minimum_; }
    offline::Bid finalBid() const { return {finalCall_, finalSuit_}; }
    int lastCaller() const { return lastCaller_; }
    int allowComputers() const { return allowAI_; }
    int turnTime() const { return idle_; }
    const std::string& tableName() const { return tableName_; }
    const SeatState& seat(int seat) const { return seats_[offline::seatSlot(seat)]; }
    // The seat a member holds, or kNoSeat.
    int seatOf(const std::string& user) const;
    const offline::GameScore& score() const { return score_; }
    // The current trick's cards in the order played.
    std::vector<Card> trickCards() const;
    int rowsScored() const { return static_cast<int>(score_.rows().size()); }

    // A canonical text of the whole value, and a hash of it: equal tables, equal digests.
    std::string dump() const;
    std::uint64_t digest() const;
    friend bool operator==(const TableState& a, const TableState& b) { return a.dump() == b.dump(); }

    // Deals the round again with every seat's hand given, for tests that need a particular deal; the seats must
    // hold 13 different cards each. Only in the Dash phase of a started game.
    bool dealForTest(const std::array<std::vector<Card>, kSeats>& hands);

private:
    struct Out;

    // Requests, each checked whole first.
    void onAdminJoin(Out& out, const std::string& user, const Params& params);
    void onJoinRoom(Out& out, const std::string& user, const Params& params);
    void onStartVote(Out& out, int seat);
    void onDash(Out& out, int seat, const Params& params);
    void onBid(Out& out, int seat, const Params& params);
    void onCall(Out& out, int seat, const Params& params);
    void onCard(Out& out, int seat, const Params& params);
    void onRestart(Out& out, int seat);
    void onSmile(Out& out, int seat, const Params& params);

    // Moves, once allowed.
    void seatMember(Out& out, Identity who, int seat);
    void startGame(Out& out);
    void deal(Out& out);
    void redeal(Out& out);
    void armDash(Seconds later);
    static void takeHand(SeatState& seat, std::vector<Card> cards);
    void dashAnswer(Out& out, int seat, bool dash);
    void endDash(Out& out);
    void bid(Out& out, int seat, std::optional<offline::Bid> bid);
    void fixFinalBid(Out& out, offline::Bid bid);
    void call(Out& out, int seat, int call);
    void play(Out& out, int seat, const Card& card);
    void endRound(Out& out, Params& cardReply);
    void endGame(Out& out);
    void vacate(Out& out, int seat);

    // The automatic moves, for a computer seat or a human whose time ran out.
    void autoMove(Out& out, int seat, bool timedOut);
    void autoDash(Out& out);

    // Turns and pacing.
    void giveTurn(int seat, Seconds shownFrom);
    Seconds shownEverywhere() const;
    void sendTo(Out& out, int seat, const std::string& cmd, Params params);
    void sendToAll(Out& out, const std::string& cmd, const Params& params);
    void refuse(Out& out, const std::string& user, const std::string& cmd, const std::string& reason);
    void updatePanels(Out& out);

    // Views.
    std::string handFor(int viewer, int seat) const;
    std::string dashView(int viewer, int seat) const;
    void putDeal(Params& params, int viewer) const;
    void putScoreLists(Params& params) const;
    void putFinalCalls(Params& params) const;
    int forbidden() const;
    bool isHuman(int seat) const { return this->seat(seat).occupant == Occupant::Human; }
    bool seatedHumans() const;
    SeatState& at(int seat) { return seats_[offline::seatSlot(seat)]; }
    int nextInAuction(int from) const;
    int nextCaller(int from) const;

    Pacing pacing_;
    std::mt19937_64 random_;
    std::array<SeatState, kSeats> seats_{};
    // Members in the room without a seat yet, and who created the table.
    std::vector<Identity> members_;
    std::string creator_;
    bool adminJoined_ = false;
    // Options.
    int allowAI_ = 0;
    int idle_ = 10;
    std::string tableName_;
    // The game.
    bool started_ = false;
    Phase phase_ = Phase::Waiting;
    int round_ = 1;
    int turn_ = 1;
    offline::Bid minimum_{offline::Bid{4, 0}};
    std::optional<offline::Bid> highest_;
    int bidWinner_ = 5;
    int finalCall_ = 0;
    int finalSuit_ = 0;
    int lastCaller_ = 0;
    std::array<int, kSeats> withSuit_{5, 5, 5, 5};
    int trickCount_ = 0;
    int trickSuit_ = 0;
    int tricksDone_ = 0;
    std::vector<int> trickOrder_;  // seats in the order they played to the current trick
    offline::GameScore score_;
    // The clock.
    std::optional<Seconds> turnDue_;
    std::optional<Seconds> restartVoteEnds_;
    std::optional<Seconds> lastTableSmile_;
};

}  // namespace server::table

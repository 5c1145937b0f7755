/*
 * Runs one four-seat card table, from joining through Dash, auction, calls and thirteen tricks to
 * scores and rewards, without reading a clock or sending anything itself. Joins, leaves, requests
 * and advance() take the time as an argument, change the seats and gather replies, kicks, rewards
 * and traces in an Out, whose effects go back to the caller. A request is checked first and then
 * handed to the same methods the automatic moves use, so people and computers share one path. The
 * turn's clock is armed after the replies are queued, because queuing moves the seats' shown
 * times. The caller has to watch nextDue() and call advance(), or a silent seat holds up the
 * table.
 */
#include "server/table/TableState.h"

// Index:
//   [SECTION] Helpers
//   [SECTION] Members and seats
//   [SECTION] Requests
//   [SECTION] Start, deal and Dash
//   [SECTION] Auction, final bid and calls
//   [SECTION] Tricks, round end and game end
//   [SECTION] Votes and smileys
//   [SECTION] Automatic moves and the clock
//   [SECTION] Views
//   [SECTION] The value

#include <algorithm>
#include <functional>
#include <iomanip>
#include <sstream>
#include <utility>

#include "cards/core/CardHand.h"
#include "cards/core/CardText.h"
#include "cards/core/Deck.h"
#include "offline/AuctionRules.h"
#include "offline/BidAI.h"
#include "offline/CallEstimate.h"
#include "offline/CardChoice.h"
#include "offline/GameLength.h"
#include "offline/Ranking.h"
#include "offline/TrickRules.h"

namespace server::table {

using offline::Bid;
using offline::isSeat;
using offline::nextSeat;
using offline::seatSlot;
using velmora::core::Suit;

// Carries one call's working time and collected effects through the private methods. advance()
// sets `now` back to each due time, so replies carry the time a move was due and not the time the
// server got round to it.
struct TableState::Out {
    Seconds now;
    Effects fx;
};

// [SECTION] Helpers

namespace {

// The computer players, by seat.
constexpr std::array<const char*, kSeats> kComputerNames{"El-Saher", "El-Ettem", "Zaflat", "El-King"};
// The slots tried for a wished seat, first the seat itself.
constexpr std::array<std::array<int, kSeats>, kSeats> kSeatOrders{
    {{1, 2, 3, 4}, {2, 1, 3, 4}, {3, 2, 1, 4}, {4, 2, 3, 1}}};

// The seat number comes first: seat 2 with "FC" gives "2FC". The hands are the exception, with the
// number last ("krt2"), so they are not built here.
std::string key(int seat, const char* suffix) {
    return std::to_string(seat) + suffix;
}

// Each item is followed by a comma, the last one too: {4, 3} gives "4,3," and an empty list gives
// an empty text.
std::string listText(const std::vector<int>& items) {
    std::string text;
    for (int item : items) text += std::to_string(item) + ",";
    return text;
}

// Keeps the number of cards visible and nothing else: three cards give "x,x,x,". Two characters a
// card is the exact length reserved.
std::string hidden(std::size_t cards) {
    std::string text;
    text.reserve(cards * 2);
    for (std::size_t i = 0; i < cards; ++i) text += "x,";
    return text;
}

// The seat a join message wishes for: the digit of a "position1".."position4" under "ch1".."ch4".
int wishedSeat(const Params& params) {
    // The lowest seat whose own key matches wins. "position2" under "ch3" does not count, since
    // the key and the text must name the same seat.
    for (int seat = 1; seat <= kSeats; ++seat) {
        const auto text = params.getText("ch" + std::to_string(seat));
        if (text && *text == "position" + std::to_string(seat)) return seat;
    }
    // A message without a usable wish is treated as a wish for seat 1, so callers can index
    // kSeatOrders without a further check.
    return 1;
}

// Plain text for the table's name: control characters out, at most 32 characters (not bytes) kept.
std::string plainName(const std::string& text) {
    // Walks the text one UTF-8 character at a time, so that the cut at the limit cannot split a
    // character. Control characters are skipped and do not count towards the limit.
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0x41 is one byte, and 0xC3 shifted right by 5 is 0x6, so
        // two. A continuation byte such as 0x80 matches no row and gets 0, which ends the walk.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size()) break;  // not UTF-8: the rest is dropped
        bool whole = true;
        // The bytes after the lead must each start with the bits 10. The size check above has to
        // come first, because this loop reads up to text[i + length - 1].
        for (std::size_t k = 1; k < length; ++k) whole = whole && (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
        if (!whole) break;
        if (!(length == 1 && (lead < 0x20 || lead == 0x7F))) {
            // Tested before appending, and only for a character that would be kept, so trailing
            // control characters do not matter.
            if (characters == kTableNameLength) break;
            out.append(text, i, length);
            ++characters;
        }
        i += length;
    }
    return out;
}

// The clients know fewer states than Phase has: the final bid still reads "bid", a table that has
// not started reads "dashCall", and a finished game reads "PLAYING", with "end" in the record
// telling it apart.
const char* stateName(Phase phase) {
    switch (phase) {
        case Phase::Waiting:
        case Phase::Dash:
            return "dashCall";
        case Phase::Auction:
        case Phase::FinalBid:
            return "bid";
        case Phase::Calls:
            return "call";
        case Phase::Tricks:
        case Phase::GameOver:
            return "PLAYING";
    }
    return "dashCall";
}

// The lowest bid allowed after `bid`: the next suit up, or one trick more from Clubs after Sans.
Bid nextAbove(const Bid& bid) {
    // After 5 in Sans comes 6 in Clubs; below Sans the number of tricks stays and the suit goes up
    // by one. bid() does not call this for the top bid, which has nothing above it.
    if (bid.trump < Suit::SANS) return {bid.tricks, bid.trump + 1};
    return {bid.tricks + 1, Suit::CLUBS};
}

// Reaching this bid ends the auction at once, without waiting for passes.
constexpr Bid kTopBid{offline::kMostTricks, Suit::SANS};
// Both the first minimum of an auction and the bid the winner is held to when nobody has bid.
constexpr Bid kOpeningBid{offline::kLowestBid, Suit::CLUBS};

}  // namespace

// Turns totals into places from 1 up, in seat order. Seats with equal totals stop at the same
// first entry of the ranking and so share a place. The search has no end check: it relies on the
// ranking holding each seat's total.
offline::SeatValues placesByTotal(const offline::SeatValues& totals) {
    const offline::Ranking ranking = offline::CheckKingKooz(totals);
    offline::SeatValues places{};
    for (std::size_t s = 0; s < kSeats; ++s) {
        int place = 0;
        while (ranking.FinalScoreArray[static_cast<std::size_t>(place)] != totals[s]) ++place;
        places[s] = place + 1;
    }
    return places;
}

// The generator is seeded once and carried on from deal to deal; it is part of the table's value
// and is written out by dump().
TableState::TableState(std::uint64_t seed, Pacing pacing) : pacing_(pacing), random_(seed) {}

// Looks at human seats alone. A computer's identity has an empty user, so without that test an
// empty name could find a computer's seat.
int TableState::seatOf(const std::string& user) const {
    for (int s = 1; s <= kSeats; ++s)
        if (isHuman(s) && seat(s).who.user == user) return s;
    return offline::kNoSeat;
}

// The cards in the order they were played, not in seat order. Dereferencing onTable relies on
// trickOrder_ naming just the seats with a card down; play() and deal() set and clear the two
// together.
std::vector<Card> TableState::trickCards() const {
    std::vector<Card> cards;
    for (int s : trickOrder_) cards.push_back(*seat(s).onTable);
    return cards;
}

// Lets joined() tell an untouched room from one whose members have all moved from the waiting list
// to seats.
bool TableState::seatedHumans() const {
    for (int s = 1; s <= kSeats; ++s)
        if (isHuman(s)) return true;
    return false;
}

// [SECTION] Members and seats

Effects TableState::joined(Seconds now, const Identity& who) {
    Out out{now, {}};
    // A member is either waiting in members_ or sitting in a seat, because seatMember() moves it
    // from one to the other; both places must be searched to catch a second join.
    const bool known =
        seatOf(who.user) != offline::kNoSeat ||
        std::any_of(members_.begin(), members_.end(), [&](const Identity& m) { return m.user == who.user; });
    if (known) {
        out.fx.traces.push_back("join of a member already in the room dropped: " + who.user);
        return std::move(out.fx);
    }
    // creator_ is not cleared when its member leaves, so the role is given once and does not pass
    // to a later arrival.
    const bool first = creator_.empty() && members_.empty() && !seatedHumans();
    if (first) creator_ = who.user;
    members_.push_back(who);
    // Queued directly and not through sendTo(), which works by seat; the newcomer has none yet, so
    // the reply is due for showing at once.
    out.fx.replies.push_back({who.user, first ? "RoomCreated" : "UserJoined", Params{}, now, now});
    return std::move(out.fx);
}

// Changes members still waiting for a seat. A seated member has taken its identity along, so a
// picture has to arrive before the member is seated to be used.
void TableState::setPicture(const std::string& user, std::string picture) {
    for (auto& m : members_)
        if (m.user == user) m.picture = std::move(picture);
}

// A waiting member simply disappears, with no reply to the others. A seated one goes through
// vacate(), which has to keep the game going.
Effects TableState::left(Seconds now, const std::string& user) {
    Out out{now, {}};
    const auto member =
        std::find_if(members_.begin(), members_.end(), [&](const Identity& m) { return m.user == user; });
    if (member != members_.end()) {
        members_.erase(member);
        return std::move(out.fx);
    }
    const int s = seatOf(user);
    if (s == offline::kNoSeat) {
        out.fx.traces.push_back("leave of a user not in the room dropped: " + user);
        return std::move(out.fx);
    }
    vacate(out, s);
    return std::move(out.fx);
}

// `who` is taken by value on purpose: callers pass an element of members_, and the erase below
// would destroy it. The move out of `who` must stay after the erase, which still compares against
// who.user.
void TableState::seatMember(Out& out, Identity who, int s) {
    members_.erase(
        std::remove_if(members_.begin(), members_.end(), [&](const Identity& m) { return m.user == who.user; }),
        members_.end());
    // Hand, bids, calls and tricks are left as they are, so a member who sits down in the middle
    // of a game carries on with what the seat already has.
    SeatState& taken = at(s);
    taken.occupant = Occupant::Human;
    taken.who = std::move(who);
    taken.votedStart = taken.votedRestart = false;
    taken.cardTimeouts = 0;
    taken.lastSmile.reset();
    // Old display times belong to the previous occupant. Starting from now and unpaced lets the
    // newcomer's table record show without delay.
    taken.shownAt = out.now;
    taken.paced = false;
    out.fx.roomVariablesChanged = true;

    // The full record goes out before the panel update, so the new client has its table before it
    // is told about names.
    sendTo(out, s, "GetVars", tableRecord(s));
    updatePanels(out);
    if (started_ && !ended()) {
        // The seat's own clock starts once it has its table; a computer that held it had moved already.
        if (phase_ == Phase::Dash && taken.dash == "empty") taken.dashDue = taken.shownAt + idle_ + kTurnGrace;
        // Replaces whatever clock the turn had, including that of a computer that was about to
        // move, and counts from the newcomer's own record and not from the slowest client.
        if (phase_ != Phase::Dash && turn_ == s) giveTurn(s, taken.shownAt);
    }
    if (!started_) {
        bool full = true;
        // Four people need no vote: the last one to sit down starts the game from within its own
        // join.
        for (int k = 1; k <= kSeats; ++k) full = full && isHuman(k);
        if (full) startGame(out);
    }
}

// Frees a seat in any phase. While a game is running and computers are admitted, one takes over
// the seat with its cards and calls; otherwise the seat stays vacant, cards included, until a
// member sits down.
void TableState::vacate(Out& out, int s) {
    SeatState& gone = at(s);
    // Read before the flags are cleared below, since it decides whether an open start vote has to
    // be called off.
    const bool voter = gone.votedStart;
    const bool computerTakes = started_ && !ended() && allowAI_ == 1;
    gone.occupant = computerTakes ? Occupant::Computer : Occupant::Vacant;
    gone.who = computerTakes ? Identity{"", kComputerNames[seatSlot(s)], "", "Empty"} : Identity{};
    gone.votedStart = gone.votedRestart = false;
    gone.lastSmile.reset();
    gone.dashDue.reset();
    gone.paced = false;
    out.fx.roomVariablesChanged = true;
    // Losing a voter cancels the whole start vote, so the members who remain have to vote again.
    // "ch" counts seats from 0, so seat 3 is sent as 2.
    if (!started_ && voter) {
        for (auto& other : seats_) other.votedStart = false;
        Params reply;
        reply.putBool("on", false).putInt("ch", s - 1).putText("bd2", "no");
        sendToAll(out, "FT", reply);
    }
    updatePanels(out);
    if (!started_ || ended()) return;
    if (phase_ == Phase::Dash) {
        // The missing answer is given at once, because the deal moves on only when all four are
        // in. With no computer allowed, the open answer holds the table until someone takes the
        // seat.
        if (computerTakes && gone.dash == "empty") dashAnswer(out, s, false);
        return;
    }
    if (turn_ == s) {
        if (computerTakes)
            giveTurn(s, shownEverywhere());
        else
            turnDue_.reset();  // the table waits for a member to take the seat
    }
}

// [SECTION] Requests

Effects TableState::request(Seconds now, const std::string& user, const std::string& cmd, const Params& params) {
    Out out{now, {}};
    // The two greetings are handled before the seat lookup, because their senders are still
    // waiting members and would be refused for having no seat.
    if (cmd == "AdminJoin") {
        onAdminJoin(out, user, params);
        return std::move(out.fx);
    }
    if (cmd == "joinRoom") {
        onJoinRoom(out, user, params);
        return std::move(out.fx);
    }
    // From here on a seat is needed, and each handler receives the seat number found here, not one
    // claimed in the message.
    const int s = seatOf(user);
    if (s == offline::kNoSeat) {
        refuse(out, user, cmd, "no seat");
        return std::move(out.fx);
    }
    if (cmd == "FT")
        onStartVote(out, s);
    else if (cmd == "Dash")
        onDash(out, s, params);
    else if (cmd == "Bid")
        onBid(out, s, params);
    else if (cmd == "Call")
        onCall(out, s, params);
    else if (cmd == "Card")
        onCard(out, s, params);
    else if (cmd == "rst")
        onRestart(out, s);
    else if (cmd == "SendSmile")
        onSmile(out, s, params);
    else
        refuse(out, user, cmd, "unknown command");
    return std::move(out.fx);
}

// Handlers write `return refuse(...)`, so their checks must all come before the first change to
// the table; a refusal after a change would leave half a move behind.
void TableState::refuse(Out& out, const std::string& user, const std::string& cmd, const std::string& reason) {
    // Refusals leave the table as it was, so they do not count in the seat's pacing either.
    Params reply;
    reply.putText("cmd", cmd).putText("reason", reason);
    out.fx.replies.push_back({user, "Refused", std::move(reply), out.now, out.now});
    out.fx.traces.push_back("refused " + cmd + " from " + user + ": " + reason);
}

// Seats the creator and fixes the table's settings in one step. It succeeds once: adminJoined_ is
// not reset, so the settings cannot be changed later by a second greeting.
void TableState::onAdminJoin(Out& out, const std::string& user, const Params& params) {
    const auto member =
        std::find_if(members_.begin(), members_.end(), [&](const Identity& m) { return m.user == user; });
    if (user != creator_) return refuse(out, user, "AdminJoin", "not the creator");
    if (adminJoined_ || member == members_.end()) return refuse(out, user, "AdminJoin", "repeated greeting");
    const auto ai = params.getInt("AI");
    const auto idle = params.getInt("idle");
    const auto name = params.getText("TN");
    if (!ai || !idle || !name) return refuse(out, user, "AdminJoin", "missing or mistyped key");
    int s = offline::kNoSeat;
    // Takes the first vacant seat in the order for the wish: a wish for 2 tries 2, 1, 3, 4. Later
    // passes do nothing once a seat is found.
    for (int tried : kSeatOrders[seatSlot(wishedSeat(params))])
        if (s == offline::kNoSeat && seat(tried).occupant == Occupant::Vacant) s = tried;
    if (s == offline::kNoSeat) return refuse(out, user, "AdminJoin", "table full");

    adminJoined_ = true;
    // Values other than 1 are stored as 0, so later tests need to compare with 1 alone.
    allowAI_ = *ai == 1 ? 1 : 0;
    // Three idle times are accepted; another value, say 20, is not refused but becomes 10.
    idle_ = (*idle == 10 || *idle == 15 || *idle == 25) ? *idle : 10;
    tableName_ = plainName(*name);
    seatMember(out, *member, s);
}

// Seats an ordinary member, before the start or in the middle of a game, but not after its end.
void TableState::onJoinRoom(Out& out, const std::string& user, const Params& params) {
    const auto member =
        std::find_if(members_.begin(), members_.end(), [&](const Identity& m) { return m.user == user; });
    if (seatOf(user) != offline::kNoSeat) return refuse(out, user, "joinRoom", "repeated greeting");
    if (member == members_.end()) return refuse(out, user, "joinRoom", "not in the room");
    // The creator must bring the settings first. Once that has happened, a creator who left and
    // came back is seated by this command like the others.
    if (user == creator_ && !adminJoined_) return refuse(out, user, "joinRoom", "the creator answers with AdminJoin");
    if (ended()) return refuse(out, user, "joinRoom", "game over");
    int s = offline::kNoSeat;
    for (int tried : kSeatOrders[seatSlot(wishedSeat(params))]) {
        // Unlike in AdminJoin, a computer's seat counts as free, so a member can replace a
        // computer during the game. With a wish for 4 the order is 4, 2, 3, 1, and a vacant seat
        // is not preferred over a computer's.
        const Occupant o = seat(tried).occupant;
        if (s == offline::kNoSeat && o != Occupant::Human) s = tried;
    }
    if (s == offline::kNoSeat) return refuse(out, user, "joinRoom", "table full");
    seatMember(out, *member, s);
}

// [SECTION] Start, deal and Dash

void TableState::startGame(Out& out) {
    // Set first, because the panels and records built below read it. It is not set back, so the
    // table plays one game.
    started_ = true;
    for (int s = 1; s <= kSeats; ++s) {
        SeatState& each = at(s);
        each.votedStart = false;
        // Seats still vacant are filled with computers, which deal() and autoDash() then treat
        // like any other seat. On a start with four people there are none.
        if (each.occupant == Occupant::Vacant) {
            each.occupant = Occupant::Computer;
            each.who = Identity{"", kComputerNames[seatSlot(s)], "", "Empty"};
        }
    }
    out.fx.roomVariablesChanged = true;
    updatePanels(out);
    // Dealt before the records are built, since tableRecord() copies the hands out of the seats.
    deal(out);
    // The table record brings the hands; "StartGame" then starts the round on every client, which is why the
    // record still says "no": a "yes" would resume a round and "StartGame" would start a second one.
    for (int s = 1; s <= kSeats; ++s) {
        Params record = tableRecord(s);
        record.putText("bd2", "no");
        sendTo(out, s, "GetVars", std::move(record));
    }
    sendToAll(out, "StartGame", Params{});
    // Comes after the sends, because the Dash clocks count from each seat's shownAt, which those
    // sends have just moved. The computers answer last, into a deal that is fully set up.
    armDash(0);
    autoDash(out);
}

// Stores the hand twice: `hand` shrinks as cards are played, while `dealt` stays whole for the
// automatic calls.
void TableState::takeHand(SeatState& seat, std::vector<Card> cards) {
    velmora::core::sortInHandOrder(cards);
    seat.hand = cards;
    seat.dealt = cards;
    velmora::core::CardHand view(0, 0);
    view.cards = std::move(cards);
    // True when at least one of the four card suits is missing. It is worked out here once and not
    // updated as cards are played. The loop stops at Spades because Sans is no suit a card can
    // have.
    seat.voidAtDeal = false;
    for (int suit = Suit::CLUBS; suit <= Suit::SPADES; ++suit) seat.voidAtDeal = seat.voidAtDeal || view.suitVoid(suit);
}

// Deals the same round number again and leaves the scores alone. Used when all four seats dashed
// and when a restart vote succeeds. Each person gets a reply of their own, as it shows one hand
// openly.
void TableState::redeal(Out& out) {
    deal(out);
    for (int viewer = 1; viewer <= kSeats; ++viewer) {
        if (!isHuman(viewer)) continue;
        Params reply;
        reply.putInt("round", round_);
        putDeal(reply, viewer);
        sendTo(out, viewer, "ResetGame", std::move(reply));
    }
    armDash(0);
    autoDash(out);
}

// Gives each person who has not answered a clock of their own, as the Dash has no turn. With a
// hand shown at 100, `later` 0 and an idle time of 10, the answer is due at 110 plus kTurnGrace.
void TableState::armDash(Seconds later) {
    for (int s = 1; s <= kSeats; ++s)
        if (isHuman(s) && seat(s).dash == "empty") at(s).dashDue = seat(s).shownAt + later + idle_ + kTurnGrace;
}

// Puts everything that belongs to one round back to its start, and needs round_ set already
// because the first bidder depends on it. It sends nothing and arms no clock; callers do both
// afterwards.
void TableState::deal(Out& out) {
    velmora::core::Deck deck;
    deck.shuffle(random_);
    for (auto& each : seats_) each.hand.clear();
    // Cards go round the table: indexes 0, 4, 8 to the first seat, 1, 5, 9 to the second, and so
    // on.
    for (std::size_t i = 0; i < deck.cards.size(); ++i) seats_[i % kSeats].hand.push_back(deck.cards[i]);
    for (int s = 1; s <= kSeats; ++s) {
        SeatState& each = at(s);
        takeHand(each, std::move(each.hand));
        // "empty" means not answered yet; it is what the Dash code tests for before it moves on.
        each.dash = "empty";
        each.bid = {};
        each.passed = false;
        // -1 marks an open call. It cannot be 0, because 0 is a real call, and nextCaller() picks
        // seats by this being negative.
        each.finalCall = -1;
        each.tricks = 0;
        each.onTable.reset();
        each.autoBids = 0;
        each.votedRestart = false;
        each.dashDue.reset();
    }
    phase_ = Phase::Dash;
    turn_ = offline::firstBidder(round_);
    minimum_ = kOpeningBid;
    highest_.reset();
    // 5 lies outside the seats 1 to 4, so no seat compares equal to it until the auction has a
    // winner.
    bidWinner_ = 5;
    finalCall_ = 0;
    finalSuit_ = 0;
    lastCaller_ = 0;
    withSuit_ = {5, 5, 5, 5};
    trickCount_ = 0;
    tricksDone_ = 0;
    trickOrder_.clear();
    // Clocks of the previous deal must not fire into the new one; an open restart vote lapses with
    // them, its votes having been cleared above.
    turnDue_.reset();
    restartVoteEnds_.reset();
    out.fx.roomVariablesChanged = true;
}

// Swaps in given hands during the Dash phase, before a card or bid depends on them. It checks for
// 13 cards a seat and no card twice, and leaves the table untouched if either fails. No replies
// are sent, and answers and clocks stay as they were.
bool TableState::dealForTest(const std::array<std::vector<Card>, kSeats>& hands) {
    if (phase_ != Phase::Dash) return false;
    std::vector<Card> all;
    for (const auto& hand : hands) {
        if (hand.size() != 13) return false;
        all.insert(all.end(), hand.begin(), hand.end());
    }
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (all[i] == all[j]) return false;
    for (int s = 1; s <= kSeats; ++s) takeHand(at(s), hands[seatSlot(s)]);
    return true;
}

void TableState::autoDash(Out& out) {
    // Computers never make the Dash call, and answer at once: the answers are held until all four are in.
    for (int s = 1; s <= kSeats && phase_ == Phase::Dash; ++s)
        if (seat(s).occupant == Occupant::Computer && seat(s).dash == "empty") dashAnswer(out, s, false);
}

void TableState::onDash(Out& out, int s, const Params& params) {
    const std::string& user = seat(s).who.user;
    if (phase_ != Phase::Dash) return refuse(out, user, "Dash", "not the Dash phase");
    if (seat(s).dash != "empty") return refuse(out, user, "Dash", "already answered");
    // The answer comes as the text "true" or "false", not as a boolean, and is stored in the same
    // form.
    const auto answer = params.getText("D");
    if (!answer || (*answer != "true" && *answer != "false"))
        return refuse(out, user, "Dash", "missing or mistyped key");
    dashAnswer(out, s, *answer == "true");
}

// Records an answer from a person, a computer or a run-out clock. Nothing is sent while an answer
// is missing; the fourth one triggers endDash(), which tells everyone at once.
void TableState::dashAnswer(Out& out, int s, bool dash) {
    SeatState& answering = at(s);
    answering.dash = dash ? "true" : "false";
    answering.dashDue.reset();
    for (const auto& each : seats_)
        if (each.dash == "empty") return;
    endDash(out);
}

void TableState::endDash(Out& out) {
    int dashed = 0;
    for (const auto& each : seats_) dashed += each.dash == "true" ? 1 : 0;
    if (dashed == kSeats) {
        // Nobody would play: the round is dealt again, under the same number.
        redeal(out);
        return;
    }
    for (int s = 1; s <= kSeats; ++s) {
        SeatState& each = at(s);
        if (each.dash == "true") {
            // A dashed seat takes no part in the auction and its call is settled at 0, so both the
            // bidding and the calling skip it.
            each.passed = true;
            each.finalCall = 0;
        }
    }
    const int first = offline::firstBidder(round_);
    // Moves on from the round's first bidder to the first seat that did not dash. The loop must
    // end, as the case of four dashes has returned above.
    turn_ = first;
    while (seat(turn_).passed) turn_ = nextSeat(turn_);
    minimum_ = kOpeningBid;
    // With three seats dashed there is nobody to bid against, so the auction is skipped and the
    // remaining seat goes straight to its final bid.
    const bool onlyOne = dashed == kSeats - 1;
    if (onlyOne) {
        // The one seat left in wins the auction without a bid, at the opening bid.
        bidWinner_ = turn_;
        phase_ = Phase::FinalBid;
    } else {
        phase_ = Phase::Auction;
    }
    // One message per answer goes to everyone. The last one alone has F true and carries the next
    // state, so it must stay last: the turn and the minimum come with it.
    for (int s = 1; s <= kSeats; ++s) {
        Params reply;
        reply.putInt("Pl", s).putText("D", seat(s).dash).putBool("F", s == kSeats);
        if (s == kSeats) {
            reply.putText("stat", "bid")
                .putInt("trn", turn_)
                .putInt("MC", minimum_.tricks)
                .putInt("MS", minimum_.trump)
                .putBool("FB", onlyOne)
                .putInt("BW", bidWinner_);
        }
        sendToAll(out, "Dash", reply);
    }
    // Read after the loop above, because each of those messages can push back the time at which a
    // client has seen the outcome.
    giveTurn(turn_, shownEverywhere());
}

// [SECTION] Auction, final bid and calls

void TableState::onBid(Out& out, int s, const Params& params) {
    const std::string& user = seat(s).who.user;
    if (phase_ != Phase::Auction) return refuse(out, user, "Bid", "not the auction");
    if (turn_ != s) return refuse(out, user, "Bid", "not your turn");
    const auto isBid = params.getBool("IsBid");
    if (!isBid) return refuse(out, user, "Bid", "missing or mistyped key");
    // A pass needs no numbers, so MC and MS are read for a real bid only.
    if (!*isBid) return bid(out, s, std::nullopt);
    const auto number = params.getInt("MC");
    const auto suit = params.getInt("MS");
    if (!number || !suit) return refuse(out, user, "Bid", "missing or mistyped key");
    const Bid wanted{*number, *suit};
    // The first check asks whether such a bid exists and reaches the lowest number; the second
    // compares it with what has been bid so far.
    if (!offline::isBid(wanted) || wanted.tricks < offline::kLowestBid) return refuse(out, user, "Bid", "no such bid");
    if (!offline::CheckTrueBid(wanted, minimum_)) return refuse(out, user, "Bid", "below the minimum");
    bid(out, s, wanted);
}

// The next seat still in. The second condition stops the search after one full circle if the
// others have all passed.
int TableState::nextInAuction(int from) const {
    int s = nextSeat(from);
    while (seat(s).passed && s != from) s = nextSeat(s);
    return s;
}

// Applies a bid, or a pass when `made` is empty, without checking it: onBid() and autoMove() have
// to do that first. It ends the auction on the top bid or when three seats are out.
void TableState::bid(Out& out, int s, std::optional<Bid> made) {
    SeatState& bidder = at(s);
    Params reply;
    reply.putBool("IsBid", made.has_value()).putInt("Pl", s);
    bool over = false;
    if (made) {
        // Only the seat's latest bid is kept, and it survives a later pass; fixFinalBid() reads it
        // to settle who is with the winner.
        bidder.bid = {made->tricks, made->trump};
        highest_ = *made;
        reply.putInt(key(s, "B"), made->tricks).putInt(key(s, "S"), made->trump);
        over = *made == kTopBid;
        if (!over) minimum_ = nextAbove(*made);
    } else {
        bidder.passed = true;
        reply.putText(key(s, "C"), "pass");
        // Dashed seats count as passed too, so one dash and two passes already leave a single seat
        // and end the auction.
        int out_ = 0;
        for (const auto& each : seats_) out_ += each.passed ? 1 : 0;
        over = out_ >= kSeats - 1;
    }
    if (over) {
        // A top bid is won by its bidder. After a pass the bidder is out, so the winner is the one
        // seat that has not passed.
        int winner = s;
        if (!made)
            for (int k = 1; k <= kSeats; ++k)
                if (!seat(k).passed) winner = k;
        bidWinner_ = winner;
        // The meaning changes here: during the auction this is the next bid allowed, afterwards it
        // is the winning bid itself. After a winning 5 in Sans it goes back from 6 in Clubs to 5
        // in Sans; if nobody has bid it is the opening bid.
        minimum_ = highest_.value_or(kOpeningBid);
        phase_ = Phase::FinalBid;
        turn_ = winner;
    } else {
        turn_ = nextInAuction(s);
    }
    reply.putInt("trn", turn_)
        .putInt("MC", minimum_.tricks)
        .putInt("MS", minimum_.trump)
        .putBool("FB", over)
        .putInt("BW", bidWinner_);
    sendToAll(out, "Bid", reply);
    giveTurn(turn_, shownEverywhere());
}

// Goes round from the given seat to the bid winner and returns the first seat whose call is open,
// or kNoSeat if there is none. Dashed seats and those with a fixed call are passed over because
// their call is not negative.
int TableState::nextCaller(int from) const {
    for (int s = nextSeat(from); s != bidWinner_; s = nextSeat(s))
        if (seat(s).finalCall < 0) return s;
    return offline::kNoSeat;
}

int TableState::forbidden() const {
    offline::SeatValues calls{};
    // Open calls are -1 and would lower the sum, so they count as 0. That includes the last
    // caller's own, which is still open when this is asked.
    for (int s = 1; s <= kSeats; ++s) calls[seatSlot(s)] = std::max(0, seat(s).finalCall);
    return offline::forbiddenCall(calls, lastCaller_);
}

// One command serves two steps: with IsBW true it is the winner's final bid, with false an
// ordinary seat's call. Each is accepted in its own phase only.
void TableState::onCall(Out& out, int s, const Params& params) {
    const std::string& user = seat(s).who.user;
    const auto isFinalBid = params.getBool("IsBW");
    const auto number = params.getInt("FC");
    if (!isFinalBid || !number) return refuse(out, user, "Call", "missing or mistyped key");
    if (*isFinalBid) {
        if (phase_ != Phase::FinalBid) return refuse(out, user, "Call", "not the final bid");
        if (s != bidWinner_) return refuse(out, user, "Call", "not your turn");
        const auto suit = params.getInt("FS");
        if (!suit) return refuse(out, user, "Call", "missing or mistyped key");
        if (!offline::isBid({*number, *suit})) return refuse(out, user, "Call", "no such bid");
        // The winner may choose again but has to satisfy the rule against the winning bid, which
        // bid() left in minimum_.
        if (!offline::finalBidAllowed({*number, *suit}, minimum_))
            return refuse(out, user, "Call", "below the winning bid");
        return fixFinalBid(out, {*number, *suit});
    }
    if (phase_ != Phase::Calls) return refuse(out, user, "Call", "not the calls");
    if (turn_ != s) return refuse(out, user, "Call", "not your turn");
    // The ban binds the last caller alone; for the others nothing is forbidden.
    const int banned = s == lastCaller_ ? forbidden() : offline::kNothingForbidden;
    // Tells a number that would be legal but for the ban from one that is out of bounds, so the
    // player gets the matching reason.
    if (*number == banned && offline::callAllowed(*number, finalCall_, offline::kNothingForbidden))
        return refuse(out, user, "Call", "the forbidden call");
    if (!offline::callAllowed(*number, finalCall_, banned)) return refuse(out, user, "Call", "call out of bounds");
    call(out, s, *number);
}

void TableState::putFinalCalls(Params& params) const {
    for (int s = 1; s <= kSeats; ++s) params.putInt(key(s, "FC"), seat(s).finalCall);
}

// Fixes the trump and the winner's call, then settles which seats are with the winner. Their calls
// are set here, dashed seats get 0, and the rest go to -1 and have to call in turn.
void TableState::fixFinalBid(Out& out, Bid finalBid) {
    finalCall_ = finalBid.tricks;
    finalSuit_ = finalBid.trump;
    std::array<offline::LastBid, kSeats> lastBids{};
    offline::SeatFlagsOf dashed{};
    for (int s = 1; s <= kSeats; ++s) {
        lastBids[seatSlot(s)] = seat(s).bid;
        dashed[seatSlot(s)] = seat(s).dash == "true";
    }
    const offline::WithResult with = offline::check_with(bidWinner_, finalSuit_, lastBids, dashed, finalCall_);
    for (int s = 1; s <= kSeats; ++s) {
        SeatState& each = at(s);
        // The winner's own entry is forced to kNoSuit, because the scoring and the record read any
        // other value as being with the winner.
        withSuit_[seatSlot(s)] = s == bidWinner_ ? offline::kNoSuit : with.withSuit[seatSlot(s)];
        if (s == bidWinner_)
            each.finalCall = finalCall_;
        else if (with.isWith(s))
            each.finalCall = with.finalCalls[seatSlot(s)];
        else if (dashed[seatSlot(s)])
            each.finalCall = 0;
        else
            each.finalCall = -1;
    }
    lastCaller_ = with.lastCaller;
    // If nobody is left to call, the Calls phase is skipped and the winner leads the first trick.
    if (with.SpeialCaseWith || lastCaller_ == offline::kNoSeat) {
        phase_ = Phase::Tricks;
        turn_ = bidWinner_;
    } else {
        phase_ = Phase::Calls;
        turn_ = nextCaller(bidWinner_);
    }
    Params reply;
    putFinalCalls(reply);
    reply.putBool("IsBW", true)
        .putText("stat", phase_ == Phase::Calls ? "call" : "PLAYING")
        .putInt("BW", bidWinner_)
        .putInt("trn", turn_)
        .putInt("FC", finalCall_)
        .putInt("FS", finalSuit_)
        .putInt("LC", lastCaller_);
    sendToAll(out, "Call", reply);
    giveTurn(turn_, shownEverywhere());
}

// Stores a call already checked. The phase ends when the known last caller has called, not by
// counting calls, so lastCaller_ must name the seat that comes last in nextCaller()'s order.
void TableState::call(Out& out, int s, int made) {
    at(s).finalCall = made;
    const bool last = s == lastCaller_;
    if (last) {
        phase_ = Phase::Tricks;
        turn_ = bidWinner_;
    } else {
        turn_ = nextCaller(s);
    }
    Params reply;
    putFinalCalls(reply);
    reply.putBool("IsBW", false).putInt("trn", turn_).putBool("IsLC", last);
    sendToAll(out, "Call", reply);
    giveTurn(turn_, shownEverywhere());
}

// [SECTION] Tricks, round end and game end

void TableState::onCard(Out& out, int s, const Params& params) {
    const std::string& user = seat(s).who.user;
    if (phase_ != Phase::Tricks) return refuse(out, user, "Card", "not the card play");
    if (turn_ != s) return refuse(out, user, "Card", "not your turn");
    const auto value = params.getInt("CV");
    const auto suit = params.getInt("CS");
    if (!value || !suit) return refuse(out, user, "Card", "missing or mistyped key");
    if (!velmora::core::CardValue::isPlayValue(*value) || !Suit::isCardSuit(*suit))
        return refuse(out, user, "Card", "no such card");
    const Card card{*value, *suit};
    const auto& hand = seat(s).hand;
    // The card must be found here, because play() erases it from the hand without looking whether
    // it is there.
    if (std::find(hand.begin(), hand.end(), card) == hand.end()) return refuse(out, user, "Card", "card not held");
    // Before the first card of a trick, trickSuit_ still holds the suit of the trick before, so
    // the count decides whether a suit has been led at all.
    const std::optional<int> led = trickCount_ == 0 ? std::nullopt : std::optional<int>(trickSuit_);
    if (!offline::validateCard(card, hand, led)) return refuse(out, user, "Card", "follow suit");
    play(out, s, card);
}

// Plays a card that is legal and in the hand, whether chosen by a person or by autoMove(). The
// fourth card also settles the trick, and the thirteenth trick hands the reply over to endRound().
void TableState::play(Out& out, int s, const Card& card) {
    SeatState& player = at(s);
    player.hand.erase(std::find(player.hand.begin(), player.hand.end(), card));
    player.onTable = card;
    trickOrder_.push_back(s);
    ++trickCount_;
    if (trickCount_ == 1) trickSuit_ = card.suit;

    Params reply;
    reply.putInt("TC", trickCount_).putInt("CS", card.suit).putInt("CV", card.value).putInt("Pl", s);
    const bool trickDone = trickCount_ == kSeats;
    Seconds turnFrom = 0;
    bool roundDone = false;
    if (!trickDone) {
        turn_ = nextSeat(s);
        reply.putBool("TF", false);
    } else {
        std::array<Card, kSeats> bySeat{};
        // With four cards down each seat has one, so the dereference holds. The cards must be read
        // before onTable is cleared below.
        for (int k = 1; k <= kSeats; ++k) bySeat[seatSlot(k)] = *seat(k).onTable;
        const int winner = offline::trickWinner(bySeat, trickSuit_, finalSuit_).value_or(s);
        ++at(winner).tricks;
        ++tricksDone_;
        for (auto& each : seats_) each.onTable.reset();
        trickCount_ = 0;
        trickOrder_.clear();
        // The winner leads the next trick. The count and the order are cleared with it, so that
        // the next card sets a new led suit.
        turn_ = winner;
        reply.putBool("TF", true).putInt("TW", winner);
        for (int k = 1; k <= kSeats; ++k) reply.putInt(key(k, "T"), seat(k).tricks);
        // Each seat holds 13 cards, so the thirteenth trick empties the hands and ends the round.
        roundDone = tricksDone_ == 13;
        reply.putBool("RF", roundDone);
    }
    if (roundDone) {
        // endRound() adds the scores and the next deal to this same reply and sends it, so the
        // usual sending and clock below must not run.
        endRound(out, reply);
        return;
    }
    reply.putInt("trn", turn_);
    // The other seats see the same reply (the player's hand face down) and get it one after another, so that it is
    // encoded once for them; the player's own, with its hand, last.
    for (int n = 1; n <= kSeats; ++n) {
        // Starts with the seat after the player and ends with the player: for s = 2 the viewers
        // are 3, 4, 1, 2.
        const int viewer = (s + n - 1) % kSeats + 1;
        if (!isHuman(viewer)) continue;
        Params mine = reply;
        mine.putText("krt", handFor(viewer, s));
        sendTo(out, viewer, "Card", std::move(mine));
    }
    // Counted after the sends. A finished trick adds a pause, so the winner's time does not run
    // while the clients still show the four cards.
    turnFrom = shownEverywhere() + (trickDone && pacing_ == Pacing::On ? kAfterTrickDelay : 0);
    giveTurn(turn_, turnFrom);
}

// Scores the round, then either ends the game or deals the next one, and sends the outcome with
// the round's last card. Results must be gathered first, because deal() wipes calls, tricks and
// the with suits.
void TableState::endRound(Out& out, Params& reply) {
    offline::RoundResult result;
    for (int s = 1; s <= kSeats; ++s) {
        result.finalCalls[seatSlot(s)] = seat(s).finalCall;
        result.tricksWon[seatSlot(s)] = seat(s).tricks;
        result.dashCall[seatSlot(s)] = seat(s).dash == "true";
        result.with[seatSlot(s)] = withSuit_[seatSlot(s)] != offline::kNoSuit;
    }
    result.bidWinner = bidWinner_;
    result.lastCaller = lastCaller_;
    result.trump = finalSuit_;
    score_.CalculateScore(result);
    for (int s = 1; s <= kSeats; ++s) reply.putInt(key(s, "scr"), score_.total(s));
    putScoreLists(reply);
    const int played = round_;
    // Uses the number of the round just played, together with the totals that already include it.
    const bool gameOver = offline::afterRound(played, score_.totals()) == offline::AfterRound::GameEnds;
    reply.putBool("BE", gameOver);
    if (gameOver) {
        reply.putInt("trn", turn_);
        endGame(out);
    } else {
        // Raised before the deal, which picks the first bidder from it. "trn" is then read after
        // the deal, so it names the new round's first bidder and not the winner of the last trick.
        ++round_;
        deal(out);
        reply.putInt("trn", turn_).putInt("round", round_);
    }
    for (int viewer = 1; viewer <= kSeats; ++viewer) {
        if (!isHuman(viewer)) continue;
        // Each viewer gets a copy, since the new hands differ by viewer. "krt" is empty because
        // the player's last card has been played.
        Params mine = reply;
        mine.putText("krt", "");
        if (!gameOver) putDeal(mine, viewer);
        sendTo(out, viewer, "Card", std::move(mine));
    }
    out.fx.roomVariablesChanged = true;
    if (gameOver) return;
    // The app starts the next round 1 s after it shows the round's last card.
    armDash(pacing_ == Pacing::On ? kAfterTrickDelay : 0);
    autoDash(out);
}

// Clears every clock nextDue() looks at, so a finished table asks for no more moves.
void TableState::endGame(Out& out) {
    phase_ = Phase::GameOver;
    turnDue_.reset();
    restartVoteEnds_.reset();
    for (auto& each : seats_) each.dashDue.reset();
    const offline::SeatValues places = placesByTotal(score_.totals());
    for (int s = 1; s <= kSeats; ++s) {
        // Rewards go to people seated at the end. A member who left earlier gets none, even if a
        // computer finished the game in that seat.
        if (!isHuman(s)) continue;
        const int place = places[seatSlot(s)];
        // Places start at 1 and the reward table at index 0. Seats that share a place get the same
        // reward.
        out.fx.rewards.push_back({seat(s).who.user, place, kPlaceRewards[static_cast<std::size_t>(place - 1)]});
    }
}

// [SECTION] Votes and smileys

void TableState::onStartVote(Out& out, int s) {
    const std::string& user = seat(s).who.user;
    // A start by vote may fill seats with computers, so a table that does not admit them can start
    // only with four people.
    if (allowAI_ != 1) return refuse(out, user, "FT", "computers not admitted");
    if (started_) return refuse(out, user, "FT", "game started");
    if (seat(s).votedStart) return refuse(out, user, "FT", "already voted");
    at(s).votedStart = true;
    Params vote;
    vote.putBool("on", true).putInt("ch", s - 1);
    sendToAll(out, "FT", vote);
    // Vacant seats have no say, so a single seated member can start the game alone with one vote.
    for (int k = 1; k <= kSeats; ++k)
        if (isHuman(k) && !seat(k).votedStart) return;
    Params done;
    // Closes the vote on the clients before startGame() queues its own messages.
    done.putBool("on", false).putInt("ch", s - 1).putText("bd2", "yes");
    sendToAll(out, "FT", done);
    startGame(out);
}

void TableState::onRestart(Out& out, int s) {
    const std::string& user = seat(s).who.user;
    if (!started_) return refuse(out, user, "rst", "before the start");
    if (ended()) return refuse(out, user, "rst", "game over");
    if (seat(s).votedRestart) return refuse(out, user, "rst", "already voted");
    at(s).votedRestart = true;
    // The first vote opens the window; later votes do not extend it. advance() clears the votes if
    // the window runs out.
    if (!restartVoteEnds_) restartVoteEnds_ = out.now + kRestartVoteSeconds;
    for (int k = 1; k <= kSeats; ++k)
        if (isHuman(k) && !seat(k).votedRestart) return;
    // Every seated human asked: the round is dealt again under its number, the totals kept.
    redeal(out);
}

void TableState::onSmile(Out& out, int s, const Params& params) {
    const std::string& user = seat(s).who.user;
    const auto number = params.getInt("SmileNumber");
    const auto to = params.getText("SmileTo");
    const auto category = params.getInt("catgr");
    if (!number || !to || !category) return refuse(out, user, "SendSmile", "missing or mistyped key");
    // The target is one digit from 0 to 3, a seat counted from 0. Its length is checked first, so
    // reading the first character cannot go past the end.
    if (*number < 0 || *number > 255 || *category < 0 || *category > 63 || to->size() != 1 || (*to)[0] < '0' ||
        (*to)[0] > '3')
        return refuse(out, user, "SendSmile", "out of range");
    // Both intervals are tested before either time is stored, so a refused smiley does not
    // lengthen the wait.
    if (seat(s).lastSmile && out.now < *seat(s).lastSmile + kSmileSeatInterval)
        return refuse(out, user, "SendSmile", "too soon");
    if (lastTableSmile_ && out.now < *lastTableSmile_ + kSmileTableInterval)
        return refuse(out, user, "SendSmile", "too soon");
    at(s).lastSmile = out.now;
    lastTableSmile_ = out.now;
    Params reply;
    reply.putInt("SmileNumber", *number)
        .putText("SmileFrom", std::to_string(s - 1))
        .putText("SmileTo", *to)
        .putInt("catgr", *category);
    sendToAll(out, "GetSmile", reply);
}

// [SECTION] Automatic moves and the clock

void TableState::giveTurn(int s, Seconds from) {
    turnDue_.reset();
    if (phase_ != Phase::Auction && phase_ != Phase::FinalBid && phase_ != Phase::Calls && phase_ != Phase::Tricks)
        return;
    switch (seat(s).occupant) {
        case Occupant::Vacant:
            return;  // waits for a member to take the seat
        case Occupant::Computer:
            turnDue_ = from + (pacing_ == Pacing::On ? kComputerDelay : 0);
            return;
        case Occupant::Human:
            turnDue_ = from + idle_ + kTurnGrace;
            return;
    }
}

// The moment the slowest client has seen everything queued so far, or 0 with no person seated.
// Turns start from here, so nobody moves on something another client has yet to show.
Seconds TableState::shownEverywhere() const {
    Seconds latest = 0;
    for (int s = 1; s <= kSeats; ++s)
        if (isHuman(s)) latest = std::max(latest, seat(s).shownAt);
    return latest;
}

// The earliest of the turn, the Dash clocks and the end of the restart vote, or nothing when none
// is set. The lambda skips unset times, which would otherwise compare as smallest.
std::optional<Seconds> TableState::nextDue() const {
    std::optional<Seconds> due = turnDue_;
    auto earlier = [&due](std::optional<Seconds> t) {
        if (t && (!due || *t < *due)) due = t;
    };
    for (const auto& each : seats_) earlier(each.dashDue);
    earlier(restartVoteEnds_);
    return due;
}

// Plays out everything due up to `now`, one event per step. The next due time is asked for afresh
// each time, because a move usually arms another: with moves due at 12 and 15, a call at 20 makes
// both, each at its own time.
Effects TableState::advance(Seconds now, int limit) {
    Out out{now, {}};
    // Bounded, so that a fault in the rules cannot hang the server: a whole game is far fewer steps.
    for (int steps = 0; steps < limit; ++steps) {
        const auto due = nextDue();
        if (!due || *due > now) break;
        out.now = *due;
        if (restartVoteEnds_ && *restartVoteEnds_ == *due) {
            // Must be cleared before going on, or the next step would find the same time again and
            // the loop would run to its limit. At equal times the vote comes first, then the Dash,
            // then the turn.
            restartVoteEnds_.reset();
            for (auto& each : seats_) each.votedRestart = false;
            Params reply;
            reply.putBool("on", false).putInt("ch", 0).putText("bd2", "yes");
            sendToAll(out, "FT", reply);
            continue;
        }
        bool dashed = false;
        // Answers for one seat per step. That answer may end the Dash and change the other clocks,
        // so these are looked at again in the next step.
        for (int s = 1; s <= kSeats && !dashed; ++s) {
            if (seat(s).dashDue && *seat(s).dashDue == *due) {
                out.fx.traces.push_back("Dash answered for seat " + std::to_string(s) + " after its time");
                dashAnswer(out, s, false);
                dashed = true;
            }
        }
        if (dashed) continue;
        const int s = turn_;
        // Cleared before the move, which sets the next seat's clock itself; clearing it afterwards
        // would stop the game.
        turnDue_.reset();
        autoMove(out, s, isHuman(s));
    }
    out.now = now;
    return std::move(out.fx);
}

// Makes the move for a computer or for a person whose time ran out, through the same methods as a
// request. These do not check legality, so the choices made here have to be legal.
void TableState::autoMove(Out& out, int s, bool timedOut) {
    SeatState& mover = at(s);
    if (timedOut) out.fx.traces.push_back("seat " + std::to_string(s) + " moved for after its time");
    switch (phase_) {
        case Phase::Auction: {
            // With no bid made yet, the decision is given a previous bid of 0 tricks.
            const Bid previous = highest_.value_or(Bid{0, Suit::CLUBS});
            const offline::BidAI decision(mover.hand, previous.trump, previous.tricks);
            // The suggestion counts only if it is a real bid that satisfies the minimum; otherwise
            // the seat passes, which is legal at any point of the auction.
            const bool bids = offline::onlineBidMove(decision, minimum_, mover.autoBids) == offline::BidMove::Bid &&
                              offline::isBid(decision.bid()) && offline::CheckTrueBid(decision.bid(), minimum_);
            bid(out, s, bids ? std::optional<Bid>(decision.bid()) : std::nullopt);
            return;
        }
        case Phase::FinalBid:
            // The winning bid stands as the final bid, as the app's panel would submit it untouched.
            fixFinalBid(out, minimum_);
            return;
        case Phase::Calls: {
            // The estimates read `dealt`, the full hand. For the last caller a computer and a
            // timed-out person use different estimates, both of which are told what has been
            // called.
            const bool last = s == lastCaller_;
            const int banned = last ? forbidden() : offline::kNothingForbidden;
            int made = 0;
            if (!last) {
                made = offline::CalculateCallTricks(mover.dealt, minimum_);
            } else if (mover.occupant == Occupant::Computer) {
                made = offline::CalculateCallTricksLastCaller(mover.dealt, minimum_, banned);
            } else {
                offline::SeatValues calls{};
                for (int k = 1; k <= kSeats; ++k) calls[seatSlot(k)] = std::max(0, seat(k).finalCall);
                made = offline::PlayAutoCallLastCaller(mover.dealt, minimum_, 0, calls, s);
            }
            // The estimates keep to the bounds; this keeps a server move legal whatever they answer.
            made = std::clamp(made, 0, finalCall_);
            // Moves off the forbidden number by one: a banned 3 becomes 2, and a banned 0 becomes
            // 1 because there is nothing below it.
            if (!offline::callAllowed(made, finalCall_, banned)) made = made == 0 ? 1 : made - 1;
            call(out, s, made);
            return;
        }
        case Phase::Tricks: {
            const std::vector<Card> onTable = trickCards();
            offline::PlayView view;
            view.hand = mover.hand;
            view.bids = mover.finalCall;
            view.tricks = mover.tricks;
            view.trump = finalSuit_;
            view.tableCards = onTable;
            view.trickSuit = trickSuit_;
            const auto choice = offline::PlayRandomCard(view);
            if (!choice) return;
            // Copied before the move, because vacate() replaces the seat's identity and the kick
            // still needs the name.
            const std::string user = mover.who.user;
            // Card timeouts alone are counted, and the count is reset when a member is seated, not
            // when one plays in time. The test of timedOut comes first, so a computer's moves do
            // not add to it.
            const bool kick = timedOut && ++mover.cardTimeouts >= kIdleKickTimeouts;
            play(out, s, choice->card);
            // The card is played before the member is removed, so the table does not stall. The
            // seat is free by then, and a later left() for this user just leaves a trace.
            if (kick) {
                out.fx.kicks.push_back(user);
                vacate(out, s);
            }
            return;
        }
        default:
            return;
    }
}

// [SECTION] Views

void TableState::sendTo(Out& out, int s, const std::string& cmd, Params params) {
    if (!isHuman(s)) return;
    SeatState& viewer = at(s);
    const bool paces = pacing_ == Pacing::On && viewer.paced;
    // Spaces out what a paced client is shown: two replies queued at the same moment lie one
    // kShowInterval apart, while after a quiet spell a reply shows at once. The time does not go
    // backwards, which the clocks built on it rely on.
    viewer.shownAt = std::max(out.now, viewer.shownAt + (paces ? kShowInterval : 0));
    // Pacing begins with the message that starts or resumes play, and applies from the next one
    // on, since `paces` was read above. params must be inspected here, before it is moved into the
    // reply.
    if (cmd == "StartGame" || (cmd == "GetVars" && params.getText("bd2") == std::optional<std::string>("yes")))
        viewer.paced = true;
    out.fx.replies.push_back({viewer.who.user, cmd, std::move(params), out.now, viewer.shownAt});
}

void TableState::sendToAll(Out& out, const std::string& cmd, const Params& params) {
    for (int s = 1; s <= kSeats; ++s)
        if (isHuman(s)) sendTo(out, s, cmd, params);
}

// A computer's seat reads "Empty" in the panels, although the room variables do give its name.
void TableState::updatePanels(Out& out) {
    Params reply;
    for (int s = 1; s <= kSeats; ++s) reply.putText(key(s, "nm"), isHuman(s) ? seat(s).who.name : "Empty");
    reply.putText("bd2", started_ ? "yes" : "no");
    sendToAll(out, "get_update_panels", reply);
}

std::string TableState::dashView(int viewer, int s) const {
    // The answers are held until all four are in. The app asks its player again on a record whose own answer reads
    // "false", so a seat still to answer reads "false" and one that has answered "empty".
    if (phase_ != Phase::Dash) return seat(s).dash;
    // Other seats read "empty" whether or not they have answered, so a record sent in the middle
    // of the Dash gives nobody's answer away.
    return s == viewer && seat(s).dash == "empty" ? "false" : "empty";
}

// The rule for whose cards are open: a viewer sees their own hand and just the count of the
// others. Replies that carry hands go through here and must keep doing so.
std::string TableState::handFor(int viewer, int s) const {
    const auto& hand = seat(s).hand;
    return viewer == s ? velmora::core::handText(hand) : hidden(hand.size());
}

void TableState::putDeal(Params& params, int viewer) const {
    for (int s = 1; s <= kSeats; ++s) params.putText("krt" + std::to_string(s), handFor(viewer, s));
    // The void flags are sent for all four seats, so a viewer learns that another hand lacks a
    // suit but not which one.
    for (int s = 1; s <= kSeats; ++s) params.putBool(key(s, "Av"), seat(s).voidAtDeal);
}

void TableState::putScoreLists(Params& params) const {
    const auto& rows = score_.rows();
    // Builds one list with an item per scored round: calls of 4 and then 3 become "4,3,".
    auto column = [&rows](auto pick) {
        std::vector<int> items;
        items.reserve(rows.size());
        for (const auto& row : rows) items.push_back(pick(row));
        return listText(items);
    };
    // Before the first scored round the lists read "empty", because listText() would give an empty
    // text.
    if (rows.empty()) {
        for (const char* name : {"OUarr", "CLRarr", "BIDarr"}) params.putText(name, "empty");
        for (int s = 1; s <= kSeats; ++s)
            for (const char* suffix : {"Carr", "Sarr", "Tarr"}) params.putText(key(s, suffix), "empty");
        return;
    }
    params.putText("OUarr", column([](const offline::ScoreRow& r) { return r.overUnder; }));
    params.putText("CLRarr", column([](const offline::ScoreRow& r) { return r.trump; }));
    for (int s = 1; s <= kSeats; ++s) {
        const auto slot = seatSlot(s);
        params.putText(key(s, "Carr"), column([slot](const offline::ScoreRow& r) { return r.calls[slot]; }));
        params.putText(key(s, "Sarr"), column([slot](const offline::ScoreRow& r) { return r.totals[slot]; }));
        params.putText(key(s, "Tarr"), column([slot](const offline::ScoreRow& r) { return r.tricks[slot]; }));
    }
    params.putText("BIDarr", column([](const offline::ScoreRow& r) { return r.bidWinner; }));
}

// The whole table as one viewer may see it, enough for a client that joins in the middle of a
// game. It must be built per viewer, since the hands and the Dash answers depend on who looks.
Params TableState::tableRecord(int viewer) const {
    Params record;
    record.putInt("ch", viewer - 1);
    for (int s = 1; s <= kSeats; ++s) {
        const SeatState& each = seat(s);
        record.putBool(key(s, "Av"), each.voidAtDeal)
            .putInt(key(s, "B"), each.bid.number)
            .putInt(key(s, "S"), each.bid.suit)
            .putText(key(s, "C"), each.passed ? "pass" : "call")
            .putText(key(s, "CARD"), each.onTable ? velmora::core::cardText(*each.onTable) : "empty")
            .putText(key(s, "D"), dashView(viewer, s))
            .putInt(key(s, "FC"), each.finalCall)
            .putInt(key(s, "T"), each.tricks)
            .putText(key(s, "ch"), isHuman(s) ? "position" + std::to_string(s) : "Empty")
            .putText("krt" + std::to_string(s), handFor(viewer, s))
            .putInt(key(s, "scr"), score_.total(s));
    }
    putScoreLists(record);
    for (int x = 1; x <= kSeats; ++x) {
        for (int y = 1; y <= kSeats; ++y) {
            if (x == y) continue;
            // A key "4W2" speaks of seat 4 being with seat 2. It holds a suit only when seat 2 won
            // the bid and seat 4 is with it; the other pairs hold kNoSuit.
            const bool with = y == bidWinner_ && withSuit_[seatSlot(x)] != offline::kNoSuit;
            record.putInt(std::to_string(x) + "W" + std::to_string(y),
                          with ? withSuit_[seatSlot(x)] : offline::kNoSuit);
        }
    }
    record.putInt("AI", allowAI_)
        .putInt("BW", bidWinner_)
        .putInt("CT", tricksDone_)
        .putInt("FC", finalCall_)
        .putInt("FS", finalSuit_)
        .putInt("LC", lastCaller_)
        .putInt("TC", trickCount_)
        .putInt("TS", trickSuit_)
        .putInt("dor", round_)
        .putText("bd2", started_ ? "yes" : "no")
        .putInt("idle", idle_)
        .putInt("minC", minimum_.tricks)
        .putInt("minS", minimum_.trump)
        .putText("stat", stateName(phase_))
        .putInt("trn", turn_)
        .putBool("Svd", false)
        .putInt("end", ended() ? 1 : 0)
        .putBool("sa3da", score_.Sa3ayda())
        .putInt("sa3daC", score_.Sa3aydaCounter());
    return record;
}

// What the whole room can see, so it holds no hands, bids or answers. Computers give their name
// but leave id and level blank, and their position and picture read "Empty".
std::vector<RoomVariable> TableState::roomVariables() const {
    std::vector<RoomVariable> vars;
    vars.push_back({"TN", tableName_});
    vars.push_back({"bd2", std::string(started_ ? "yes" : "no")});
    vars.push_back({"end", ended() ? 1 : 0});
    vars.push_back({"dor", round_});
    for (int s = 1; s <= kSeats; ++s) {
        const SeatState& each = seat(s);
        const bool human = each.occupant == Occupant::Human;
        const bool computer = each.occupant == Occupant::Computer;
        vars.push_back({key(s, "ch"), human ? "position" + std::to_string(s) : std::string("Empty")});
        vars.push_back({key(s, "nm"), human || computer ? each.who.name : std::string("Empty")});
        vars.push_back({key(s, "id"), human ? each.who.user : std::string()});
        vars.push_back({key(s, "lvl"), human ? each.who.level : std::string()});
        vars.push_back({key(s, "i"), human ? each.who.picture : std::string("Empty")});
    }
    return vars;
}

// [SECTION] The value

std::string TableState::dump() const {
    std::ostringstream os;
    // Times are written in hexadecimal, which keeps their exact value; rounded decimals could make
    // two different times look the same.
    os << std::hexfloat;
    auto time = [&os](const std::optional<Seconds>& t) {
        if (t)
            os << *t;
        else
            os << '-';
        os << ' ';
    };
    auto cards = [&os](const std::vector<Card>& list) { os << velmora::core::handText(list) << ' '; };
    os << static_cast<int>(pacing_) << ' ' << random_ << '\n';
    for (const auto& m : members_)
        os << "member " << m.user << '|' << m.name << '|' << m.level << '|' << m.picture << '\n';
    os << "creator " << creator_ << ' ' << adminJoined_ << ' ' << allowAI_ << ' ' << idle_ << ' ' << tableName_ << '\n';
    os << started_ << ' ' << static_cast<int>(phase_) << ' ' << round_ << ' ' << turn_ << ' ' << minimum_.tricks << ' '
       << minimum_.trump << ' ' << (highest_ ? highest_->tricks : -1) << ' ' << (highest_ ? highest_->trump : -1) << ' '
       << bidWinner_ << ' ' << finalCall_ << ' ' << finalSuit_ << ' ' << lastCaller_ << ' ' << trickCount_ << ' '
       << trickSuit_ << ' ' << tricksDone_ << '\n';
    for (int w : withSuit_) os << w << ' ';
    // The order of play varies in length, so its entries carry an "o" to keep them apart from the
    // suits before and the times after.
    for (int s : trickOrder_) os << 'o' << s << ' ';
    time(turnDue_);
    time(restartVoteEnds_);
    time(lastTableSmile_);
    os << '\n';
    for (const auto& each : seats_) {
        os << static_cast<int>(each.occupant) << ' ' << each.who.user << '|' << each.who.name << '|' << each.who.level
           << '|' << each.who.picture << ' ';
        cards(each.hand);
        cards(each.dealt);
        os << each.voidAtDeal << ' ' << each.dash << ' ' << each.bid.number << ' ' << each.bid.suit << ' '
           << each.passed << ' ' << each.finalCall << ' ' << each.tricks << ' '
           << (each.onTable ? velmora::core::cardText(*each.onTable) : "none") << ' ' << each.autoBids << ' '
           << each.votedStart << ' ' << each.votedRestart << ' ' << each.cardTimeouts << ' ';
        time(each.lastSmile);
        os << each.shownAt << ' ' << each.paced << ' ';
        time(each.dashDue);
        os << '\n';
    }
    for (int t : score_.totals()) os << t << ' ';
    os << score_.Sa3ayda() << ' ' << score_.Sa3aydaCounter() << '\n';
    for (const auto& row : score_.rows()) {
        os << row.trump << ' ' << row.bidWinner << ' ' << row.overUnder;
        for (std::size_t i = 0; i < kSeats; ++i)
            os << ' ' << row.calls[i] << '/' << row.tricks[i] << '/' << row.totals[i];
        os << '\n';
    }
    return os.str();
}

// A 64-bit FNV-1a hash of dump(). Different digests mean different dumps, while equal ones make
// equal dumps very likely but do not prove it. State left out of dump() goes unnoticed here.
std::uint64_t TableState::digest() const {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : dump()) {
        // The cast matters for bytes above 0x7F: a negative char would be widened with ones and
        // change the upper bits of the hash on some platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace server::table

// Index:
//   [SECTION] Game and deal
//   [SECTION] Turn engine
//   [SECTION] Auction
//   [SECTION] Calls
//   [SECTION] Play
//   [SECTION] Round end

#include "offline/StartGame.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "badges/BID.h"
#include "badges/CALL.h"
#include "badges/PASS.h"
#include "cards/core/CardText.h"
#include "cards/visual/TableDeck.h"
#include "cards/visual/VisualCard.h"
#include "connection/ARRANGE.h"
#include "offline/AuctionRules.h"
#include "offline/BidAI.h"
#include "offline/CallEstimate.h"
#include "offline/GameLength.h"
#include "offline/OfflinePoints.h"
#include "offline/WithRule.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "rounds/BidRound.h"
#include "rounds/Rounds.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace offline {

namespace {

// A seat panel's standing badge at the start of a game: every seat level, so every seat first.
constexpr int kFirstPlaceFrame = 2;

// The comma on each side is the form RemoveCardString accepts; it strips one from either end
// before reading the card.
std::string framed(const velmora::core::Card& card) {
    return "," + velmora::core::cardText(card) + ",";
}

}  // namespace

StartGame::StartGame(table::Table& table)
    : _CPU(std::make_unique<CPU>(*this)),
      _SCORE_OFFLINE(std::make_unique<SCORE_OFFLINE>(*this, table)),
      _TrickOffline(std::make_unique<TRICK_OFFLINE>(*this, table)),
      table_(table) {
    shell::orvanta_web9& app = table::Table::app();
    platform::KeyValueStore& store = app.services().storage().open(kStoreName);
    // Only a store without the key gets the default, so a new engine does not overwrite the points
    // kept from earlier games.
    if (!store.has(kPointsKey)) {
        store.setInt(kPointsKey, kDefaultMyPoints);
        if (!store.flush()) app.dtrace("the offline points could not be written; kept in memory");
    }
}

StartGame::~StartGame() = default;

// [SECTION] Game and deal

void StartGame::Start() {
    started_ = true;
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;

    // The local player's level, from the points kept between games.
    _SCORE_OFFLINE->UpdateMyLevelTextOffline();

    gsv.IsOffline = true;
    gsv.room_creator = true;
    gsv.myChair = 0;
    // k counts chairs from 0, so names[k] belongs to seat k + 1 and the local player's name comes
    // first.
    const std::string* names[] = {&P1Name, &P2Name, &P3Name, &P4Name};
    for (int k = 0; k < 4; ++k) {
        table_.CheckNameTypeFill(*names[k], k);
        table_.CheckNameTypeFillScoreSheet(*names[k], k);
    }
    for (int k = 0; k < 4; ++k) {
        platform::Container* panel = table_.seatPanel(k);
        if (auto* standing = dynamic_cast<platform::MovieClip*>(panel->find("tarteb")))
            standing->gotoAndStop(kFirstPlaceFrame);
        if (auto* waiting = panel->find("mc_waiting")) waiting->setVisible(false);
    }
    // The players have to exist before new_round, because send_cards_to_all_players gives up
    // unless it finds four of them and seat 1's deck.
    gsv.makePlayers();
    gsv.add_players_data();
    gsv.current_state = "dashCall";
    gsv._UserData->CurrentState = "dashCall";
    new_round();
}

// Clears only what belongs to one round. The game's totals live in _SCORE_OFFLINE and stay, so
// RoundFinished can still test them after calling this.
void StartGame::Destroy() {
    PassCounter = CallCounter = 0;
    P1TricksWon = P2TricksWon = P3TricksWon = P4TricksWon = 0;
    tempChair = 0;
    p2FinalBid = p3FinalBid = p4FinalBid = 0;
    player1_final_call_to_be_reduced_for_risk = player2_final_call_to_be_reduced_for_risk = 0;
    player3_final_call_to_be_reduced_for_risk = player4_final_call_to_be_reduced_for_risk = 0;
    SpeialCaseWith = false;
}

// Returns a reference, so reset_trick can count up the winner's tricks in place. A number outside
// 1 to 4 throws instead of touching some other counter.
int& StartGame::tricksWonOf(int seat) {
    switch (seat) {
        case 1:
            return P1TricksWon;
        case 2:
            return P2TricksWon;
        case 3:
            return P3TricksWon;
        case 4:
            return P4TricksWon;
        default:
            throw std::out_of_range("Unknown player number (" + std::to_string(seat) + ")");
    }
}

void StartGame::new_round() {
    Destroy();
    _CPU->LoopCounter = 0;
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    // A last caller of the previous round must not give this one a risk before anyone has called.
    gsv.last_caller = 0;
    gsv.dealCards2();
    for (int k = 0; k < 4; ++k) {
        if (auto* countdown = dynamic_cast<platform::MovieClip*>(table_.seatPanel(k)->find("player_image.timer_human")))
            countdown->gotoAndStop(1);
    }
    // Besides handing out the cards this starts the round, so after a complete deal the two text
    // updates below run once the dash phase has begun.
    send_cards_to_all_players();
    _TrickOffline->UpdateTricksText();
    _SCORE_OFFLINE->UpdateScoreText();
}

void StartGame::send_cards_to_all_players() {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    if (gsv.players.size() != 4 || !gsv.player1 || !gsv.player1->playerDeck) {
        app.dtrace("offline: the hands are dealt before the seats are made");
        return;
    }
    table_.handStrip().addChild(gsv.player1->playerDeck->container);
    // The previous deal's faces move into a local list and dealtFaces_ starts empty for this deal.
    // Faces that find no card here are let go when the function returns.
    std::vector<DealtFace> lastDeal = std::exchange(dealtFaces_, {});
    const platform::TextEngine* engine = &platform::TextEngine::current();
    // Faces made under another text engine are dropped, so this deal builds its views anew.
    if (engine != dealtWith_) lastDeal.clear();
    dealtWith_ = engine;
    // A face is free once the view it was made for is gone, and only this engine holds it.
    auto dealtView = [&lastDeal](const velmora::core::Card& card) {
        for (DealtFace& dealt : lastDeal) {
            if (!dealt.face || dealt.card != card) continue;
            std::shared_ptr<platform::DisplayObject> face = std::move(dealt.face);
            // The move above emptied the list entry, so the local pointer should be the only
            // owner. A parent or a second owner means the face is still in use somewhere, and the
            // card gets a fresh view instead.
            if (face->parent() || face.use_count() != 1) break;
            return std::make_shared<velmora::visual::VisualCard>(card, std::move(face));
        }
        return std::make_shared<velmora::visual::VisualCard>(card);
    };
    for (int seat = 1; seat <= kSeats; ++seat) {
        const std::string& text = gsv.handTextOf(seat);
        const auto cards = velmora::core::readHand(text);
        // An unreadable hand text leaves that seat without cards, while the other seats are still
        // dealt theirs.
        if (!cards) {
            app.dtrace("offline: the hand text of seat " + std::to_string(seat) + " is not a hand: \"" + text + "\"");
            continue;
        }
        for (const auto& card : *cards) {
            auto view = dealtView(card);
            if (auto face = view->picture()) dealtFaces_.push_back({card, std::move(face)});
            // The player and krootOf get the same view object. The next line moves the view away,
            // so this call has to come first.
            gsv.players[seatSlot(seat)]->addCard(view);
            gsv.krootOf(seat).push_back(std::move(view));
        }
    }
    table_.dispatcher().arrange();
    startRound();
}

void StartGame::startRound() {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    gsv.current_state = "dashCall";
    gsv._UserData->CurrentState = "dashCall";
    app.startRound();
    // app.rounds is tested only after app.startRound has run, and the phase is already set to the
    // dash call by then.
    if (app.rounds) app.rounds->checkRound();
}

// [SECTION] Turn engine

void StartGame::after(double seconds, void (StartGame::*fn)()) {
    // The engine's own lifetime guards `this`: the table's end ends the engine and drops the call.
    table_.tweens().delayedCall(lifetime_.token(), seconds, [this, fn] { (this->*fn)(); });
}

void StartGame::SwitchTurn() {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    // Seat 3 gives 3 % 4 + 1 = 4, and seat 4 gives 4 % 4 + 1 = 1. tempChair follows as the same
    // seat counted from 0, before CheckState acts on the new turn.
    gsv.who_is_turn = gsv.who_is_turn % 4 + 1;
    tempChair = gsv.who_is_turn - 1;
    CheckState();
}

// Takes one step of the game, chosen by the phase and the seat to move. A step goes on by calling
// SwitchTurn directly, by scheduling it, or by stopping until the local player answers.
void StartGame::CheckState() {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    // Steps without a delay call each other; the depth of that chain is how far one lap has gone.
    struct Depth {
        // The destructor takes the step off on every way out, early returns included, so the count
        // falls back as the calls unwind and a later delayed step does not inherit it.
        int& steps;
        explicit Depth(int& s) : steps(++s) {}
        ~Depth() { --steps; }
    } depth(chainedSteps_);
    if (chainedSteps_ > kMostChainedSteps) {
        // Every chain of steps ends at a delay or a local choice within one lap; this one does not.
        app.dtrace("offline: the turns went round without an end; the engine stops");
        return;
    }
    table_.panels().check_player2();
    const int seat = gsv.who_is_turn;
    if (!isSeat(seat)) {
        app.dtrace("offline: the seat to move is no seat");
        return;
    }
    if (gsv.current_state == "bid") {
        // Tested before the seat is looked at, so after three passes the remaining seat is not
        // asked to bid again.
        if (PassCounter == 3) {
            checkBidWinnerOffline();
        } else if (seat == 1 && gsv.player1Dash == "true") {
            // A local player with the Dash call takes no part in the bidding, so the turn only
            // rests here for a moment and moves on.
            after(kDashedTurnSeconds, &StartGame::SwitchTurn);
        } else if (seat == 1) {
            // playHumanBid switches the panel off again when the seat is out of the auction.
            table_.activate_bid(true);
            playHumanBid();
        } else {
            computerBid(seat);
            // The turn moves on even when computerBid returned at once for a seat that had passed;
            // otherwise the auction would stop at that seat.
            after(kComputerBidSeconds, &StartGame::SwitchTurn);
        }
    } else if (gsv.current_state == "call") {
        _TrickOffline->UpdateTricksText();
        callStep(seat);
    } else if (gsv.current_state == "PLAYING") {
        // The trick in play stays above whatever else the play area holds.
        table_.trickLayer().addChild(gsv.tableDeck);
        if (gsv.trick_count >= 4) {
            // The fourth card's turn change decides the trick, whatever seat it named.
            if (_TrickOffline->CheckTrickWinnerOFFLINE()) after(kTrickDecidedSeconds, &StartGame::sweepTrick);
        } else if (seat == 1) {
            // Nothing is scheduled here: the game rests until send_player_card_to_server brings
            // the local player's card.
            if (app.rounds)
                app.rounds->activateCards();
            else
                app.dtrace("offline: the local card turn finds no round");
        } else {
            // checkRoles validates a card against the hand of tempChair, so the chair is set
            // before the computer picks its card.
            tempChair = seat - 1;
            _CPU->PlayRandomCard(seat - 1);
        }
    }
    // "dashCall" and any other phase: only the turn light.
}

void StartGame::countPass() {
    ++PassCounter;
}

void StartGame::countCall() {
    // At 3 the next seat that callStep asks is the last caller, so no call may be counted twice.
    // With seats do not come through here; resolveWith adds them in one go.
    ++CallCounter;
}

// [SECTION] Auction

void StartGame::playHumanBid() {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    // Before anyone has bid, the standing call can lie under kLowestBid. Raising it to that number
    // in clubs keeps the bid controller from starting below the lowest bid.
    if (gsv.minimumCall < kLowestBid) {
        gsv.minimumCall = kLowestBid;
        gsv.minimumSuit = velmora::core::Suit::CLUBS;
    }
    if (gsv.player1Dash != "true" && gsv.player1Call == "call") {
        if (app.rounds && app.rounds->bidRound) {
            // The bid controller puts its selection and markers on the standing bid and makes the panel live.
            app.rounds->bidRound->play();
        } else {
            app.dtrace("offline: the local bid turn finds no bid controller");
        }
        // Returns without moving the turn, because the local player now has to choose;
        // MakeHumanCall carries on from a bid.
        return;
    }
    // A seat that has passed or made the Dash call is passed over at once, with no delay.
    gsv.player1Call = "pass";
    table_.activate_bid(false);
    SwitchTurn();
}

void StartGame::MakeHumanCall() {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    if (!app.rounds || !app.rounds->bidRound) {
        app.dtrace("offline: a local bid without a bid controller");
        return;
    }
    const rounds::BidRound& bid = *app.rounds->bidRound;
    // The bid becomes both seat 1's own last bid and the new standing bid. All of it is written
    // before SwitchTurn, since the next seat may decide within that same call.
    gsv.player1_bid = bid.callTricks;
    gsv.player1_suit = bid.callTrump;
    gsv.minimumCall = bid.callTricks;
    gsv.minimumSuit = bid.callTrump;
    table_._BID->update_bid_icon(1);
    SwitchTurn();
}

void StartGame::computerBid(int seat) {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    // A seat that has passed leaves before the counting below, so PassCounter takes each computer
    // seat's pass only once.
    if (gsv.callOf(seat) == "pass") return;
    // The seat bids over the standing bid: the auction never goes below it.
    const BidAI decision(handOf(seat), gsv.minimumSuit, gsv.minimumCall);
    const AuctionState human = gsv.player1Call == "pass" ? AuctionState::Pass : AuctionState::Call;
    if (offlineBidMove(decision, human, _CPU->LoopCounter) == BidMove::Bid) {
        // The bid is kept twice: as the seat's own last bid, which resolveWith hands to
        // check_with, and as the standing bid the next seat has to answer.
        gsv.bidOf(seat) = decision.callTricks();
        gsv.suitOf(seat) = decision.callTrump();
        gsv.minimumCall = decision.callTricks();
        gsv.minimumSuit = decision.callTrump();
        table_._BID->update_bid_icon(seat);
    } else {
        gsv.callOf(seat) = "pass";
        countPass();
        table_._PASS->update_pass_icon();
    }
}

void StartGame::checkBidWinnerOffline() {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    // The auction ends at the first step after the third pass, so the seat still in it wins, bid or not.
    int winner = 0;
    // The test on winner ends the loop at the first seat that has not passed; 0 is left over when
    // all four have.
    for (int seat = 1; seat <= 4 && winner == 0; ++seat)
        if (gsv.callOf(seat) != "pass") winner = seat;
    if (winner == 0) {
        app.dtrace("offline: the auction ended with every seat passed");
        return;
    }
    gsv.BidWinner = winner;
    gsv.current_state = "call";
    gsv._UserData->CurrentState = "call";
    // The local winner still chooses a final bid: openFinalBid starts that choice after a pause,
    // and set_final_human_bid carries on from it. The turn is set to seat 1 because the step that
    // closed the auction may have named another seat.
    if (winner == 1) {
        gsv.who_is_turn = 1;
        table_.panels().check_player2();
        after(kHumanWinsAuctionSeconds, &StartGame::openFinalBid);
        return;
    }
    // A computer winner makes no final-bid choice: the standing bid is its final bid.
    if (app.rounds && app.rounds->bidRound) {
        app.rounds->bidRound->callTricks = gsv.minimumCall;
        app.rounds->bidRound->callTrump = gsv.minimumSuit;
    }
    // final_call and final_suit have to stand before resolveWith, which reads both from the shared
    // state and passes them to check_with.
    gsv.final_call = gsv.minimumCall;
    gsv.final_suit = gsv.minimumSuit;
    gsv.finalCallOf(winner) = gsv.minimumCall;
    resolveWith(winner);
    table_._BID->update_bid_winner_icon();
    // The winner's final bid counts as a call. With no With seat and no Dash call it is the first,
    // the next two callers make it 3, and the remaining seat becomes the last caller.
    countCall();
    startCallPhase(winner);
}

void StartGame::openFinalBid() {
    shell::orvanta_web9& app = table::Table::app();
    if (app.rounds && app.rounds->bidRound)
        app.rounds->bidRound->start_call_phase();
    else
        app.dtrace("offline: the final bid finds no bid controller");
}

// [SECTION] Calls

std::vector<velmora::core::Card> StartGame::handOf(int seat) const {
    // Copies the cards out of the seat's views, skipping empty entries, so the bid and call
    // estimates work on plain cards.
    std::vector<velmora::core::Card> hand;
    for (const auto& view : table::Table::app().gsv_class->krootOf(seat))
        if (view) hand.push_back(view->card());
    return hand;
}

// Gathers each seat's last bid and Dash call, lets check_with decide who is With the winner, and
// writes the outcome back into the shared state. Both ways of winning the auction pass through
// here before startCallPhase, which depends on SpeialCaseWith.
void StartGame::resolveWith(int bidWinner) {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    std::array<LastBid, kSeats> lastBids{};
    SeatFlagsOf dashed{};
    for (int seat = 1; seat <= kSeats; ++seat) {
        lastBids[seatSlot(seat)] = {gsv.bidOf(seat), gsv.suitOf(seat)};
        dashed[seatSlot(seat)] = gsv.dashOf(seat) == "true";
    }
    const WithResult with = check_with(bidWinner, gsv.final_suit, lastBids, dashed, gsv.final_call);
    for (int seat = 1; seat <= kSeats; ++seat) {
        gsv.finalCallOf(seat) = with.finalCalls[seatSlot(seat)];
        if (seat != bidWinner) gsv.withOf(seat, bidWinner) = with.withSuit[seatSlot(seat)];
    }
    // This is a separate loop so that the final calls and With entries of all seats are written
    // before the first icon is updated.
    for (int seat = 1; seat <= kSeats; ++seat)
        if (seat != bidWinner && with.isWith(seat)) table_._CALL->update_call_icon(seat);
    // A With seat has its call already and counts as having called. Two With seats and the winner
    // make 3, so the one seat left is the last caller.
    CallCounter += with.withSeats;
    gsv.last_caller = with.lastCaller;
    SpeialCaseWith = with.SpeialCaseWith;
}

void StartGame::startCallPhase(int bidWinner) {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    if (SpeialCaseWith) {
        // Nobody is left to call: every other seat shows its call (a With seat's bid, a Dash's 0) at once.
        for (int seat = 1; seat <= kSeats; ++seat)
            if (seat != bidWinner) table_._CALL->update_call_icon(seat);
        startPlay(0);
        return;
    }
    gsv.current_state = "call";
    gsv._UserData->CurrentState = "call";
    // The seat after the winner calls first: winner 4 gives 4 % 4 + 1 = 1.
    gsv.who_is_turn = bidWinner % 4 + 1;
    CheckState();
}

void StartGame::callStep(int seat) {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    const int winner = gsv.BidWinner;
    if (!isSeat(winner)) {
        app.dtrace("offline: a call step without a bid winner");
        return;
    }
    // The first rule that fits applies.
    if (seat == winner) {
        // The winner's call is fixed already, so its turn is passed over without a delay.
        SwitchTurn();
    } else if (gsv.withOf(seat, winner) != kNoSuit) {
        // This case stands before the test for the last caller, so a With seat is never made the
        // last caller by this step.
        table_._CALL->update_call_icon(seat);
        SwitchTurn();
    } else if (seat == 1 && gsv.player1Dash == "true") {
        after(kDashedTurnSeconds, &StartGame::SwitchTurn);
    } else if (CallCounter == 3) {
        // Recorded before the call itself is known; readRound takes the last caller from here, and
        // the scoring gives the risk to that seat.
        gsv.last_caller = seat;
        if (seat == 1) {
            if (app.rounds) app.rounds->play_call();
        } else {
            computerLastCall(seat);
        }
    } else if (seat != 1) {
        gsv.finalCallOf(seat) = CalculateCallTricks(handOf(seat), {gsv.minimumCall, gsv.minimumSuit});
        table_._CALL->update_call_icon(seat);
        _TrickOffline->UpdateTricksText();
        // Counted before the turn moves, because SwitchTurn runs the next callStep at once and
        // that step tests CallCounter.
        countCall();
        SwitchTurn();
    } else if (app.rounds) {
        app.rounds->play_call();
    }
}

void StartGame::CalculateRisk() {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    if (gsv.player1Dash == "true") gsv.player1_final_call = 0;
    int* counted[] = {&player1_final_call_to_be_reduced_for_risk, &player2_final_call_to_be_reduced_for_risk,
                      &player3_final_call_to_be_reduced_for_risk, &player4_final_call_to_be_reduced_for_risk};
    int sum = 0;
    for (int seat = 1; seat <= kSeats; ++seat) {
        // A call not fixed yet counts nothing.
        *counted[seat - 1] = std::max(0, gsv.finalCallOf(seat));
        sum += *counted[seat - 1];
    }
    // The call that would bring the four calls to exactly the number of tricks. Calls of 5, 3 and
    // 2 add up to 10, which leaves 13 - 10 = 3. A sum of 15 gives -2, which no call can equal.
    CannotCall = kMostTricks - sum;
}

void StartGame::computerLastCall(int seat) {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    // Refreshes CannotCall, which the estimate below takes as its last argument.
    CalculateRisk();
    const int call = CalculateCallTricksLastCaller(handOf(seat), {gsv.minimumCall, gsv.minimumSuit}, CannotCall);
    // Slot 0 is null because seat 1 has no entry, so only seats 2 to 4 may come here. callStep
    // keeps to this by sending the local player to play_call.
    int* finalBids[] = {nullptr, &p2FinalBid, &p3FinalBid, &p4FinalBid};
    *finalBids[seat - 1] = call;
    gsv.finalCallOf(seat) = call;
    table_._CALL->update_call_icon(seat);
    _TrickOffline->UpdateTricksText();
    startPlay(0);
}

void StartGame::set_final_human_bid() {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    gsv.player1_final_call = gsv.final_call;
    resolveWith(1);
    table_._BID->update_bid_winner_icon();
    countCall();
    startCallPhase(1);
}

void StartGame::call_nextOFFLINE() {
    shell::orvanta_web9& app = table::Table::app();
    if (!app.rounds || !app.rounds->bidRound) {
        app.dtrace("offline: a local call without a bid controller");
        return;
    }
    table_.activate_bid(false);
    app.gsv_class->player1_final_call = app.rounds->bidRound->callTricks;
    table_._CALL->update_call_icon(1);
    // As in callStep, the call is counted before SwitchTurn, whose next step may have to find the
    // last caller.
    countCall();
    SwitchTurn();
}

void StartGame::LastCallerHumanOffline() {
    shell::orvanta_web9& app = table::Table::app();
    if (!app.rounds || !app.rounds->bidRound) {
        app.dtrace("offline: a local last call without a bid controller");
        return;
    }
    const int call = app.rounds->bidRound->callTricks;
    table_.activate_bid(false);
    app.gsv_class->player1_final_call = call;
    table_._CALL->update_call_icon(1);
    // The last call closes the calling, so it is neither counted nor followed by a turn change;
    // play opens after a short pause.
    startPlay(kLastHumanCallSeconds);
}

// [SECTION] Play

void StartGame::startPlay(double delay) {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    gsv.current_state = "PLAYING";
    gsv._UserData->CurrentState = "PLAYING";
    // The bid winner leads the first trick, whoever called last.
    gsv.who_is_turn = gsv.BidWinner;
    tempChair = gsv.who_is_turn - 1;
    _TrickOffline->UpdateTricksText();
    // The round is started before CheckState runs, because a lead by seat 1 goes straight to
    // activateCards.
    if (app.rounds) app.rounds->startOrvantaRound(0, gsv.final_suit, gsv.player1_final_call, kPlayCountLimit);
    if (delay > 0)
        after(delay, &StartGame::CheckState);
    else
        CheckState();
}

// Plays the card on the table here and sends nothing; the first argument is ignored. The card
// enters the trick at chair 0, leaves seat 1's hand text, and the turn change is scheduled.
void StartGame::send_player_card_to_server(int, rounds::CardView card) {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    if (!card) {
        app.dtrace("offline: the local player's card is missing");
        return;
    }
    // The count test also keeps a card out while a full trick is waiting to be swept.
    if (gsv.current_state != "PLAYING" || gsv.who_is_turn != 1 || gsv.trick_count >= 4) {
        app.dtrace("offline: a local card out of the local player's turn is not played");
        return;
    }
    // The dealt hand's own view of the card goes to the table.
    rounds::CardView dealt = card;
    // Views are matched by the card they show; if none matches, the view that was passed in is
    // played.
    for (const auto& view : gsv.krootOf(1))
        if (view && view->card() == card->card()) dealt = view;
    addCardToTrick(0, dealt);
    RemoveCardString(framed(dealt->card()));
}

void StartGame::addCardToTrick(int chair, const rounds::CardView& card) {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    if (!card || chair < 0 || chair >= kSeats) {
        table::Table::app().dtrace("offline: a card without a chair does not enter the trick");
        return;
    }
    ++gsv.trick_count;
    if (gsv.array_trick_cards.size() < kSeats) gsv.array_trick_cards.resize(kSeats);
    // The trick is kept in two orders: here by chair, and in tempCardsTableArray by order of play.
    // A first card from chair 2 goes to index 2 here and to index 0 there.
    gsv.array_trick_cards[static_cast<std::size_t>(chair)] = card;
    std::vector<rounds::CardView>& played = _CPU->tempCardsTableArray;
    const auto place = static_cast<std::size_t>(gsv.trick_count - 1);
    if (played.size() <= place) played.resize(place + 1);
    played[place] = card;
    // The first card sets the suit that checkRoles holds the later cards to.
    if (gsv.trick_count == 1) gsv.trick_suit = card->card().suit;
    gsv.tableDeck->addCard(card, chair);
}

void StartGame::RemoveCardString(std::string_view framedCard) {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    // The hand is picked by the seat to move, so this has to run before the turn changes.
    const int seat = gsv.who_is_turn;
    if (!isSeat(seat)) {
        app.dtrace("offline: a card out of a hand text with no seat to move");
        return;
    }
    std::string_view text = framedCard;
    if (text.starts_with(',')) text.remove_prefix(1);
    if (text.ends_with(',')) text.remove_suffix(1);
    std::string& hand = gsv.handTextOf(seat);
    if (const auto card = velmora::core::readCard(text)) {
        hand = velmora::core::removeCardText(hand, *card, velmora::core::HandTextForm::LeadingComma);
    } else {
        app.dtrace("offline: \"" + std::string(framedCard) + "\" is no card to take out of a hand text");
        // An unreadable card leaves the hand text as it was apart from a leading comma, the form a
        // removal asks for too. The turn still moves on below, so the game does not stop.
        if (!hand.starts_with(',')) hand.insert(0, 1, ',');
    }
    // Within a trick this is the one place where the turn moves on.
    after(kCardSeconds, &StartGame::SwitchTurn);
}

bool StartGame::checkRoles(const rounds::CardView& card) {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    // Any card may lead. Its suit becomes the trick's suit here and in the running round, so both
    // judge the following cards alike.
    if (gsv.trick_count == 0) {
        if (!card) return false;
        gsv.trick_suit = card->card().suit;
        if (app.rounds && app.rounds->orvantaRound) {
            app.rounds->orvantaRound->suit = gsv.trick_suit;
            app.rounds->orvantaRound->trickRole.setTrickSuit(gsv.trick_suit);
        }
        return true;
    }
    // The card is judged against the players' hands for tempChair, so that chair must be the one
    // about to play.
    return rounds::TrickRole::validateCard(card, tempChair, gsv.players, gsv.trick_suit);
}

void StartGame::sweepTrick() {
    // A member of its own because after takes only a function of this class without arguments;
    // scoreRound exists for the same reason.
    _TrickOffline->finish_trick();
}

void StartGame::reset_trick() {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    ++gsv.current_trick;
    gsv.trick_count = 0;
    // Called while the trick's cards are still listed, as the next two lines clear them.
    _TrickOffline->UpdateLastTrick();
    gsv.array_trick_cards.clear();
    _CPU->tempCardsTableArray.clear();
    const int winner = gsv.trick_winner;
    if (isSeat(winner)) {
        ++tricksWonOf(winner);
        // The winner leads the next trick. CheckState is called below instead of SwitchTurn, which
        // would pass the lead on to the seat after.
        gsv.who_is_turn = winner;
    } else {
        table::Table::app().dtrace("offline: a trick collected without a winner; its leader leads again");
    }
    _TrickOffline->UpdateTricksText();
    tempChair = gsv.who_is_turn - 1;
    // current_trick was raised above, so it counts finished tricks, and the last one leads to
    // scoring instead of another turn.
    if (gsv.current_trick == kMostTricks)
        after(kScoringSeconds, &StartGame::scoreRound);
    else
        CheckState();
}

void StartGame::scoreRound() {
    // The scorer works in delayed steps and comes back through RoundFinished, so nothing may be
    // cleared at this point.
    _SCORE_OFFLINE->GetScoreData();
}

// [SECTION] Round end

void StartGame::RoundFinished() {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    _SCORE_OFFLINE->ResetBool();
    gsv.total_call_tricks = 0;
    gsv.current_trick = 0;
    gsv.trick_count = 0;
    gsv.who_is_turn = 1;
    gsv.dash_phase_finished = false;
    table_._ROUNDS->reset_all_icons();
    if (gsv.player1 && gsv.player1->playerDeck) {
        const auto& hand = gsv.player1->playerDeck->container;
        // hand refers into playerDeck, so the container leaves the strip before the deck is reset.
        // The parent test skips a container that sits elsewhere.
        if (hand && hand->parent() == &table_.handStrip()) table_.handStrip().removeChild(hand.get());
        gsv.player1->playerDeck.reset();
    }
    app.rounds.reset();
    gsv.ResetForNewRound();
    // The trick counts can go now, since readRound took its copy of them before the round was
    // scored.
    Destroy();
    // startNewRound raises current_round only after this test, and the totals here already include
    // the round just scored.
    if (afterRound(gsv.current_round, _SCORE_OFFLINE->totals()) == AfterRound::NextRound)
        startNewRound();
    else
        endGame();
}

void StartGame::startNewRound() {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    gsv.makePlayers();
    gsv.myChair = 0;
    // Seats that passed in the last auction are put back in, since computerBid and playHumanBid
    // both skip a seat marked as passed.
    for (int seat = 1; seat <= kSeats; ++seat) gsv.callOf(seat) = "call";
    ++gsv.current_round;
    new_round();
}

void StartGame::endGame() {
    // The points are worked out from the totals and the ranking of the last scored round, which
    // RoundFinished left untouched.
    _SCORE_OFFLINE->ManageMyLevelOffline();
    table_.BolaEndMcActivated();
    // This returns without writing anything while the table has no summary clip, so the summary is
    // activated first.
    _SCORE_OFFLINE->UpdateBolaEndKingKooz();
}

}  // namespace offline

#include "offline/StartGame.h"

#include <algorithm>
#include <array>

#include "cards/visual/VisualCard.h"
#include "connection/ARRANGE.h"
#include "offline/AuctionRules.h"
#include "offline/BidAI.h"
#include "offline/CallEstimate.h"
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

}  // namespace

void CPU::Destroy() {
    tempCardsTableArray.clear();
}

StartGame::StartGame(table::Table& table)
    : _CPU(std::make_unique<CPU>()),
      _SCORE_OFFLINE(std::make_unique<SCORE_OFFLINE>(*this, table)),
      _TrickOffline(std::make_unique<TRICK_OFFLINE>()),
      table_(table) {
    shell::orvanta_web9& app = table::Table::app();
    platform::KeyValueStore& store = app.services().storage().open(kStoreName);
    if (!store.has(kPointsKey)) {
        store.setInt(kPointsKey, kDefaultMyPoints);
        if (!store.flush()) app.dtrace("the offline points could not be written; kept in memory");
    }
}

StartGame::~StartGame() = default;

void StartGame::Start() {
    started_ = true;
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;

    // The local player's level, from the points kept between games.
    const platform::KeyValueStore& store = app.services().storage().open(kStoreName);
    std::optional<double> points;
    if (auto whole = store.getInt(kPointsKey)) points = static_cast<double>(*whole);
    if (auto real = store.getReal(kPointsKey)) points = *real;
    if (auto* level = dynamic_cast<platform::TextField*>(table_.panel0->find("panel_score.level")))
        level->setText(std::to_string(levelFor(readMyPoints(points))));

    gsv.IsOffline = true;
    gsv.room_creator = true;
    gsv.myChair = 0;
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
    gsv.makePlayers();
    gsv.add_players_data();
    gsv.current_state = "dashCall";
    gsv._UserData->CurrentState = "dashCall";
    new_round();
}

void StartGame::Destroy() {
    PassCounter = CallCounter = 0;
    P1TricksWon = P2TricksWon = P3TricksWon = P4TricksWon = 0;
    tempChair = 0;
    p2FinalBid = p3FinalBid = p4FinalBid = 0;
    player1_final_call_to_be_reduced_for_risk = player2_final_call_to_be_reduced_for_risk = 0;
    player3_final_call_to_be_reduced_for_risk = player4_final_call_to_be_reduced_for_risk = 0;
    SpeialCaseWith = false;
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
    // FIXME: the engine's own hand builder and the tricks and score texts come with the offline tricks and
    // scoring; the shared hand builder lays the dealt hands out meanwhile.
    gsv._UserData->PlayerCardsArray = {gsv.string_array_cards_player_1, gsv.string_array_cards_player_2,
                                       gsv.string_array_cards_player_3, gsv.string_array_cards_player_4};
    gsv.send_cards_to_all_players();
    startRound();
}

void StartGame::startRound() {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    gsv.current_state = "dashCall";
    gsv._UserData->CurrentState = "dashCall";
    app.startRound();
    if (app.rounds) app.rounds->checkRound();
}

// [SECTION] Turn engine

void StartGame::after(double seconds, void (StartGame::*fn)()) {
    // The engine's own lifetime guards `this`: the table's end ends the engine and drops the call.
    table_.tweens().delayedCall(lifetime_.token(), seconds, [this, fn] { (this->*fn)(); });
}

void StartGame::SwitchTurn() {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    gsv.who_is_turn = gsv.who_is_turn % 4 + 1;
    tempChair = gsv.who_is_turn - 1;
    CheckState();
}

void StartGame::CheckState() {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    // Steps without a delay call each other; the depth of that chain is how far one lap has gone.
    struct Depth {
        int& steps;
        explicit Depth(int& s) : steps(++s) {}
        ~Depth() { --steps; }
    } depth(chainedSteps_);
    if (chainedSteps_ > kMostChainedSteps) {
        // Every chain of steps ends at a delay or a local choice within one lap; this one does not.
        table::Table::app().dtrace("offline: the turns went round without an end; the engine stops");
        return;
    }
    table_.panels().check_player2();
    const int seat = gsv.who_is_turn;
    if (!isSeat(seat)) {
        table::Table::app().dtrace("offline: the seat to move is no seat");
        return;
    }
    if (gsv.current_state == "bid") {
        if (PassCounter == 3) {
            checkBidWinnerOffline();
        } else if (seat == 1 && gsv.player1Dash == "true") {
            after(kDashedTurnSeconds, &StartGame::SwitchTurn);
        } else if (seat == 1) {
            table_.activate_bid(true);
            playHumanBid();
        } else {
            computerBid(seat);
            after(kComputerBidSeconds, &StartGame::SwitchTurn);
        }
    } else if (gsv.current_state == "call") {
        // FIXME: the tricks texts are rewritten here once the offline tricks write them.
        callStep(seat);
    } else if (gsv.current_state == "PLAYING") {
        if (gsv.trick_count < 4 && seat == 1) {
            if (auto& round = table::Table::app().rounds) round->activateCards();
        } else {
            // FIXME: the computer seats' cards and the trick's end come with the offline tricks.
            table::Table::app().dtrace("offline: the play steps are not built yet");
        }
    }
    // "dashCall" and any other phase: only the turn light.
}

void StartGame::countPass() {
    ++PassCounter;
}

void StartGame::countCall() {
    ++CallCounter;
}

// [SECTION] Auction

void StartGame::playHumanBid() {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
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
        return;
    }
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
    gsv.player1_bid = bid.callTricks;
    gsv.player1_suit = bid.callTrump;
    gsv.minimumCall = bid.callTricks;
    gsv.minimumSuit = bid.callTrump;
    // FIXME: the own bid badge comes with the offline bid badges.
    SwitchTurn();
}

void StartGame::computerBid(int seat) {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    if (gsv.callOf(seat) == "pass") return;
    std::vector<velmora::core::Card> hand;
    for (const auto& view : gsv.krootOf(seat))
        if (view) hand.push_back(view->card());
    // The seat bids over the standing bid: the auction never goes below it.
    const BidAI decision(hand, gsv.minimumSuit, gsv.minimumCall);
    const AuctionState human = gsv.player1Call == "pass" ? AuctionState::Pass : AuctionState::Call;
    if (offlineBidMove(decision, human, _CPU->LoopCounter) == BidMove::Bid) {
        gsv.bidOf(seat) = decision.callTricks();
        gsv.suitOf(seat) = decision.callTrump();
        gsv.minimumCall = decision.callTricks();
        gsv.minimumSuit = decision.callTrump();
    } else {
        gsv.callOf(seat) = "pass";
        countPass();
    }
    // FIXME: the computer seats' bid and pass badges come with the offline bid badges.
}

void StartGame::checkBidWinnerOffline() {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    // The auction ends at the first step after the third pass, so the seat still in it wins, bid or not.
    int winner = 0;
    for (int seat = 1; seat <= 4 && winner == 0; ++seat)
        if (gsv.callOf(seat) != "pass") winner = seat;
    if (winner == 0) {
        app.dtrace("offline: the auction ended with every seat passed");
        return;
    }
    gsv.BidWinner = winner;
    gsv.current_state = "call";
    gsv._UserData->CurrentState = "call";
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
    gsv.final_call = gsv.minimumCall;
    gsv.final_suit = gsv.minimumSuit;
    gsv.finalCallOf(winner) = gsv.minimumCall;
    resolveWith(winner);
    // FIXME: the winner's final-bid badge comes with the offline badges.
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
    std::vector<velmora::core::Card> hand;
    for (const auto& view : table::Table::app().gsv_class->krootOf(seat))
        if (view) hand.push_back(view->card());
    return hand;
}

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
    CallCounter += with.withSeats;
    gsv.last_caller = with.lastCaller;
    SpeialCaseWith = with.SpeialCaseWith;
}

void StartGame::startCallPhase(int bidWinner) {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    if (SpeialCaseWith) {
        // FIXME: the three other seats' call badges come with the offline badges.
        startPlay(0);
        return;
    }
    gsv.current_state = "call";
    gsv._UserData->CurrentState = "call";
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
    // The first rule that fits applies. FIXME: the call badges come with the offline badges.
    if (seat == winner || gsv.withOf(seat, winner) != kNoSuit) {
        SwitchTurn();
    } else if (seat == 1 && gsv.player1Dash == "true") {
        after(kDashedTurnSeconds, &StartGame::SwitchTurn);
    } else if (CallCounter == 3) {
        gsv.last_caller = seat;
        if (seat == 1) {
            if (app.rounds) app.rounds->play_call();
        } else {
            computerLastCall(seat);
        }
    } else if (seat != 1) {
        gsv.finalCallOf(seat) = CalculateCallTricks(handOf(seat), {gsv.minimumCall, gsv.minimumSuit});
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
    CannotCall = kMostTricks - sum;
}

void StartGame::computerLastCall(int seat) {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    CalculateRisk();
    const int call = CalculateCallTricksLastCaller(handOf(seat), {gsv.minimumCall, gsv.minimumSuit}, CannotCall);
    int* finalBids[] = {nullptr, &p2FinalBid, &p3FinalBid, &p4FinalBid};
    *finalBids[seat - 1] = call;
    gsv.finalCallOf(seat) = call;
    startPlay(0);
}

void StartGame::startPlay(double delay) {
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    gsv.current_state = "PLAYING";
    gsv._UserData->CurrentState = "PLAYING";
    gsv.who_is_turn = gsv.BidWinner;
    tempChair = gsv.who_is_turn - 1;
    if (app.rounds) app.rounds->startOrvantaRound(0, gsv.final_suit, gsv.player1_final_call, kPlayCountLimit);
    if (delay > 0)
        after(delay, &StartGame::CheckState);
    else
        CheckState();
}

void StartGame::set_final_human_bid() {
    connection::Start_gsv& gsv = *table::Table::app().gsv_class;
    gsv.player1_final_call = gsv.final_call;
    resolveWith(1);
    // FIXME: the own final-bid badge comes with the offline badges.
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
    startPlay(kLastHumanCallSeconds);
}

// FIXME: the round's end comes with the offline tricks.
void StartGame::RoundFinished() {}
void StartGame::startNewRound() {}

// FIXME: the local player's cards reach the table with the offline tricks.
void StartGame::send_player_card_to_server(int, rounds::CardView) {
    table::Table::app().dtrace("offline: send_player_card_to_server");
}

}  // namespace offline

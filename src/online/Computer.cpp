/*
 * Times the local seat's turn and makes its move when the time runs out. Control goes from a
 * one-second timer to countdownHuman, which moves the clock clip, and to answer, which picks the
 * move by game phase and passes it to the current round's controllers. The token in activeToken_
 * ties an expiry or auto-play act to one countdown: StartTimer issues it, and answering or
 * stopping sets it back to 0, so a countdown is answered once at most. The strategies work on
 * plain cards, so hands are converted on the way in and the chosen card is looked up among the
 * views again.
 */
#include "online/Computer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "connection/Start_gsv.h"
#include "offline/BidAI.h"
#include "offline/CallEstimate.h"
#include "offline/CardChoice.h"
#include "platform/core/Trace.h"
#include "platform/display/MovieClip.h"
#include "platform/tween/Tweener.h"
#include "rounds/RoundHost.h"
#include "rounds/Rounds.h"

namespace online {

namespace {

constexpr std::string_view kTrace = "online";

using CardView = std::shared_ptr<velmora::visual::VisualCard>;

// The automatic last call steps its estimate off this number, as the online call panel leaves it, and then off 13
// less the other three calls; the panel's dimmed number is that same rule of 13, so it is not stepped off twice.
constexpr int kOnlineCannotCall = 0;

// Null views are left out, so an index into the result need not match an index into `views`.
// Callers go back from a card to its view with viewOf, not by position.
std::vector<velmora::core::Card> coreCards(const std::vector<CardView>& views) {
    std::vector<velmora::core::Card> cards;
    cards.reserve(views.size());
    for (const auto& view : views)
        if (view) cards.push_back(view->card());
    return cards;
}

CardView viewOf(const std::vector<CardView>& hand, const velmora::core::Card& card) {
    for (const auto& view : hand)
        if (view && view->card() == card) return view;
    return nullptr;
}

}  // namespace

Computer::Computer(rounds::RoundHost& host, Hooks hooks) : host_(host), hooks_(std::move(hooks)) {}

Computer::~Computer() = default;

// [SECTION] Countdown

void Computer::StartTimer() {
    if (IdleTime) IdleTime->stop();
    // The old timer's handlers go before the timer is replaced, and ResetMyFrame detaches as well,
    // so both must stay ahead of the connects below or the new countdown would lose its own
    // handlers.
    detach();
    IdleTime = std::make_unique<platform::Timer>(host_.tweens().loop(), kTickSeconds, ChosenTime);
    ResetMyFrame();
    ticks_ = 0;
    // Tokens only count up, so a late act can't match a newer turn: an act queued under token 5
    // finds 6 here and is dropped. 0 is never issued and means that no turn is being timed.
    activeToken_ = ++tokens_;
    // Guarded by timerHandlers_, which this object owns.
    timerHandlers_ += IdleTime->tick.connect([this] { countdownHuman(); });
    timerHandlers_ += IdleTime->complete.connect([this, token = activeToken_] { answer(token); });
    IdleTime->start();
}

void Computer::stopTimer() {
    if (IdleTime) IdleTime->stop();
    // Auto-play acts already queued hang on lifetime_ and not on timerHandlers_, so detaching does
    // not reach them; clearing the token is what makes them answer nothing.
    activeToken_ = 0;
    ResetMyFrame();
}

void Computer::ResetMyFrame() {
    if (platform::MovieClip* clock = hooks_.clock ? hooks_.clock() : nullptr) clock->gotoAndStop(1);
    detach();
}

void Computer::detach() {
    timerHandlers_.clear();
}

void Computer::newRound(int turnSeconds) {
    // A turn time of 0 or less would break the division in countdownHuman, so it becomes the
    // default. IdleCounter is not reset here: time-outs add up over the rounds of a table.
    ChosenTime = turnSeconds > 0 ? turnSeconds : kDefaultTurnSeconds;
    AutoPlay = false;
    if (running()) stopTimer();
    // stopTimer is skipped when no timer runs, so the token is cleared here for that case too.
    activeToken_ = 0;
}

void Computer::countdownHuman() {
    const int k = ++ticks_;
    if (platform::MovieClip* clock = hooks_.clock ? hooks_.clock() : nullptr) {
        const double frames = static_cast<double>(clock->totalFrames());
        // The quotient is taken in floating point because a clip may have fewer frames than the
        // turn has seconds. With 60 frames and 10 seconds, tick 3 shows frame 18; with 5 frames,
        // tick 1 comes to 0 and is raised to 1, the lowest frame. The last tick goes back to frame
        // 1 as well.
        int frame = static_cast<int>(std::floor(k * (frames / ChosenTime)));
        if (k >= ChosenTime || frame < 1) frame = 1;
        clock->gotoAndStop(frame);
    }
    // The token is captured now, at the tick, and not read when the act falls due. If the player
    // moves within the delay, the act holds an ended token and does nothing.
    if (AutoPlay)
        host_.tweens().delayedCall(lifetime_.token(), kAutoPlayDelay, [this, token = activeToken_] { answer(token); });
}

void Computer::TimerEnd() {
    answer(activeToken_);
}

void Computer::MakeAutoplay() {
    answer(activeToken_);
}

bool Computer::localTurn() const {
    const connection::Start_gsv& gsv = host_.gsv();
    // The Dash question is everyone's at once; its countdown runs only while the question is up.
    if (gsv.current_state == "dashCall") return true;
    // who_is_turn counts seats from 1 and myChair counts chairs from 0, hence the added 1 here and
    // in the other comparisons.
    return gsv.who_is_turn == gsv.myChair + 1;
}

void Computer::answer(int token) {
    if (token == 0 || token != activeToken_) {
        platform::debugTrace(kTrace, "TimerEnd: the turn it was timing has ended; nothing is answered");
        return;
    }
    // The countdown is closed before any move is made. A move may lead straight to another
    // StartTimer, and clearing the token or the handlers after it would wipe out that new
    // countdown.
    if (IdleTime) IdleTime->stop();
    activeToken_ = 0;
    ResetMyFrame();
    if (!localTurn()) {
        platform::debugTrace(kTrace, "TimerEnd: the turn is no longer the local seat's; nothing is answered");
        return;
    }
    connection::Start_gsv& gsv = host_.gsv();
    rounds::Rounds* round = hooks_.rounds ? hooks_.rounds() : nullptr;
    const std::string& phase = gsv.current_state;
    const bool bidWinner = gsv.BidWinner == gsv.myChair + 1;
    if (phase == "PLAYING") {
        // The limit is tested before counting, so the fourth time-out still plays a card while
        // raising the counter from 3 to 4. After that no more cards are played here and only the
        // kick check is scheduled.
        if (IdleCounter <= kIdleTimeoutsAllowed) {
            // An auto-play act counts and is taken back at once: only a turn that ran out by itself counts.
            ++IdleCounter;
            if (AutoPlay) IdleCounter = std::max(0, IdleCounter - 1);
            if (round && round->orvantaRound && round->orvantaRound->allowCPU) PlayRandomCard();
        }
        // The check runs after the card has been played, and it reads the counter when it falls
        // due, not the value of this moment.
        host_.tweens().delayedCall(lifetime_.token(), kKickCheckDelay, [this] { CheckMyIdleCounter(); });
    } else if (phase == "bid") {
        if (!round || !round->bidRound) return;
        // In both the bid and the call phase, a bid winner whose time runs out has its final bid
        // confirmed instead of an ordinary bid or call.
        if (bidWinner) {
            round->bidRound->makeCallFinal(rounds::Trigger::Expiry);
            return;
        }
        rounds::BidRound& panel = *round->bidRound;
        const auto& seat = gsv.players.at(static_cast<std::size_t>(gsv.myChair));
        const auto hand = coreCards(seat->playerDeck->cards);
        // The decision starts from the hand and from what the panel has selected so far, so a
        // selection the player left unsent goes into it.
        const offline::BidAI decision(hand, panel.callTrump, panel.callTricks);
        if (decision.decision() == offline::BidMove::Bid) {
            // The choice has to be in the panel before the next test, because CheckTrueBid reads
            // the panel and not the decision.
            panel.callTrump = decision.callTrump();
            panel.callTricks = decision.callTricks();
        }
        // Each bid sent here raises the counter, and once it stands at 3 the seat passes even with
        // a good hand. A choice below the auction's minimum passes too.
        if (decision.decision() == offline::BidMove::Bid && CheckTrueBid() && gsv.onlineBidLoopCounter < 3) {
            ++gsv.onlineBidLoopCounter;
            panel.makeCall();
        } else {
            panel.passHuman();
        }
    } else if (phase == "call") {
        if (!round || !round->bidRound) return;
        if (bidWinner)
            round->bidRound->makeCallFinal(rounds::Trigger::Expiry);
        else
            PlayAutoCall();
    } else if (phase == "dashCall") {
        // A Dash question left unanswered counts as a no.
        if (round && round->dash) round->dash->noDashClicked();
    }
}

// [SECTION] Idle kick

void Computer::CheckMyIdleCounter() {
    if (IdleCounter <= kIdleTimeoutsAllowed) return;
    platform::debugTrace(kTrace, "the local player ran out of time on " + std::to_string(IdleCounter) +
                                     " card turns and leaves the table");
    if (hooks_.kick) hooks_.kick();
}

// [SECTION] Automatic moves

bool Computer::checkRoles(const CardView& card) {
    rounds::Rounds* round = hooks_.rounds ? hooks_.rounds() : nullptr;
    if (!card || !round || !round->orvantaRound) return false;
    return round->orvantaRound->checkRoles(card);
}

// Tries the strategy's card first and falls back to playCPUcard when there is none, when its view
// is not in the hand or when checkRoles turns it down.
void Computer::PlayRandomCard() {
    rounds::Rounds* round = hooks_.rounds ? hooks_.rounds() : nullptr;
    if (!round || !round->orvantaRound || !round->orvantaRound->allowCPU) return;
    rounds::OrvantaRound& play = *round->orvantaRound;
    connection::Start_gsv& gsv = host_.gsv();
    const int c = gsv.myChair;
    if (c < 0 || c >= static_cast<int>(play.players.size()) || !play.players[static_cast<std::size_t>(c)]) return;
    play.deActivateCards();
    play.ResetPlaces();

    const auto& seat = *play.players[static_cast<std::size_t>(c)];
    const std::vector<CardView>& handViews = seat.playerDeck->cards;
    const auto hand = coreCards(handViews);
    const std::vector<CardView>* trick = hooks_.trickCards ? hooks_.trickCards() : nullptr;
    // Without a trick source the strategy is given an empty table.
    const auto onTable = trick ? coreCards(*trick) : std::vector<velmora::core::Card>{};
    const offline::PlayView view{.hand = hand,
                                 .bids = seat.bids,
                                 .tricks = seat.tricks,
                                 .trump = gsv.final_suit,
                                 .tableCards = onTable,
                                 .trickSuit = gsv.trick_suit};
    // The strategy may call back for a pick with its own view and count. Each pick is noted in
    // CpuChosenCard, which becomes null when there is no valid card, so it can differ from the
    // card finally played.
    const auto choice = offline::PlayRandomCard(view, [this, &handViews](const offline::PlayView& v, int count) {
        const auto card = offline::PlayAI(v, count).validCard();
        CpuChosenCard = card ? viewOf(handViews, *card) : nullptr;
        return card;
    });
    // This is a shared pointer of its own, so the view stays alive when playCard takes it out of
    // the hand that handViews refers to.
    CardView chosen = choice ? viewOf(handViews, choice->card) : nullptr;
    if (chosen && checkRoles(chosen)) {
        playCard(chosen);
        return;
    }
    // The chair from 0 becomes the player number from 1 that playCPUcard expects; its own check
    // refuses anything outside 1 to 4.
    playCPUcard(c + 1);
}

void Computer::playCPUcard(int player) {
    rounds::Rounds* round = hooks_.rounds ? hooks_.rounds() : nullptr;
    if (!round || !round->orvantaRound || player < 1 || player > 4) return;
    rounds::OrvantaRound& play = *round->orvantaRound;
    const auto slot = static_cast<std::size_t>(player - 1);
    if (slot >= play.players.size() || !play.players[slot]) return;
    // A copy of the hand, because playCard removes the card from the live one while `card` still
    // refers to an element of the list being walked.
    const std::vector<CardView> hand = play.players[slot]->playerDeck->cards;
    for (const auto& card : hand) {
        // checkRoles can record a led suit as it accepts a card, so the accepted card is played at
        // once and no further card is asked about.
        if (!checkRoles(card)) continue;
        playCard(card);
        play.ResetPlaces();
        play.deActivateCards();
        return;
    }
    platform::debugTrace(kTrace, "playCPUcard: player " + std::to_string(player) + " holds no card to play");
}

void Computer::playCard(const CardView& card) {
    rounds::Rounds* round = hooks_.rounds ? hooks_.rounds() : nullptr;
    if (!round || !round->orvantaRound || !card) return;
    rounds::OrvantaRound& play = *round->orvantaRound;
    const int c = host_.gsv().myChair;
    // Taps are switched off before the card leaves the hand, so it can't be played a second time
    // by hand.
    card->setButtonMode(false);
    card->setMouseEnabled(false);
    // The card leaves the hand first; send_player_card_to_server then lays it on the table and
    // tells the server.
    addedCard = play.players[static_cast<std::size_t>(c)]->removeCard(card);
    if (rounds::TrickPlay* trick = host_.trickPlay())
        trick->send_player_card_to_server(c, card);
    else
        platform::debugTrace(kTrace, "PlayRandomCard: no trick play sends the card");
}

std::vector<velmora::core::Card> Computer::dealtHand(int chair) const {
    connection::Start_gsv& gsv = host_.gsv();
    if (chair < 0 || chair > 3) return {};
    // This reads the cards as dealt, not the deck the seat holds now. Chairs outside 0 to 3 give
    // an empty hand.
    return coreCards(gsv.krootOf(chair + 1));
}

void Computer::CalculateCallTricks(int chair) {
    rounds::Rounds* round = hooks_.rounds ? hooks_.rounds() : nullptr;
    if (!round || !round->bidRound) return;
    const connection::Start_gsv& gsv = host_.gsv();
    const auto hand = dealtHand(chair);
    // Only the panel's selection is set; sending the call is left to the code that asked for the
    // estimate.
    round->bidRound->callTricks = offline::CalculateCallTricks(hand, {gsv.minimumCall, gsv.minimumSuit});
}

void Computer::CalculateCallTricksLastCaller(int chair) {
    rounds::Rounds* round = hooks_.rounds ? hooks_.rounds() : nullptr;
    if (!round || !round->bidRound) return;
    const connection::Start_gsv& gsv = host_.gsv();
    const auto hand = dealtHand(chair);
    round->bidRound->callTricks =
        offline::CalculateCallTricksLastCaller(hand, {gsv.minimumCall, gsv.minimumSuit}, kOnlineCannotCall);
}

void Computer::PlayAutoCall() {
    rounds::Rounds* round = hooks_.rounds ? hooks_.rounds() : nullptr;
    if (!round || !round->bidRound) return;
    connection::Start_gsv& gsv = host_.gsv();
    rounds::BidRound& panel = *round->bidRound;
    // Every caller but the last uses the plain estimate. In both branches callTricks must be set
    // before the panel sends, since neither call_next nor call_risk is given the number.
    if (gsv.who_is_turn != gsv.last_caller) {
        CalculateCallTricks(gsv.myChair);
        panel.call_next();
        return;
    }
    // Index 0 holds player 1's call, while who_is_turn, passed with it, counts from 1.
    const offline::SeatValues calls{gsv.player1_final_call, gsv.player2_final_call, gsv.player3_final_call,
                                    gsv.player4_final_call};
    const auto hand = dealtHand(gsv.myChair);
    panel.callTricks = offline::PlayAutoCallLastCaller(hand, {gsv.minimumCall, gsv.minimumSuit}, kOnlineCannotCall,
                                                       calls, gsv.who_is_turn);
    panel.call_risk();
}

bool Computer::CheckTrueBid() const {
    rounds::Rounds* round = hooks_.rounds ? hooks_.rounds() : nullptr;
    // Without a bid panel there is no selection to judge, and the answer is no.
    if (!round || !round->bidRound) return false;
    const connection::Start_gsv& gsv = host_.gsv();
    return offline::CheckTrueBid({round->bidRound->callTricks, round->bidRound->callTrump},
                                 {gsv.minimumCall, gsv.minimumSuit});
}

}  // namespace online

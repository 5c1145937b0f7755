/*
 * Chooses and owns the controllers of a round's phases and passes table events on to them.
 * checkRound reads the phase from the shared state, so callers must set CurrentState first; it
 * then builds the Dash or bid controller, or schedules the call phase. The hand controller is
 * built separately, by startOrvantaRound. An event whose controller does not exist is traced and
 * dropped.
 */
#include "rounds/Rounds.h"

#include <string>

#include "platform/core/Trace.h"
#include "platform/tween/Tweener.h"
#include "rounds/RoundHost.h"
#include "rounds/TableRequest.h"

namespace rounds {

Rounds::Rounds(std::vector<connection::SeatRecord> players_, int index_, RoundHost* host)
    : players(std::move(players_)), index(index_), host_(host) {
    if (!hasHost("Rounds")) return;
    connection::Start_gsv& gsv = host_->gsv();
    host_->panels().TurnOffGlow();
    host_->countdown().setAutoPlay(false);
    host_->countdown().setChosenTime(gsv._UserData->GameTimer);
    host_->panels().closeStartVote();
    if (gsv.IsOffline) {
        // The offline engine has built and laid out the hands already.
        host_->badges().CheckAvoid();
    } else {
        // The hands are dealt before the avoid badges are asked for, the same order as offline.
        gsv.send_cards_to_all_players();
        host_->badges().GetAvoids();
    }
}

Rounds::~Rounds() = default;

bool Rounds::hasHost(const char* operation) const {
    if (host_) return true;
    platform::debugTrace(kTraceArea, std::string(operation) + ": the round has no table to play on");
    return false;
}

void Rounds::checkRound(const platform::gsv::GsvObject* params) {
    if (!hasHost("checkRound")) return;
    connection::Start_gsv& gsv = host_->gsv();
    const std::string phase = gsv._UserData->CurrentState;
    const bool seated = !gsv._LOBBY->IamSpectator;
    if (phase == "dashCall") {
        // Built for spectators too, since DashReceivedOnline needs a controller to take the
        // replies; play shows them no panel.
        dash = std::make_unique<DashRound>(players, index, *host_, *this);
        dash->play();
    } else if (phase == "bid") {
        if (!seated) return;
        if (gsv.IsOffline) {
            add_bid_round();
            return;
        }
        bidRound = std::make_unique<BidRound>(players, index, noneDashed, *host_);
        if (params)
            bidRound->check_bid_turn(*params);
        else
            platform::debugTrace(kTraceArea, "checkRound: the auction starts without the record of its turn keys");
    } else if (phase == "call") {
        if (!seated) return;
        // The token ties the delayed start to this round, because the lambda uses its `this`.
        host_->tweens().delayedCall(lifetime_.token(), kCallPhaseDelaySeconds, [this] { startCallPhase(); });
    }
    // "PLAYING" and anything else: trick play is started by whoever ends the calls.
}

void Rounds::startCallPhase() {
    if (host_->gsv().IsOffline) {
        add_bid_round();
        return;
    }
    // Online the "Call" replies open the local call panel on this round's bid controller; the auction's
    // controller serves it when there is one.
    if (!bidRound) bidRound = std::make_unique<BidRound>(players, index, noneDashed, *host_);
}

void Rounds::add_bid_round() {
    if (!hasHost("add_bid_round")) return;
    // Online the server's replies move the auction, so the offline engine must not step.
    if (!host_->gsv().IsOffline) return;
    // The new controller stands before CheckState runs, so a step that reaches the local player
    // finds it.
    bidRound = std::make_unique<BidRound>(players, index, noneDashed, *host_);
    if (OfflineEngine* engine = host_->offlineEngine())
        engine->CheckState();
    else
        platform::debugTrace(kTraceArea, "add_bid_round: no offline engine takes the auction's first step");
}

void Rounds::DashReceivedOnline(const platform::gsv::GsvObject& params) {
    if (!dash) {
        platform::debugTrace(kTraceArea, "Dash reply dropped: the round has no Dash controller: " + params.describe());
        return;
    }
    dash->DashReceivedOnline(params);
}

void Rounds::check_bid_turn(const platform::gsv::GsvObject& params) {
    if (!bidRound) {
        platform::debugTrace(kTraceArea,
                             "Bid reply's turn keys dropped: the round has no bid controller: " + params.describe());
        return;
    }
    bidRound->check_bid_turn(params);
}

// During the call phase's short delay this still reaches the auction's controller, if there was
// one.
void Rounds::play_call() {
    if (!bidRound) {
        platform::debugTrace(kTraceArea, "play_call: the round has no bid controller");
        return;
    }
    bidRound->play_call();
}

void Rounds::startOrvantaRound(int index_, int trump, int tricks, int countLimit) {
    if (!hasHost("startOrvantaRound")) return;
    // Trump is one of five choices, 0 to 4. A refused call leaves an earlier hand controller in
    // place.
    if (trump < 0 || trump > 4 || index_ < 0 || index_ >= static_cast<int>(players.size())) {
        platform::debugTrace(kTraceArea, "startOrvantaRound: no hand controller for trump " + std::to_string(trump) +
                                             " and index " + std::to_string(index_));
        return;
    }
    // The new controller is constructed before the old one is destroyed, so the old one's plates
    // go only after the new constructor has run.
    orvantaRound = std::make_unique<OrvantaRound>(players, index_, trump, tricks, countLimit, *host_);
}

void Rounds::activateCards() {
    if (!orvantaRound) {
        platform::debugTrace(kTraceArea, "activateCards: the round has no hand controller");
        return;
    }
    orvantaRound->activateCards();
}

}  // namespace rounds

/*
 * Turns one yes or no into the start of the next phase, by two routes. Offline, a click writes the
 * answers and the phase into the shared state and calls Rounds::add_bid_round. Online, a click
 * only sends a request; DashReceivedOnline stores the replies and, on the last one, hands over to
 * Rounds::checkRound. Both routes must fill the shared state before the hand-over, because the
 * next phase starts from it.
 */
#include "rounds/DashRound.h"

#include <string>

#include "platform/core/Trace.h"
#include "rounds/RoundHost.h"
#include "rounds/Rounds.h"
#include "rounds/TableRequest.h"

namespace rounds {

namespace {

bool isAnswer(const std::string& text) {
    return text == "true" || text == "false";
}

}  // namespace

DashRound::DashRound(std::vector<connection::SeatRecord> players_, int index_, RoundHost& host, Rounds& rounds)
    : players(std::move(players_)), index(index_), host_(host), rounds_(rounds) {}

// The over/under button goes before the spectator check, so spectators lose it too.
void DashRound::play() {
    connection::Start_gsv& gsv = host_.gsv();
    host_.panels().showOverUnder(std::nullopt);
    if (gsv._LOBBY->IamSpectator) return;
    host_.panels().activate_dash_call(true);
    if (!gsv.IsOffline) host_.countdown().StartTimer();
}

// Nothing here clears the flag; checkRound builds a new controller for a new Dash phase. A tap
// followed by the countdown's expiry therefore gives one answer.
bool DashRound::firstAnswer(const char* operation) {
    if (!answered_) {
        answered_ = true;
        return true;
    }
    platform::debugTrace(kTraceArea, std::string(operation) + ": the Dash question is answered already");
    return false;
}

void DashRound::noDashClicked() {
    if (!firstAnswer("noDashClicked")) return;
    connection::Start_gsv& gsv = host_.gsv();
    host_.panels().resetTurnClock();
    host_.panels().activate_dash_call(false);
    if (!gsv.IsOffline) {
        host_.countdown().stopTimer();
        sendAnswer(false);
        return;
    }
    // The answers are kept twice, per player and in DashArray, and both copies have to agree.
    for (int player = 1; player <= 4; ++player) gsv.dashOf(player) = "false";
    gsv._UserData->DashArray = {"false", "false", "false", "false"};
    openOfflineAuction();
    rounds_.add_bid_round();
}

void DashRound::dashClicked() {
    if (!firstAnswer("dashClicked")) return;
    connection::Start_gsv& gsv = host_.gsv();
    host_.panels().activate_dash_call(false);
    if (!gsv.IsOffline) {
        host_.countdown().stopTimer();
        sendAnswer(true);
        return;
    }
    // Offline the local player sits in chair 0 and the computer seats never make the Dash call.
    gsv.player1Dash = "true";
    gsv._UserData->DashArray = {"true", "false", "false", "false"};
    host_.badges().drawZeroBadge(1);
    gsv.player2Dash = gsv.player3Dash = gsv.player4Dash = "false";
    openOfflineAuction();
    // The Dash takes the local player out of the auction: it counts as one of the passes that end it and as a
    // call already made, at zero.
    gsv.player1Call = "pass";
    if (OfflineEngine* engine = host_.offlineEngine()) {
        engine->countPass();
        engine->countCall();
    } else {
        platform::debugTrace(kTraceArea, "dashClicked: no offline engine counts the Dash");
    }
    gsv.player1_final_call = 0;
    // The auction opens at 4 Clubs (suit 0). This must be set before add_bid_round, which has the
    // engine take a step at once.
    gsv.minimumCall = 4;
    gsv.minimumSuit = 0;
    rounds_.add_bid_round();
}

void DashRound::openOfflineAuction() {
    connection::Start_gsv& gsv = host_.gsv();
    // checkRound picks the phase from the _UserData copy, so setting current_state alone would not
    // move the round on.
    gsv.current_state = "bid";
    gsv._UserData->CurrentState = "bid";
    gsv.who_is_turn = connection::Start_gsv::bidTurnOf(gsv.current_round);
}

void DashRound::sendAnswer(bool dash) {
    connection::Start_gsv& gsv = host_.gsv();
    // Chairs count from 0 and the request's seats from 1: chair 2 is sent as Pl 3.
    if (gsv.myChair < 0 || gsv.myChair > 3) {
        platform::debugTrace(kTraceArea,
                             "Dash: the local chair " + std::to_string(gsv.myChair) + " is no seat; no answer is sent");
        return;
    }
    platform::gsv::GsvObject request;
    request.putText("D", dash ? "true" : "false").putInt("Pl", gsv.myChair + 1);
    sendToTable(host_.gameClient(), "Dash", std::move(request), "Dash");
}

void DashRound::DashReceivedOnline(const platform::gsv::GsvObject& params) {
    const auto pl = params.getInt("Pl");
    const auto answer = params.getText("D");
    const auto last = params.getBool("F");
    // The checks come before the first write, so a dropped reply leaves the shared state as it
    // was.
    if (!pl || *pl < 1 || *pl > 4 || !answer || !isAnswer(*answer) || !last) {
        platform::debugTrace(kTraceArea,
                             "Dash reply dropped: needs Int Pl 1..4, Utf D \"true\"/\"false\" and "
                             "Bool F: " +
                                 params.describe());
        return;
    }
    const auto stat = params.getText("stat");
    const auto trn = params.getInt("trn");
    // The last answer ends the Dash phase, so it cannot name the Dash phase as the next one.
    if (*last && (!stat || *stat == "dashCall" || !trn || *trn < 1 || *trn > 4)) {
        platform::debugTrace(kTraceArea,
                             "Dash reply dropped: the last answer needs Utf stat of a later phase and "
                             "Int trn 1..4: " +
                                 params.describe());
        return;
    }
    connection::Start_gsv& gsv = host_.gsv();
    gsv._UserData->DashArray[static_cast<std::size_t>(*pl - 1)] = *answer;
    if (!*last) return;

    host_.badges().GetDashIcons();
    host_.panels().activate_dash_call(false);
    host_.panels().check_player2();
    gsv._UserData->CurrentState = *stat;
    gsv.current_state = *stat;
    gsv.who_is_turn = *trn;
    host_.panels().resetTurnClock();
    host_.countdown().stopTimer();
    // checkRound reads the CurrentState set above and, for the auction, the turn keys in this same
    // record. As "dashCall" was refused as the next phase, it cannot replace this controller while
    // this method is still running.
    rounds_.checkRound(&params);
}

}  // namespace rounds

/*
 * Runs the local player's turns on the bid panel: bidding in the auction, settling the final bid
 * as its winner, and calling. Turn messages enter through check_bid_turn, which stores them in the
 * shared Start_gsv and opens one of the first two phases; play_call opens the third. Taps on
 * numbers and suits only change callTricks and callTrump, and the call button submits them through
 * the handler bound for the phase. IsOffline decides whether the offline engine is told or the
 * online countdown, requests and badges are used. The phases need the panel parts found in the
 * constructor and otherwise only trace.
 */
#include "rounds/BidRound.h"

#include <string>

#include "offline/AuctionRules.h"
#include "offline/WithRule.h"
#include "platform/core/Trace.h"
#include "platform/display/Container.h"
#include "platform/tween/Tweener.h"
#include "rounds/RoundHost.h"
#include "rounds/TableRequest.h"

namespace rounds {

namespace {

// Only a Container has the button mode set here; a null pointer or another kind of object fails
// the cast and is passed over.
void setPressable(const std::shared_ptr<platform::DisplayObject>& control, bool pressable) {
    if (auto* c = dynamic_cast<platform::Container*>(control.get())) c->setButtonMode(pressable);
}

std::shared_ptr<platform::DisplayObject> childOf(platform::Container& content, const std::string& name) {
    auto child = content.getChildByName(name);
    if (!child) platform::debugTrace(kTraceArea, "the bid panel has no " + name);
    return child;
}

}  // namespace

BidRound::BidRound(std::vector<connection::SeatRecord> players_, int startingPlayer_, int noneDashed_, RoundHost& host)
    : players(std::move(players_)), startingPlayer(startingPlayer_), noneDashed(noneDashed_), host_(host) {
    platform::Container* content = host_.panels().bidPanelContent();
    if (!content) {
        platform::debugTrace(kTraceArea, "BidRound: the table has no bid panel");
        return;
    }
    // The parts are gathered in locals and moved to members only once all are found, so a
    // half-built panel leaves the members empty. Every lookup runs before the first check, so one
    // pass traces each missing name.
    std::vector<std::shared_ptr<platform::DisplayObject>> numbers, suits;
    for (int n = 0; n < kNumbers; ++n) numbers.push_back(childOf(*content, "btn" + std::to_string(n)));
    for (int s = 0; s < kSuits; ++s) suits.push_back(childOf(*content, "type" + std::to_string(s)));
    auto call = childOf(*content, "btn_call");
    auto pass = childOf(*content, "btn_pass");
    auto numberMarker = childOf(*content, "selection_number");
    auto suitMarker = childOf(*content, "selection_suit");
    for (const auto& part : numbers)
        if (!part) return;
    for (const auto& part : suits)
        if (!part) return;
    if (!call || !pass || !numberMarker || !suitMarker) return;

    array_buttons_numbers = std::move(numbers);
    for (const auto& b : array_buttons_numbers) {
        array_numbers_x.push_back(b->x());
        array_numbers_y.push_back(b->y());
    }
    suitButtons_ = std::move(suits);
    for (const auto& s : suitButtons_) array_suits_x.push_back(s->x());
    // The first suit button's y stands for the whole row; moveMarkers and play_call place the suit
    // marker by it.
    suitRowY_ = suitButtons_[0]->y();
    callButton_ = std::move(call);
    passButton_ = std::move(pass);
    numberMarker_ = std::move(numberMarker);
    suitMarker_ = std::move(suitMarker);
}

BidRound::~BidRound() = default;

bool BidRound::hasPanel(const char* operation) const {
    // The constructor fills the members together, so the call button alone answers for the whole
    // panel.
    if (callButton_) return true;
    platform::debugTrace(kTraceArea, std::string(operation) + ": the table has no complete bid panel");
    return false;
}

bool BidRound::localTurn() const {
    const connection::Start_gsv& gsv = host_.gsv();
    // Chairs count from 0 and turns from 1: chair 2 is on turn when who_is_turn is 3.
    return gsv.who_is_turn == gsv.myChair + 1;
}

// [SECTION] Auction

void BidRound::check_bid_turn(const platform::gsv::GsvObject& params) {
    const auto trn = params.getInt("trn");
    const auto mc = params.getInt("MC");
    const auto ms = params.getInt("MS");
    const auto fb = params.getBool("FB");
    const auto bw = params.getInt("BW");
    // Everything is checked before any state is written, so a bad message changes nothing. BW is
    // needed only when FB is true: trn 2, MC 5, MS 1, FB false passes without it, while the same
    // keys with FB true are dropped.
    const bool sound = trn && *trn >= 1 && *trn <= 4 && mc && *mc >= 0 && *mc <= offline::kMostTricks && ms &&
                       *ms >= 0 && *ms <= offline::kHighestBidSuit && fb && (!*fb || (bw && *bw >= 1 && *bw <= 4));
    if (!sound) {
        platform::debugTrace(kTraceArea,
                             "check_bid_turn: turn keys dropped (trn 1..4, MC 0..13, MS 0..4, FB, and "
                             "BW 1..4 when FB): " +
                                 params.describe());
        return;
    }
    connection::Start_gsv& gsv = host_.gsv();
    gsv.who_is_turn = *trn;
    host_.panels().check_player2();
    gsv.minimumCall = *mc;
    gsv.minimumSuit = *ms;
    if (!*fb) {
        if (localTurn()) play();
        return;
    }
    // Stored whoever is on turn, because passHuman and start_call_phase judge the right to pass by
    // it.
    gsv.BidWinner = *bw;
    if (localTurn()) start_call_phase();
}

void BidRound::play() {
    if (!hasPanel("play")) return;
    connection::Start_gsv& gsv = host_.gsv();
    // The selection must be set before moveMarkers, which reads callTricks and callTrump to place
    // the markers.
    const offline::Bid opening = offline::openingSelection({gsv.minimumCall, gsv.minimumSuit});
    callTricks = opening.tricks;
    callTrump = opening.trump;
    moveMarkers();
    host_.panels().activate_bid(true);
    enable_bid_buttons();
    if (!gsv.IsOffline) host_.countdown().StartTimer();
}

void BidRound::enable_bid_buttons() {
    if (!hasPanel("enable_bid_buttons")) return;
    // All suits stay live, since whether a number and suit together beat the minimum is judged
    // only when the call button is tapped.
    for (int s = 0; s < kSuits; ++s) setSuit(s, Live::Yes);
    for (int n = 0; n < kNumbers; ++n)
        setNumber(n, offline::numberOffered(offline::PanelUse::Auction, n, 0) ? Live::Yes : Live::No);
    bindCall(&BidRound::makeCall);
    bindPass();
}

void BidRound::makeCall() {
    // checkBid both judges the selection and submits it. A refused bid returns with the panel open
    // and the countdown still running, so the player can choose again.
    checkBid();
    if (!validBid) return;
    host_.panels().activate_bid(false);
    if (!host_.gsv().IsOffline) host_.countdown().stopTimer();
}

void BidRound::checkBid() {
    connection::Start_gsv& gsv = host_.gsv();
    // The selection must be a bid in itself and also pass against the current minimum; makeCall
    // reads the result from validBid.
    validBid = offline::isBid({callTricks, callTrump}) &&
               offline::CheckTrueBid({callTricks, callTrump}, {gsv.minimumCall, gsv.minimumSuit});
    if (!validBid) return;
    if (gsv.IsOffline) {
        if (OfflineEngine* engine = host_.offlineEngine())
            engine->MakeHumanCall();
        else
            platform::debugTrace(kTraceArea, "checkBid: no offline engine takes the bid");
        return;
    }
    const int n = gsv.myChair + 1;
    platform::gsv::GsvObject request;
    // The key carries the seat: chair 2 sends "3C" as "call" with Pl 3, and the selected tricks
    // and suit as MC and MS.
    request.putText(std::to_string(n) + "C", "call")
        .putInt("Pl", n)
        .putBool("IsBid", true)
        .putInt("MC", callTricks)
        .putInt("MS", callTrump);
    sendToTable(host_.gameClient(), "Bid", std::move(request), "checkBid");
}

// Unlike checkBid this submits nothing, so makeCallFinal can run it again after replacing the
// selection.
void BidRound::checkCall() {
    const connection::Start_gsv& gsv = host_.gsv();
    validBid = offline::finalBidAllowed({callTricks, callTrump}, {gsv.minimumCall, gsv.minimumSuit});
}

void BidRound::passHuman() {
    connection::Start_gsv& gsv = host_.gsv();
    // A refused pass returns before the panel closes, leaving the player free to call.
    if (!offline::mayPass(gsv.myChair + 1, gsv.BidWinner)) {
        platform::debugTrace(kTraceArea, "passHuman: the auction's winner cannot pass");
        return;
    }
    host_.panels().activate_bid(false);
    if (!gsv.IsOffline) {
        host_.countdown().stopTimer();
        const int n = gsv.myChair + 1;
        platform::gsv::GsvObject request;
        // A pass repeats the standing minimum, not the selection: chair 0 under a minimum of 5 in
        // suit 2 sends "1C" as "pass", MC 5 and MS 2, whatever the markers show.
        request.putText(std::to_string(n) + "C", "pass")
            .putInt("Pl", n)
            .putBool("IsBid", false)
            .putInt("MC", gsv.minimumCall)
            .putInt("MS", gsv.minimumSuit);
        sendToTable(host_.gameClient(), "Bid", std::move(request), "passHuman");
        return;
    }
    gsv.player1Call = "pass";
    host_.badges().update_pass_icon();
    OfflineEngine* engine = host_.offlineEngine();
    if (!engine) {
        platform::debugTrace(kTraceArea, "passHuman: no offline engine takes the pass");
        return;
    }
    engine->countPass();
    // The pass is counted at once but the turn switches after a pause. The call is tied to this
    // round's lifetime token, so it is dropped if the round goes first, and the engine is looked
    // up again when it fires because it may have gone meanwhile.
    RoundHost* host = &host_;
    host_.tweens().delayedCall(lifetime_.token(), kPassSwitchSeconds, [host] {
        if (OfflineEngine* e = host->offlineEngine()) e->SwitchTurn();
    });
}

// [SECTION] Panel handlers

void BidRound::no(int number) {
    // The empty test covers a table without a complete panel, where there are no stored positions
    // to index.
    if (number < 0 || number >= kNumbers || array_buttons_numbers.empty()) return;
    callTricks = number;
    const auto i = static_cast<std::size_t>(number);
    slide(numberMarker_, array_numbers_x[i], array_numbers_y[i]);
}

void BidRound::selectSuit(int suit) {
    if (suit < 0 || suit >= kSuits || suitButtons_.empty()) return;
    callTrump = suit;
    const auto& button = suitButtons_[static_cast<std::size_t>(suit)];
    slide(suitMarker_, button->x(), button->y());
}

// [SECTION] Final bid

void BidRound::start_call_phase() {
    if (!hasPanel("start_call_phase")) return;
    connection::Start_gsv& gsv = host_.gsv();
    passButton_->setVisible(offline::mayPass(gsv.myChair + 1, gsv.BidWinner));
    // In this phase the minimum holds the winning bid, so the selection starts on a bid the winner
    // can confirm unchanged.
    callTricks = gsv.minimumCall;
    callTrump = gsv.minimumSuit;
    enable_call_buttons();
    host_.panels().activate_bid(true);
    // The number marker goes to the winning bid's button; the suit marker keeps its row.
    if (callTrump >= 0 && callTrump < kSuits)
        slide(suitMarker_, array_suits_x[static_cast<std::size_t>(callTrump)], suitMarker_->y());
    if (callTricks >= 0 && callTricks < kNumbers)
        slide(numberMarker_, array_numbers_x[static_cast<std::size_t>(callTricks)],
              array_numbers_y[static_cast<std::size_t>(callTricks)]);
    // The winning call is passed to the rule here, where the auction passes 0, so the offered
    // numbers can differ between the two phases.
    for (int n = 0; n < kNumbers; ++n)
        setNumber(n, offline::numberOffered(offline::PanelUse::FinalBid, n, gsv.minimumCall) ? Live::Yes : Live::No);
    if (!gsv.IsOffline) host_.countdown().StartTimer();
}

void BidRound::enable_call_buttons() {
    if (!hasPanel("enable_call_buttons")) return;
    for (int s = 0; s < kSuits; ++s) setSuit(s, Live::Yes);
    // A lambda is bound because makeCallFinal takes a trigger, which bindCall's parameterless
    // methods cannot carry.
    bindCallTo([this] { makeCallFinal(Trigger::Tap); });
}

// Serves both the call button and the countdown. A tap on a refused selection does nothing, so the
// player can correct it; any other trigger falls back to the winning bid.
void BidRound::makeCallFinal(Trigger trigger) {
    connection::Start_gsv& gsv = host_.gsv();
    checkCall();
    if (!validBid) {
        if (trigger == Trigger::Tap) return;
        // The countdown ran out on a selection the rule refuses: the winning bid itself always stands.
        platform::debugTrace(kTraceArea,
                             "makeCallFinal: the countdown ran out on an invalid final bid; the "
                             "winning bid is submitted");
        callTricks = gsv.minimumCall;
        callTrump = gsv.minimumSuit;
        checkCall();
        // If even the winning bid is refused, the method stops before closing the panel or storing
        // a final bid.
        if (!validBid) return;
    }
    host_.panels().activate_bid(false);
    // Stored before the engine is told, since set_final_human_bid gets no arguments; play_call
    // later reads both values as the bid to call under.
    gsv.final_suit = callTrump;
    gsv.final_call = callTricks;
    if (!gsv.IsOffline) {
        host_.countdown().stopTimer();
        host_.badges().set_final_bid(callTricks, callTrump);
        return;
    }
    if (OfflineEngine* engine = host_.offlineEngine())
        engine->set_final_human_bid();
    else
        platform::debugTrace(kTraceArea, "makeCallFinal: no offline engine takes the final bid");
}

// [SECTION] Calls

void BidRound::play_call() {
    if (!hasPanel("play_call")) return;
    connection::Start_gsv& gsv = host_.gsv();
    // final_suit indexes the suit buttons below, so a value outside their range must stop here.
    if (gsv.final_suit < 0 || gsv.final_suit >= kSuits || gsv.final_call < 0 || gsv.final_call >= kNumbers) {
        platform::debugTrace(kTraceArea, "play_call: no final bid to call under (" + std::to_string(gsv.final_call) +
                                             ", suit " + std::to_string(gsv.final_suit) + ")");
        return;
    }
    passButton_->setVisible(false);
    callButton_->setVisible(true);
    host_.panels().activate_bid(true);
    setPressable(callButton_, true);

    const auto trump = static_cast<std::size_t>(gsv.final_suit);
    // Suits cannot be chosen while calling: every tap is removed, and the trump alone stays at
    // full alpha. The alpha is set separately because setSuit leaves it alone.
    for (int s = 0; s < kSuits; ++s) {
        setSuit(s, Live::No);
        suitButtons_[static_cast<std::size_t>(s)]->setAlpha(s == gsv.final_suit ? 1.0 : kDimmedAlpha);
    }
    slide(suitMarker_, suitButtons_[trump]->x(), suitButtons_[trump]->y());

    const bool lastCaller = gsv.who_is_turn == gsv.last_caller;
    // Only the last caller can have a number barred, worked out from the four seats' calls in seat
    // order. For the others nothing is forbidden and CannotCall keeps its earlier value.
    int forbidden = offline::kNothingForbidden;
    if (lastCaller) {
        offline::SeatValues calls{gsv.player1_final_call, gsv.player2_final_call, gsv.player3_final_call,
                                  gsv.player4_final_call};
        forbidden = offline::forbiddenCall(calls, gsv.who_is_turn);
        CannotCall = forbidden;
    }
    for (int n = 0; n < kNumbers; ++n)
        setNumber(n,
                  offline::numberOffered(offline::PanelUse::Call, n, gsv.final_call, forbidden) ? Live::Yes : Live::No);
    // The preset is used as an index without a check, so presetCall must answer a number from 0 to
    // kNumbers - 1.
    callTricks = offline::presetCall(forbidden);
    const auto preset = static_cast<std::size_t>(callTricks);
    slide(numberMarker_, array_numbers_x[preset], array_numbers_y[preset]);
    // This second slide takes the suit marker over from the one above, aiming at the stored column
    // and row instead of the button's present position.
    if (!lastCaller) slide(suitMarker_, array_suits_x[trump], suitRowY_);

    if (gsv.IsOffline) {
        RoundHost* host = &host_;
        // lastCaller is fixed when the button is bound, while the engine is looked up at each tap.
        bindCallTo([host, lastCaller] {
            OfflineEngine* engine = host->offlineEngine();
            if (!engine) {
                platform::debugTrace(kTraceArea, "call button: no offline engine takes the call");
                return;
            }
            if (lastCaller)
                engine->LastCallerHumanOffline();
            else
                engine->call_nextOFFLINE();
        });
        return;
    }
    bindCall(lastCaller ? &BidRound::call_risk : &BidRound::call_next);
    host_.countdown().StartTimer();
}

// This and call_risk fix the last-caller flag in parameterless methods, the only kind bindCall
// accepts.
void BidRound::call_next() {
    sendCall(false);
}

void BidRound::call_risk() {
    sendCall(true);
}

// The selection is not checked again: barred numbers have no tap, and the preset came from the
// rule. If seat 3 calls 4 last, IsLC is true, FC is 4 and Pl is 3.
void BidRound::sendCall(bool lastCaller) {
    connection::Start_gsv& gsv = host_.gsv();
    host_.countdown().stopTimer();
    host_.panels().activate_bid(false);
    platform::gsv::GsvObject request;
    request.putBool("IsLC", lastCaller).putBool("IsBW", false).putInt("FC", callTricks).putInt("Pl", gsv.who_is_turn);
    sendToTable(host_.gameClient(), "Call", std::move(request), lastCaller ? "call_risk" : "call_next");
}

// [SECTION] Panel

void BidRound::clearPanelActions() {
    // Undoes what the phases left behind: taps, dimming and a hidden pass button. Button mode is
    // not reset. Without a panel the button lists are empty and the pass button is null, so those
    // steps are skipped.
    for (auto& tap : numberTaps_) tap.disconnect();
    for (auto& tap : suitTaps_) tap.disconnect();
    callTap_.disconnect();
    passTap_.disconnect();
    for (const auto& s : suitButtons_) s->setAlpha(1);
    for (const auto& b : array_buttons_numbers) b->setAlpha(1);
    if (passButton_) passButton_->setVisible(true);
}

void BidRound::moveMarkers() {
    if (array_buttons_numbers.empty()) return;
    // Each marker is judged alone; a selection outside the buttons leaves its marker where it is.
    if (callTricks >= 0 && callTricks < kNumbers) {
        const auto i = static_cast<std::size_t>(callTricks);
        slide(numberMarker_, array_numbers_x[i], array_numbers_y[i]);
    }
    if (callTrump >= 0 && callTrump < kSuits)
        slide(suitMarker_, array_suits_x[static_cast<std::size_t>(callTrump)], suitRowY_);
}

// Needs a complete panel and a number from 0 to kNumbers - 1, as nothing is checked here. Tap,
// button mode and alpha change together, so a dimmed number cannot be selected by tapping.
void BidRound::setNumber(int number, Live live) {
    const auto i = static_cast<std::size_t>(number);
    const auto& button = array_buttons_numbers[i];
    if (live == Live::Yes) {
        numberTaps_[i] = button->on(platform::events::click, [this, number](platform::Event&) { no(number); });
        setPressable(button, true);
        button->setAlpha(1);
    } else {
        numberTaps_[i].disconnect();
        setPressable(button, false);
        button->setAlpha(kDimmedAlpha);
    }
}

void BidRound::setSuit(int suit, Live live) {
    const auto i = static_cast<std::size_t>(suit);
    const auto& button = suitButtons_[i];
    if (live == Live::Yes) {
        suitTaps_[i] = button->on(platform::events::click, [this, suit](platform::Event&) { selectSuit(suit); });
        setPressable(button, true);
    } else {
        suitTaps_[i].disconnect();
        setPressable(button, false);
    }
}

void BidRound::bindCall(void (BidRound::*action)()) {
    bindCallTo([this, action] { (this->*action)(); });
}

// callButton_ must exist, so the phases test hasPanel before they bind.
void BidRound::bindCallTo(std::function<void()> action) {
    callTap_ = callButton_->on(platform::events::click, [action = std::move(action)](platform::Event&) { action(); });
    setPressable(callButton_, true);
}

void BidRound::bindPass() {
    passTap_ = passButton_->on(platform::events::click, [this](platform::Event&) { passHuman(); });
    setPressable(passButton_, true);
}

void BidRound::slide(const std::shared_ptr<platform::DisplayObject>& marker, double x, double y) {
    if (!marker) return;
    // Only x and y are tweened. A new slide takes over from one still running and starts from
    // wherever the marker is then, so quick taps do not make it jump.
    host_.tweens().to(marker, kMarkerSeconds, {.x = x, .y = y}, {.ease = platform::ease::expoInOut});
}

}  // namespace rounds

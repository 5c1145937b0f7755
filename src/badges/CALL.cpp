#include "badges/CALL.h"

#include "badges/AuctionReplies.h"
#include "badges/BID.h"
#include "badges/BadgeFrames.h"
#include "badges/CallActions.h"
#include "badges/DASH.h"
#include "badges/SeatBadge.h"
#include "connection/Seats.h"
#include "connection/Start_gsv.h"

namespace badges {

namespace {

constexpr std::string_view kPlaying = "PLAYING";

}  // namespace

CALL::CALL(connection::Start_gsv& gsv, SeatPanels& panels, BID& bid, DASH& dash, CallActions& actions)
    : gsv_(gsv), panels_(panels), bid_(bid), dash_(dash), actions_(actions) {}

void CALL::update_call_icon(int player) {
    drawCallBadge(player);
    if (gsv_.IsOffline) bid_.update_bid_winner_icon();
}

bool CALL::isWith(int player) const {
    const int winner = gsv_.BidWinner;
    const int trump = gsv_.final_suit;
    if (player < 1 || player > 4 || winner < 1 || winner > 4 || player == winner) return false;
    if (!suitLabel(trump)) return false;
    if (gsv_._UserData->DashArray[static_cast<std::size_t>(player - 1)] == "true") return false;
    return gsv_.bidOf(player) != -1 && gsv_.suitOf(player) == trump;
}

void CALL::drawCallBadge(int player) {
    const auto panel = panelOfPlayer(player, gsv_.myChair);
    if (!panel) return;
    SeatBadge(panels_, *panel).drawCall(gsv_.finalCallOf(player), isWith(player) ? WithRing::Shown : WithRing::Hidden);
}

void CALL::drawAllCalls() {
    for (int player = 1; player <= 4; ++player) drawCallBadge(player);
}

void CALL::UpdateCallData(const platform::gsv::GsvObject& params) {
    const auto reply = CallReply::read(params);
    if (!reply) return;

    for (int player = 1; player <= 4; ++player)
        gsv_.finalCallOf(player) = reply->finalCalls[static_cast<std::size_t>(player - 1)];
    gsv_.who_is_turn = reply->trn;
    if (reply->IsBW) {
        // The final bid is stored before anything is drawn: the "With" rings of the call badges are judged against
        // the new trump, and the winner's badge is drawn once, with the new final bid.
        gsv_.current_state = reply->stat;
        gsv_._UserData->CurrentState = reply->stat;
        gsv_.BidWinner = reply->BW;
        gsv_.final_call = reply->FC;
        gsv_.final_suit = reply->FS;
        gsv_.last_caller = reply->LC;
    }

    // The winner's panel first gets a call badge like every seat, then the winner's badge over it; a Dash seat's
    // call goes back to 0 with its zero badge.
    drawAllCalls();
    bid_.update_bid_winner_icon();
    dash_.GetDashIcons();
    actions_.UpdateTricksText(0, 0, 0, 0);

    const bool callingGoesOn = reply->IsBW ? reply->stat == "call" : !reply->IsLC;
    if (callingGoesOn) {
        if (reply->trn == gsv_.myChair + 1) actions_.play_call();
        return;
    }
    beginPlay(reply->trn);
}

void CALL::beginPlay(int turn) {
    dash_.GetDashIcons();
    gsv_.current_state = std::string(kPlaying);
    gsv_._UserData->CurrentState = std::string(kPlaying);
    const int ownCall = connection::seesTable(gsv_.myChair) ? gsv_.finalCallOf(gsv_.myChair % 4 + 1) : -1;
    actions_.startOrvantaRound(gsv_.myChair, gsv_.final_suit, ownCall, kCountLimit);
    if (turn == gsv_.myChair + 1) actions_.activateCards();
}

}  // namespace badges

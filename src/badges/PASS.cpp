/*
 * Records a reported pass in the shared game state and draws the pass badges from that state, so a
 * redraw needs no reply of its own.
 */
#include "badges/PASS.h"

#include "badges/AuctionReplies.h"
#include "badges/BadgeFrames.h"
#include "badges/SeatBadge.h"
#include "connection/Start_gsv.h"
#include "platform/core/Trace.h"

namespace badges {

PASS::PASS(connection::Start_gsv& gsv, SeatPanels& panels) : gsv_(gsv), panels_(panels) {}

void PASS::update_pass_icon() {
    const auto& dash = gsv_._UserData->DashArray;
    for (int player = 1; player <= 4; ++player) {
        if (gsv_.callOf(player) != kPassWord || dash[static_cast<std::size_t>(player - 1)] == "true") continue;
        const auto panel = panelOfPlayer(player, gsv_.myChair);
        if (!panel) return;
        SeatBadge(panels_, *panel).drawPass();
    }
}

void PASS::update_passicons(const platform::gsv::GsvObject& params) {
    const auto reply = BidReply::read(params);
    if (!reply) return;
    if (reply->IsBid) {
        platform::debugTrace("badges", "update_passicons: the reply reports a bid, not a pass");
        return;
    }
    // The text is stored first because the redraw reads each player's call from the shared state,
    // not from the reply.
    gsv_.callOf(reply->Pl) = reply->callText;
    update_pass_icon();
}

}  // namespace badges

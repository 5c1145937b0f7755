/*
 * Draws bid badges from the shared game state and sends the final bid. Replies are stored in that
 * state first and drawn from it afterwards, so a badge can be redrawn later without the reply.
 * Drawing turns a player number into a panel through the local chair.
 */
#include "badges/BID.h"

#include <string>

#include "badges/AuctionReplies.h"
#include "badges/BadgeFrames.h"
#include "badges/SeatBadge.h"
#include "connection/Start_gsv.h"
#include "platform/core/Trace.h"
#include "platform/gsv/GsvClient.h"

namespace badges {

BID::BID(connection::Start_gsv& gsv, SeatPanels& panels, ClientSource client)
    : gsv_(gsv), panels_(panels), client_(std::move(client)) {}

void BID::update_bid_icon(int player) {
    const auto panel = panelOfPlayer(player, gsv_.myChair);
    if (!panel) return;
    const int bid = gsv_.bidOf(player);
    if (bid == -1) return;
    SeatBadge(panels_, *panel).drawBid(bid, gsv_.suitOf(player));
}

void BID::update_bidicons(const platform::gsv::GsvObject& params) {
    const auto reply = BidReply::read(params);
    if (!reply) return;
    if (!reply->IsBid) {
        platform::debugTrace("badges", "update_bidicons: the reply reports a pass, not a bid");
        return;
    }
    // Must precede the drawing call, which reads the bid and suit back from gsv_.
    gsv_.bidOf(reply->Pl) = reply->bid;
    gsv_.suitOf(reply->Pl) = reply->suit;
    update_bid_icon(reply->Pl);
}

void BID::update_bid_winner_icon() {
    const auto panel = panelOfPlayer(gsv_.BidWinner, gsv_.myChair);
    if (!panel) return;
    SeatBadge(panels_, *panel).drawBidWinner(gsv_.final_call, gsv_.final_suit);
}

void BID::set_final_bid(int newCall, int newSuit) {
    // Set before the checks below, so the phase is "call" even when no request goes out.
    gsv_.current_state = "call";
    if (gsv_.myChair < 0 || gsv_.myChair > 3) {
        platform::debugTrace("badges", "set_final_bid: the local chair " + std::to_string(gsv_.myChair) +
                                           " is no seat; no final bid is sent");
        return;
    }
    // Asked for at each request, so the current connection's client is used; an empty source
    // counts as no connection.
    platform::gsv::Client* client = client_ ? client_() : nullptr;
    if (!client) {
        platform::debugTrace("badges", "set_final_bid: no game-server connection; the final bid is not sent");
        return;
    }
    platform::gsv::GsvObject request;
    // Chairs count from 0 and players from 1: chair 2 sends "Pl" 3.
    request.putBool("IsBW", true).putInt("FC", newCall).putInt("FS", newSuit).putInt("Pl", gsv_.myChair + 1);
    if (!client->sendExtensionRequest("Call", std::move(request)))
        platform::debugTrace("badges", "set_final_bid: no table room is joined; the final bid is not sent");
}

}  // namespace badges

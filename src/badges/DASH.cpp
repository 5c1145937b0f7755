/*
 * Turns the four seats' Dash answers into final calls of zero and draws the matching badges,
 * keeping the results in the shared game state.
 */
#include "badges/DASH.h"

#include "badges/BadgeFrames.h"
#include "badges/SeatBadge.h"
#include "connection/Start_gsv.h"

namespace badges {

DASH::DASH(connection::Start_gsv& gsv, SeatPanels& panels) : gsv_(gsv), panels_(panels) {}

void DASH::GetDashIcons() {
    const auto& answers = gsv_._UserData->DashArray;
    for (int player = 1; player <= 4; ++player) gsv_.dashOf(player) = answers[static_cast<std::size_t>(player - 1)];
    for (int player = 1; player <= 4; ++player) {
        if (answers[static_cast<std::size_t>(player - 1)] != "true") continue;
        gsv_.finalCallOf(player) = 0;
        drawZeroBadge(player);
    }
}

void DASH::drawZeroBadge(int player) {
    // The zero call set by GetDashIcons stands even when the player has no panel and nothing is
    // drawn.
    if (const auto panel = panelOfPlayer(player, gsv_.myChair)) SeatBadge(panels_, *panel).drawZero();
}

}  // namespace badges

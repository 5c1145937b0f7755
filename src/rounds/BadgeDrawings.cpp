/*
 * Forwards each badge drawing the round asks for to the table badge object that does it, for
 * dashes, avoids, passes or the final bid, adding no checks or state.
 */
#include "rounds/BadgeDrawings.h"

#include "badges/TableBadges.h"

namespace rounds {

void BadgeDrawings::GetDashIcons() {
    badges_._DASH.GetDashIcons();
}

void BadgeDrawings::drawZeroBadge(int player) {
    badges_._DASH.drawZeroBadge(player);
}

void BadgeDrawings::CheckAvoid() {
    badges_._Avoid.CheckAvoid();
}

void BadgeDrawings::GetAvoids() {
    badges_._Avoid.GetAvoids();
}

void BadgeDrawings::update_pass_icon() {
    badges_._PASS.update_pass_icon();
}

void BadgeDrawings::set_final_bid(int call, int suit) {
    badges_._BID.set_final_bid(call, suit);
}

}  // namespace rounds

/*
 * Fills ArrayAvoid, one flag per chair, and shows it on the seat panels. CheckAvoid counts the
 * hands and draws with panel and chair numbers equal; GetAvoids copies the server's flags and
 * draws them turned to the local chair. Either must set the flags before its drawing method runs.
 */
#include "badges/Avoid.h"

#include <string>

#include "cards/visual/VisualCard.h"
#include "connection/Seats.h"
#include "connection/Start_gsv.h"
#include "platform/core/Trace.h"
#include "platform/display/Container.h"

namespace badges {

namespace {

// Whether a hand lacks one of the four suits; cards of any other suit code are not counted.
bool lacksASuit(const Avoid::Hand& hand) {
    // Counts of 5, 4, 4 and 0 give true; so does an empty hand, where all four stay 0.
    std::array<int, 4> counts{};
    for (const auto& card : hand) {
        if (!card) continue;
        const int suit = card->card().suit;
        if (suit >= 0 && suit < 4) ++counts[static_cast<std::size_t>(suit)];
    }
    for (int count : counts)
        if (count == 0) return true;
    return false;
}

}  // namespace

Avoid::Avoid(connection::Start_gsv& gsv, SeatPanels& panels) : gsv_(gsv), panels_(panels) {}

void Avoid::CheckAvoid() {
    ArrayKrootAll = {&gsv_.array_kroot_player_1, &gsv_.array_kroot_player_2, &gsv_.array_kroot_player_3,
                     &gsv_.array_kroot_player_4};
    for (std::size_t chair = 0; chair < 4; ++chair) ArrayAvoid[chair] = lacksASuit(*ArrayKrootAll[chair]);
    showAvoidsOffline();
}

void Avoid::GetAvoids() {
    const auto& flags = gsv_._UserData->AvoidArray;
    Chair1Avoid = flags[0];
    Chair2Avoid = flags[1];
    Chair3Avoid = flags[2];
    Chair4Avoid = flags[3];
    ArrayAvoid = {Chair1Avoid, Chair2Avoid, Chair3Avoid, Chair4Avoid};
    ShowAvoids();
}

void Avoid::showAvoidsOffline() {
    for (int panel = 0; panel < 4; ++panel) showOnPanel(panel, ArrayAvoid[static_cast<std::size_t>(panel)]);
}

void Avoid::ShowAvoids() {
    const int mine = gsv_.myChair;
    if (!connection::seesTable(mine)) return;
    // Panel 0 shows the local chair. For chair 2 the panels show chairs 2, 3, 0 and 1; a watcher
    // in chair 6 gets the same order.
    for (int panel = 0; panel < 4; ++panel)
        showOnPanel(panel, ArrayAvoid[static_cast<std::size_t>((mine % 4 + panel) % 4)]);
}

void Avoid::showOnPanel(int panel, bool shown) {
    platform::Container* seat = panels_.seatPanel(panel);
    platform::DisplayObject* marker = seat ? seat->find("avoidIcon") : nullptr;
    // A missing panel or icon is traced and skipped, so the other panels are still set.
    if (!marker) {
        platform::debugTrace("badges", "panel " + std::to_string(panel) + " has no avoidIcon");
        return;
    }
    marker->setVisible(shown);
}

}  // namespace badges

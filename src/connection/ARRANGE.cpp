#include "connection/ARRANGE.h"

#include "connection/Seats.h"
#include "connection/Start_gsv.h"
#include "connection/TableParts.h"
#include "platform/core/Trace.h"
#include "platform/display/MovieClip.h"

namespace connection {

namespace {

platform::MovieClip* turnLight(TableParts& table, int panel) {
    platform::Container* seat = table.seatPanel(panel);
    auto* led = seat ? dynamic_cast<platform::MovieClip*>(seat->find("led")) : nullptr;
    if (!led) platform::debugTrace("connection", "check_player2: panel " + std::to_string(panel) + " has no light");
    return led;
}

}  // namespace

ARRANGE::ARRANGE(Start_gsv& gsv, TableParts& table) : gsv_(gsv), table_(table) {}

void ARRANGE::arrange() {
    for (const auto& player : gsv_.players) {
        if (player) player->arrangeDeck();
    }
    const bool watching = gsv_._LOBBY->IamSpectator;
    for (const auto& player : gsv_.players) {
        if (!player) continue;
        if (watching) {
            player->unFlipPlayerCards();
        } else {
            player->flipPlayerCards();
        }
    }
}

void ARRANGE::check_player2() {
    for (int panel = 0; panel < 4; ++panel) {
        if (auto* led = turnLight(table_, panel)) led->gotoAndStop("show");
    }
    const int turn = gsv_.who_is_turn;
    if (turn < 1 || turn > 4 || !seesTable(gsv_.myChair)) return;
    if (auto* led = turnLight(table_, panelForChair(turn - 1, gsv_.myChair))) led->gotoAndPlay("show");
}

}  // namespace connection

#pragma once
// The Dash object of the table (`Table._DASH`): takes the four seats' Dash answers into the shared game state,
// fixes every Dash seat's call at zero and shows its zero badge. It keeps no state.

#include "badges/SeatPanels.h"

namespace connection {
class Start_gsv;
}

namespace badges {

class DASH {
public:
    // `gsv` and `panels` must outlive this object.
    DASH(connection::Start_gsv& gsv, SeatPanels& panels);

    // Copies the chairs' answers (UserData.DashArray) into player1Dash .. player4Dash; every seat whose answer is
    // "true" gets a final call of 0 and its zero badge, players 1 to 4 in turn. Other answers change neither the
    // seat's call nor its badge.
    void GetDashIcons();

    // Player N's zero badge on the panel that shows player N; the local player's Dash draws it at once offline.
    void drawZeroBadge(int player);

private:
    connection::Start_gsv& gsv_;
    SeatPanels& panels_;
};

}  // namespace badges

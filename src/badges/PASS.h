#pragma once
// The pass object of the table (`Table._PASS`): the pass badges of the auction and the "Bid" reply that reports a
// pass. It keeps no state.

#include "badges/SeatPanels.h"
#include "platform/gsv/GsvObject.h"

namespace connection {
class Start_gsv;
}

namespace badges {

class PASS {
public:
    // `gsv` and `panels` must outlive this object.
    PASS(connection::Start_gsv& gsv, SeatPanels& panels);

    // Draws the pass badge of every player who has passed and has not made the Dash call (a Dash seat keeps its
    // zero badge), players 1 to 4 in turn; calling it again changes nothing.
    void update_pass_icon();

    // A "Bid" reply that reports a pass: stores the call text of player "Pl", then redraws every pass badge. A
    // record that is not a sound "Bid" reply changes nothing (traced).
    void update_passicons(const platform::gsv::GsvObject& params);

private:
    connection::Start_gsv& gsv_;
    SeatPanels& panels_;
};

}  // namespace badges

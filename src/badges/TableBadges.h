#pragma once
// The five badge objects that a table screen holds for its whole life, made together because they draw on the same
// panels and the call object redraws through the other two.

#include "badges/Avoid.h"
#include "badges/BID.h"
#include "badges/CALL.h"
#include "badges/DASH.h"
#include "badges/PASS.h"

namespace badges {

struct TableBadges {
    // Everything must outlive the badges.
    TableBadges(connection::Start_gsv& gsv, SeatPanels& panels, BID::ClientSource client, CallActions& actions)
        : _BID(gsv, panels, std::move(client)),
          _PASS(gsv, panels),
          _DASH(gsv, panels),
          _CALL(gsv, panels, _BID, _DASH, actions),
          _Avoid(gsv, panels) {}

    BID _BID;
    PASS _PASS;
    DASH _DASH;
    CALL _CALL;
    Avoid _Avoid;
};

}  // namespace badges

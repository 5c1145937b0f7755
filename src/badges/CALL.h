#pragma once
// The call object of the table (`Table._CALL`): every seat's final-call badge, and the handler of the server's
// "Call" reply, which stores the four calls and the bid winner's final bid, redraws the badges and opens the next
// caller's panel or starts trick play. It keeps no state.

#include "badges/SeatPanels.h"
#include "platform/gsv/GsvObject.h"

namespace connection {
class Start_gsv;
}

namespace badges {

class BID;
class CallActions;
class DASH;

class CALL {
public:
    // Hand controllers count the over/under against this limit.
    static constexpr int kCountLimit = 10;

    // Everything must outlive this object.
    CALL(connection::Start_gsv& gsv, SeatPanels& panels, BID& bid, DASH& dash, CallActions& actions);

    // Player N's final-call badge: the number alone (none while the call is -1), with the gold ring when the seat
    // is "With" the bid winner. Offline the bid winner's badge is redrawn after it, so that the winner's panel
    // keeps the trump.
    void update_player1_call_icon() { update_call_icon(1); }
    void update_player2_call_icon() { update_call_icon(2); }
    void update_player3_call_icon() { update_call_icon(3); }
    void update_player4_call_icon() { update_call_icon(4); }
    void update_call_icon(int player);

    // The handler of a "Call" reply. A record that is not a sound "Call" reply changes nothing (traced).
    void UpdateCallData(const platform::gsv::GsvObject& params);

    // Whether player N is "With" the bid winner: another seat than the winner's, no Dash, whose last bid named the
    // trump.
    bool isWith(int player) const;

private:
    void drawCallBadge(int player);
    void drawAllCalls();
    void beginPlay(int turn);

    connection::Start_gsv& gsv_;
    SeatPanels& panels_;
    BID& bid_;
    DASH& dash_;
    CallActions& actions_;
};

}  // namespace badges

#pragma once
// The bid object of the table (`Table._BID`): every seat's bid badge, the "Bid" reply that reports a bid, the bid
// winner's badge, and the bid winner's final-bid request at an online table. It keeps no state: every drawing is
// made anew from the shared game state, so any operation may run any number of times.

#include <functional>

#include "badges/SeatPanels.h"
#include "platform/gsv/GsvObject.h"

namespace connection {
class Start_gsv;
}
namespace platform::gsv {
class Client;
}

namespace badges {

class BID {
public:
    // The game-server client of the current connection, or null while there is none.
    using ClientSource = std::function<platform::gsv::Client*()>;

    // `gsv` and `panels` must outlive this object.
    BID(connection::Start_gsv& gsv, SeatPanels& panels, ClientSource client);

    // Player N's bid badge from the stored bid and suit, on the panel that shows player N; nothing while the bid
    // is -1 or the local chair names no seat.
    void update_bidP1_icons() { update_bid_icon(1); }
    void update_bidP2_icons() { update_bid_icon(2); }
    void update_bidP3_icons() { update_bid_icon(3); }
    void update_bidP4_icons() { update_bid_icon(4); }
    void update_bid_icon(int player);

    // A "Bid" reply that reports a bid: stores the bid and suit of player "Pl" and draws that player's badge. A
    // record that is not a sound "Bid" reply changes nothing (traced).
    void update_bidicons(const platform::gsv::GsvObject& params);

    // The bid winner's badge from BidWinner, final_call and final_suit: the final bid with the trump's mark and
    // word. Nothing while there is no winner (5) or the local chair names no seat.
    void update_bid_winner_icon();

    // The bid winner's final bid at an online table: the local phase becomes "call" and the winner's form of the
    // "Call" request goes to the table room. Nothing is drawn until the server's reply.
    void set_final_bid(int newCall, int newSuit);

private:
    connection::Start_gsv& gsv_;
    SeatPanels& panels_;
    ClientSource client_;
};

}  // namespace badges

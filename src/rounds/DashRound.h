#pragma once
// The Dash question of a round: the local player says on the Dash panel whether they call no tricks. Online the
// answer goes to the server as "Dash" and the server's "Dash" replies report every seat's answer, the last one
// ending the phase; offline the answer ends the phase at once and the auction starts. The state of the phase
// lives in the shared game state.

#include <vector>

#include "connection/Start_gsv.h"
#include "platform/gsv/GsvObject.h"

namespace rounds {

class RoundHost;
class Rounds;

class DashRound {
public:
    // `host` and `rounds` (which owns this controller) must outlive it.
    DashRound(std::vector<connection::SeatRecord> players, int index, RoundHost& host, Rounds& rounds);

    // Opens the question: the over/under button hidden, then for a seated viewer the Dash panel, and online the
    // turn countdown.
    void play();
    // The answer no (also the countdown's expiry) and the answer yes. The question takes one answer: a later one
    // changes nothing (traced).
    void noDashClicked();
    void dashClicked();
    // The "Dash" reply: stores one seat's answer; the last answer ends the phase, names the next one and the seat
    // to move, and starts that phase. A record that is not a sound "Dash" reply changes nothing (traced).
    void DashReceivedOnline(const platform::gsv::GsvObject& params);

    std::vector<connection::SeatRecord> players;
    int index;

private:
    // Both phase copies "bid" and the round's first bidder to move, as either offline answer leaves them.
    void openOfflineAuction();
    void sendAnswer(bool dash);
    bool firstAnswer(const char* operation);

    RoundHost& host_;
    Rounds& rounds_;
    bool answered_ = false;
};

}  // namespace rounds

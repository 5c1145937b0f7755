#pragma once
// The round controller: one per round being played, in both games, held by the app object in `rounds` and null
// between rounds. Made, it applies the settings every round starts with; it holds the round's phase controllers,
// through which all other code reaches them (`dash`, `bidRound`, `orvantaRound`), and starts the controller of
// the phase the round is in. It keeps no game state: that lives in the shared game state.

#include <memory>
#include <vector>

#include "connection/Start_gsv.h"
#include "platform/core/Signal.h"
#include "platform/gsv/GsvObject.h"
#include "rounds/BidRound.h"
#include "rounds/DashRound.h"
#include "rounds/OrvantaRound.h"

namespace rounds {

class RoundHost;

class Rounds {
public:
    // The "call" phase starts its bid controller this long after checkRound.
    static constexpr double kCallPhaseDelaySeconds = 0.1;

    // A controller for one round over the four seat records, seen from the local chair `index`. With a `host`
    // (the table screen, which must outlive it) it applies the round-start settings: glow off, auto-play off, the
    // turn time, the start vote closed, and the hands and void marks. Without one it holds its fields only and
    // every operation traces.
    Rounds(std::vector<connection::SeatRecord> players, int index, RoundHost* host = nullptr);
    ~Rounds();
    Rounds(const Rounds&) = delete;
    Rounds& operator=(const Rounds&) = delete;

    // Starts the controller of the phase in UserData.CurrentState. `params` is the server's record that ended the
    // Dash phase, when there is one.
    void checkRound(const platform::gsv::GsvObject* params = nullptr);
    // Offline: a fresh bid controller, then the engine's step for the seat to move. Online nothing.
    void add_bid_round();

    // The entry points of the table's dispatcher and of the "Call" reply: each reaches the controller of its
    // phase, and a reply that finds none changes nothing (traced).
    void DashReceivedOnline(const platform::gsv::GsvObject& params);
    void check_bid_turn(const platform::gsv::GsvObject& params);
    void play_call();
    // Makes the round's hand controller. A trump outside 0 to 4 or an index that names no seat makes none
    // (traced).
    void startOrvantaRound(int index, int trump, int tricks, int countLimit);
    void activateCards();

    std::vector<connection::SeatRecord> players;
    int index;
    int noneDashed = 0;
    std::unique_ptr<DashRound> dash;
    std::unique_ptr<BidRound> bidRound;
    std::unique_ptr<OrvantaRound> orvantaRound;

private:
    bool hasHost(const char* operation) const;
    void startCallPhase();

    RoundHost* host_;
    platform::Lifetime lifetime_;
};

}  // namespace rounds

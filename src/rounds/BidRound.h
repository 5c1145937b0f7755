#pragma once
// The bid panel's controller for one round. The panel serves three uses: the local player's turns in the trump
// auction (a bid at least the standing minimum, or a pass), the auction winner's final bid (at least the winning
// bid; no pass) and every other seat's final call (0 to the final bid's number under the fixed trump, the last
// caller never the number that brings the four calls to 13). Each use binds its own tap actions and dims what it
// forbids; clearPanelActions, reached through the table's activate_bid(false), takes them all off again.
// Online each choice goes to the server ("Bid" or "Call") and the replies move the round on; offline it goes to
// the offline engine.
//
// Index:
//   [SECTION] Auction
//   [SECTION] Panel handlers
//   [SECTION] Final bid
//   [SECTION] Calls
//   [SECTION] Panel

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "connection/Start_gsv.h"
#include "platform/core/Signal.h"
#include "platform/gsv/GsvObject.h"

namespace platform {
class Container;
class DisplayObject;
}  // namespace platform

namespace rounds {

class RoundHost;

// Who submits: the player's tap, or the turn countdown running out.
enum class Trigger { Tap, Expiry };

class BidRound {
public:
    static constexpr int kNumbers = 14;
    static constexpr int kSuits = 5;
    // A marker's slide to the control it marks.
    static constexpr double kMarkerSeconds = 0.1;
    // Alpha of a control the current use forbids.
    static constexpr double kDimmedAlpha = 0.5;
    // Offline, the next seat moves this long after the local player's pass.
    static constexpr double kPassSwitchSeconds = 0.5;

    // Records the panel's buttons and their places; `host` must outlive this object. Without a bid panel every
    // operation that needs it traces and does nothing.
    BidRound(std::vector<connection::SeatRecord> players, int startingPlayer, int noneDashed, RoundHost& host);
    ~BidRound();
    BidRound(const BidRound&) = delete;
    BidRound& operator=(const BidRound&) = delete;

    // [SECTION] Auction

    // The turn keys of a "Bid" reply or of the last "Dash" reply: the seat to move, the new minimum, and at the
    // auction's end its winner. The local player's turn opens the bid panel or, for the winner, the final bid. A
    // record that is not sound changes nothing (traced).
    void check_bid_turn(const platform::gsv::GsvObject& params);
    // The local player's bid turn: the selection at the minimum (4 Clubs below 4), the panel live, online the
    // countdown.
    void play();
    // Binds the panel for bidding: the five suits, the numbers 4 to 13 (0 to 3 dimmed), bid and pass.
    void enable_bid_buttons();
    // Submits the selection as a bid when it reaches the minimum; otherwise nothing happens.
    void makeCall();
    // The validity check with its hand-over (online the "Bid" request, offline the engine); result in validBid.
    void checkBid();
    // The same check for the final bid, without hand-over; result in validBid.
    void checkCall();
    // Passes: online the "Bid" request with the minimum unchanged, offline the pass badge and the next seat
    // 0.5 s later. The auction's winner cannot pass.
    void passHuman();

    // [SECTION] Panel handlers
    // Each sets one field and slides its marker to the tapped control.
    void no(int number);
    void selectSuit(int suit);
    void clubs_select() { selectSuit(0); }
    void diamonds_select() { selectSuit(1); }
    void hearts_select() { selectSuit(2); }
    void spades_select() { selectSuit(3); }
    void NT_select() { selectSuit(4); }

    // [SECTION] Final bid

    // The auction winner's final bid: no pass, the selection at the winning bid, numbers from it up and all five
    // suits live, online the countdown.
    void start_call_phase();
    void enable_call_buttons();
    // Submits the final bid when it reaches the winning bid. A tap on an invalid one does nothing; the countdown's
    // expiry with an invalid one submits the winning bid itself, so that the table never stalls.
    void makeCallFinal(Trigger trigger = Trigger::Tap);

    // [SECTION] Calls

    // Another seat's call: the trump fixed, numbers 0 to the final bid's number, and for the last caller the
    // forbidden number dimmed (kept in CannotCall) and the selection on 1 when that number is 0.
    void play_call();
    // Send the call as "Call" (the last caller's with IsLC true).
    void call_next();
    void call_risk();

    // [SECTION] Panel

    // Every tap action of the panel removed, every number and suit at alpha 1, the pass button shown again.
    void clearPanelActions();
    // Slides the markers to the current selection (the suit marker on the suit row).
    void moveMarkers();

    int callTricks = 4;
    int callTrump = 0;
    bool validBid = false;
    int CannotCall = 0;
    int player1_final_call_to_be_reduced_for_risk = 0;
    int player2_final_call_to_be_reduced_for_risk = 0;
    int player3_final_call_to_be_reduced_for_risk = 0;
    int player4_final_call_to_be_reduced_for_risk = 0;

    std::vector<std::shared_ptr<platform::DisplayObject>> array_buttons_numbers;
    std::vector<double> array_numbers_x, array_numbers_y;
    std::vector<double> array_suits_x;

    std::vector<connection::SeatRecord> players;
    int startingPlayer;
    int noneDashed;

private:
    enum class Live { Yes, No };
    void setNumber(int number, Live live);
    void setSuit(int suit, Live live);
    // The call button's action, replacing the one it had.
    void bindCall(void (BidRound::*action)());
    void bindCallTo(std::function<void()> action);
    void bindPass();
    void slide(const std::shared_ptr<platform::DisplayObject>& marker, double x, double y);
    void sendCall(bool lastCaller);
    bool localTurn() const;
    bool hasPanel(const char* operation) const;

    RoundHost& host_;
    std::vector<std::shared_ptr<platform::DisplayObject>> suitButtons_;
    std::shared_ptr<platform::DisplayObject> callButton_, passButton_, numberMarker_, suitMarker_;
    double suitRowY_ = 0;
    std::array<platform::Connection, kNumbers> numberTaps_;
    std::array<platform::Connection, kSuits> suitTaps_;
    platform::Connection callTap_, passTap_;
    platform::Lifetime lifetime_;
};

}  // namespace rounds

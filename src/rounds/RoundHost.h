#pragma once
// What the round's controllers reach outside themselves: the table screen's panels and seat-panel parts, the
// badge drawings, the turn countdown, the offline engine, online trick play and the game-server client. The table
// screen implements RoundHost (the app object finds it on the screen on display when a round starts); tests build
// their own.
//
// Index:
//   PhasePanels    the bid and Dash panels and the few seat-panel parts a round touches
//   RoundBadges    the badge drawings a controller asks for
//   TurnCountdown  the local player's turn countdown (Computer)
//   OfflineEngine  the offline game's steps (StartGame)
//   TrickPlay      the online trick-play object's card hand-over (TRICKS)
//   RoundHost      all of the above, with the shared state and the tween facility

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Container;
class Tweener;
namespace gsv {
class Client;
}
}  // namespace platform

namespace connection {
class Start_gsv;
}

namespace velmora::visual {
class VisualCard;
}

namespace rounds {

using CardView = std::shared_ptr<velmora::visual::VisualCard>;

class PhasePanels {
public:
    virtual ~PhasePanels() = default;

    // The bid panel's controls, panel_bid_mc.panel_content: btn0..btn13, type0..type4, btn_call, btn_pass,
    // selection_number, selection_suit. Null while the table has no bid panel.
    virtual platform::Container* bidPanelContent() = 0;
    // true shows the bid panel with both markers. false hides it and, while the round has a bid controller, calls
    // its clearPanelActions(), the one place that takes every tap action off the panel.
    virtual void activate_bid(bool show) = 0;
    // true shows the Dash panel once and binds its yes and no to the round's Dash controller (dashClicked,
    // noDashClicked); false hides it and unbinds both.
    virtual void activate_dash_call(bool show) = 0;
    // The over/under button: shown with `text` in icon.txt, or hidden when empty.
    virtual void showOverUnder(std::optional<std::string> text) = 0;
    // The own panel's turn clock (panel0.player_image.timer_human) back to frame 1.
    virtual void resetTurnClock() = 0;
    // One-touch play: one tap on a playable card plays it.
    virtual bool OneTouchPLay() const = 0;
    // The glow off the four seat pictures and the auto-play button.
    virtual void TurnOffGlow() = 0;
    // panel0.autoStartBtn loses its tap action StartUnFullGame, its alpha unchanged.
    virtual void closeStartVote() = 0;
    // The turn light of the player to move (ARRANGE.check_player2).
    virtual void check_player2() = 0;
};

class RoundBadges {
public:
    virtual ~RoundBadges() = default;

    // DASH.GetDashIcons: the four Dash answers into the shared state, Dash seats called at 0 with zero badges.
    virtual void GetDashIcons() = 0;
    // Player N's zero badge (DASH.drawZeroBadge).
    virtual void drawZeroBadge(int player) = 0;
    // Avoid.CheckAvoid (offline) and Avoid.GetAvoids (online).
    virtual void CheckAvoid() = 0;
    virtual void GetAvoids() = 0;
    // PASS.update_pass_icon.
    virtual void update_pass_icon() = 0;
    // BID.set_final_bid: the phase "call" and the bid winner's "Call" request.
    virtual void set_final_bid(int call, int suit) = 0;
};

class TurnCountdown {
public:
    virtual ~TurnCountdown() = default;

    // Computer.StartTimer: the countdown of ChosenTime seconds starts anew.
    virtual void StartTimer() = 0;
    // The stop every submission makes: the expiry action removed, the countdown stopped, ResetMyFrame.
    virtual void stopTimer() = 0;
    // Computer.ChosenTime and Computer.AutoPlay.
    virtual void setChosenTime(int seconds) = 0;
    virtual void setAutoPlay(bool on) = 0;
};

// The offline game's engine (offline::StartGame), which moves the computer seats; a host without one (an online
// table) answers null, and the offline branches then only trace.
class OfflineEngine {
public:
    virtual ~OfflineEngine() = default;

    // One step for the seat to move in the current phase, and the next seat then that step.
    virtual void CheckState() = 0;
    virtual void SwitchTurn() = 0;
    // PassCounter + 1 and CallCounter + 1.
    virtual void countPass() = 0;
    virtual void countCall() = 0;
    // The local player's valid bid (from the bid controller's selection), final bid, call and last call.
    virtual void MakeHumanCall() = 0;
    virtual void set_final_human_bid() = 0;
    virtual void call_nextOFFLINE() = 0;
    virtual void LastCallerHumanOffline() = 0;
    // The local player's card, already out of the hand: onto the table and out of the hand text.
    virtual void send_player_card_to_server(int index, CardView card) = 0;
};

class TrickPlay {
public:
    virtual ~TrickPlay() = default;
    // TRICKS.send_player_card_to_server: the card onto the table and the "Card" request to the server.
    virtual void send_player_card_to_server(int chair, CardView card) = 0;
};

class RoundHost {
public:
    virtual ~RoundHost() = default;

    virtual connection::Start_gsv& gsv() = 0;
    virtual platform::Tweener& tweens() = 0;
    virtual PhasePanels& panels() = 0;
    virtual RoundBadges& badges() = 0;
    virtual TurnCountdown& countdown() = 0;
    // Null while no offline engine is built.
    virtual OfflineEngine* offlineEngine() = 0;
    // Null while online trick play is not built.
    virtual TrickPlay* trickPlay() = 0;
    // The game-server client of the current connection; null while there is none.
    virtual platform::gsv::Client* gameClient() = 0;
};

}  // namespace rounds

#pragma once
// The local seat's turn clock at an online table and the moves made for it (`Table._Computer`, one per table
// screen). Every own turn (the Dash question, a bid, the bid winner's final bid, a final call, a card) runs a
// countdown of the table's turn time on the own panel's `timer_human`; when it runs out, or 0.1 s after a tick
// while auto-play is on, the seat's move is made through the same operations as the player's taps. Card turns that
// run out are counted, and the fourth one at a table takes the player off it.
//
// Each countdown carries a turn token. An answer acts only for the token of the countdown still running and while
// the turn is still the local seat's, so that an act falling due after a manual move, after a reply that ended the
// turn or after a new round answers nothing.
//
// Index:
//   [SECTION] Countdown
//   [SECTION] Idle kick
//   [SECTION] Automatic moves

#include <functional>
#include <memory>
#include <vector>

#include "cards/core/Card.h"
#include "platform/core/Signal.h"
#include "platform/core/Timer.h"

namespace platform {
class MovieClip;
}
namespace rounds {
class RoundHost;
class Rounds;
}  // namespace rounds
namespace velmora::visual {
class VisualCard;
}

namespace online {

class Computer {
public:
    // What the clock reaches outside the round's controllers; each may answer null.
    struct Hooks {
        std::function<rounds::Rounds*()> rounds;
        // The own panel's countdown clip (panel0.player_image.timer_human).
        std::function<platform::MovieClip*()> clock;
        // The idle kick's way out of the table.
        std::function<void()> kick;
        // The current trick's cards in play order (TRICKS.tempCardsTableArray).
        std::function<std::vector<std::shared_ptr<velmora::visual::VisualCard>>*()> trickCards;
    };

    // A turn time that is not a positive whole number of seconds reads as this.
    static constexpr int kDefaultTurnSeconds = 10;
    static constexpr platform::Seconds kTickSeconds = 1;
    static constexpr platform::Seconds kAutoPlayDelay = 0.1;
    static constexpr platform::Seconds kKickCheckDelay = 0.5;
    // The card time-outs a table puts up with; the next one is the kick.
    static constexpr int kIdleTimeoutsAllowed = 3;

    // `host` (the table screen) outlives this object.
    Computer(rounds::RoundHost& host, Hooks hooks);
    ~Computer();
    Computer(const Computer&) = delete;
    Computer& operator=(const Computer&) = delete;

    // [SECTION] Countdown
    // A new countdown of ChosenTime seconds for the local seat's turn; a running one is dropped first.
    void StartTimer();
    // A stopper's stop: the countdown stopped, its clip at rest, its answer dropped.
    void stopTimer();
    // The clip to frame 1 and the countdown's handlers detached.
    void ResetMyFrame();
    // Each round start: the table's turn time and auto-play off; a countdown of the round before answers nothing.
    void newRound(int turnSeconds);
    // The tick handler: the clip's frame for tick `k`, and with auto-play on the act 0.1 s later.
    void countdownHuman();
    // The countdown's end and the auto-play act: the move of the current phase, for the local seat.
    void TimerEnd();
    void MakeAutoplay();

    // Whether a countdown is running, and the token of the turn it times (0 when none).
    bool running() const { return IdleTime && IdleTime->running(); }
    int turnToken() const { return activeToken_; }

    // [SECTION] Idle kick
    // Takes the player off the table when more than three card turns ran out.
    void CheckMyIdleCounter();

    // [SECTION] Automatic moves
    // The local seat's card: the card strategy's choice when legal, else the first legal card in hand order.
    void PlayRandomCard();
    // Whether `card` is legal for the player on turn now; while leading it records the card's suit as led.
    bool checkRoles(const std::shared_ptr<velmora::visual::VisualCard>& card);
    // Plays the first card of player `player`'s hand that checkRoles accepts.
    void playCPUcard(int player);
    // The local seat's final call by the hand estimate, sent as the call panel sends it.
    void PlayAutoCall();
    // The hand estimate of chair `chair`'s dealt hand into the bid panel's selection, and the last caller's.
    void CalculateCallTricks(int chair);
    void CalculateCallTricksLastCaller(int chair);
    // Whether the bid panel's selection reaches the auction's minimum.
    bool CheckTrueBid() const;

    std::unique_ptr<platform::Timer> IdleTime;
    int ChosenTime = 150;
    bool AutoPlay = false;
    int IdleCounter = 0;
    // The card strategy's last choice for the local seat, and the card an automatic play last took from the hand.
    std::shared_ptr<velmora::visual::VisualCard> CpuChosenCard;
    std::shared_ptr<velmora::visual::VisualCard> addedCard;

private:
    // Acts for `token` when it is the running turn's and the turn is still the local seat's.
    void answer(int token);
    bool localTurn() const;
    void detach();
    void playCard(const std::shared_ptr<velmora::visual::VisualCard>& card);
    std::vector<velmora::core::Card> dealtHand(int chair) const;

    rounds::RoundHost& host_;
    Hooks hooks_;
    int ticks_ = 0;
    int tokens_ = 0;
    int activeToken_ = 0;
    platform::Connections timerHandlers_;
    platform::Lifetime lifetime_;
};

}  // namespace online

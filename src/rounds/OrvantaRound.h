#pragma once
// The local hand in trick play, for one round: on the local player's turn the hand becomes active, the cards that
// the follow-suit rule forbids are dimmed, a tap raises a card and a second tap plays it (one tap with one-touch
// play on), and the card played goes to online trick play or to the offline engine.

#include <memory>
#include <vector>

#include "connection/Start_gsv.h"
#include "platform/core/Signal.h"
#include "platform/display/Container.h"
#include "rounds/TrickRole.h"

namespace rounds {

class RoundHost;

class OrvantaRound {
public:
    // A raised card stands this far above the hand, and cards move up and down in this time.
    static constexpr double kRaisedY = -30;
    static constexpr double kMoveSeconds = 0.1;
    // Alpha of a card the rule forbids. Such a card lies over an opaque plate of its own shape, which the alpha
    // does not reach: the dimmed card shows greyed, and the cards it overlaps in the hand do not show through it.
    static constexpr double kForbiddenAlpha = 0.3;
    static constexpr platform::Rgb kForbiddenPlateColor = 0x8C8C8C;
    // While the hand is the local player's to play from, leading or following, each card it may play glows gold.
    static constexpr platform::GlowFilter kPlayableGlow{
        .color = 0xE8B923, .alpha = 0.95, .blurX = 18, .blurY = 18, .strength = 3};

    // Shows the over/under button (the four final calls added, minus 13) and, offline, redraws the Dash badges.
    // `host` must outlive this object.
    OrvantaRound(std::vector<connection::SeatRecord> players, int index, int trump, int tricks, int countLimit,
                 RoundHost& host);
    ~OrvantaRound();
    OrvantaRound(const OrvantaRound&) = delete;
    OrvantaRound& operator=(const OrvantaRound&) = delete;

    // The local player's turn: every card tappable, the forbidden ones dimmed, online the countdown. Nothing for a
    // spectator, without a hand, or while the hand is already active.
    void activateCards();
    // A tap on a card of the active hand: everything lowered, then the card raised when legal (and played at once
    // with one-touch play).
    void selectedUp(const connection::CardView& card);
    // Plays a card of the active hand when it is legal.
    void selectedCard(const connection::CardView& card);
    // Lowers every card and disarms the raised one.
    void ResetPlaces();
    // Ends the hand's turn: no taps, full alpha.
    void deActivateCards();
    // Whether the local player may play `card` now; while leading, it records the card's suit as led.
    bool checkRoles(const connection::CardView& card);

    // The card a second tap plays; null when none is raised.
    connection::CardView raisedCard() const { return armed_.lock(); }

    std::vector<connection::SeatRecord> players;
    int index;
    int suit = 0;
    TrickRole trickRole;
    bool allowCPU = false;
    bool cards_activatedNew = false;
    int tricks;
    int countLimit;

    // The plate under a dimmed card of the active hand; null when the card is not dimmed.
    std::shared_ptr<platform::DisplayObject> plateUnder(const connection::CardView& card) const;

private:
    // A dimmed card and the plate beneath it.
    struct DimmedCard {
        std::weak_ptr<velmora::visual::VisualCard> card;
        std::shared_ptr<platform::Shape> plate;
    };

    std::vector<connection::CardView>* hand() const;
    void tapped(const connection::CardView& card);
    // Dims a forbidden card over its plate, and takes the plates away again with the dimming.
    void dim(const connection::CardView& card);
    void undimAll();
    // Keeps every plate under its card, wherever the hand's layout moves the card.
    void followCards();

    RoundHost& host_;
    std::weak_ptr<velmora::visual::VisualCard> armed_;
    platform::Connections cardTaps_;
    std::vector<DimmedCard> dimmed_;
    platform::Connection platesFollow_;
};

}  // namespace rounds

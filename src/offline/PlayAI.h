#pragma once
// The card-play strategy: the card one seat plays to the current trick. A seat still short of its final call
// plays to win the trick, a seat that has made it (or called none) plays to lose it, each with one rule for
// leading and one for following. The rules for following always keep to the suit led; the leading rules do not
// look at it, so a caller that asks them while following must test the card (CardChoice.h does).

#include <array>
#include <optional>
#include <span>

#include "cards/core/Card.h"

namespace offline {

// What the strategy sees of the table for one seat.
struct PlayView {
    // The seat's current hand, in hand order (Clubs, Diamonds, Spades, Hearts, each from the two up).
    std::span<const velmora::core::Card> hand;
    // The seat's final call and the tricks it has won this round.
    int bids = 0;
    int tricks = 0;
    // The round's trump, 0 to 3, or Sans (4) for none.
    int trump = velmora::core::Suit::SANS;
    // The cards already in the trick, in the order played.
    std::span<const velmora::core::Card> tableCards;
    // The game's led suit as it stands: while the trick is empty it is still the suit led to the previous trick
    // (Clubs before any), which a leader playing to win follows up. Once a card is on the table the suit of the
    // first card is the led suit, whatever this says.
    int trickSuit = velmora::core::Suit::CLUBS;
};

enum class PlayAim { Win, Lose };

class PlayAI {
public:
    // One suit's strength for card play, counted over the hand.
    struct SuitRecord {
        int value = 0;    // the sum of the card values, Ace 14; 0 for a void suit
        int count = 0;    // the suit's cards
        int HTricks = 0;  // honour points: 1 per Jack, 2 per Queen, 3 per King, 4 per Ace
        int MTricks = 0;  // cards from 7 to 10
        int suit = 0;
    };

    // Decides at once. `count` 0 chooses as the seat that plays first to the trick, any other value as a seat
    // that follows with that many cards on the table (the callers pass the trick's size, and 0 to retry).
    PlayAI(const PlayView& view, int count);

    // A card of the hand, or none when the rule that applies finds none.
    std::optional<velmora::core::Card> validCard() const { return validCard_; }
    PlayAim status() const { return status_; }
    // The tricks still wanted: the final call minus the tricks won.
    int desiredTricks() const { return desiredTricks_; }
    // The four suits, weakest first.
    const std::array<SuitRecord, 4>& power() const { return power_; }

private:
    using Mask = unsigned;  // bit v set when the suit holds the card of value v

    void checkMyTrump(std::span<const velmora::core::Card> hand);
    std::optional<velmora::core::Card> first2win() const;
    std::optional<velmora::core::Card> play2win() const;
    std::optional<velmora::core::Card> first2lose() const;
    std::optional<velmora::core::Card> play2lose() const;

    std::optional<velmora::core::Card> lowCardSearch() const;
    std::optional<velmora::core::Card> lowestOfWeakestSuit() const;
    int checkMyLowest() const;
    std::optional<velmora::core::Card> checkMyLowestCardOfAll() const;
    int checkHighestCardOnTable(int suit) const;
    bool trumped() const;
    bool isTrump(int suit) const;
    Mask held(int suit) const;
    std::optional<velmora::core::Card> byTableCount(Mask block, int suit) const;

    std::span<const velmora::core::Card> tableCards_;
    int trump_;
    int count_;
    int ledSuit_;
    std::array<Mask, 4> held_{};
    std::array<SuitRecord, 4> power_{};
    int desiredTricks_ = 0;
    PlayAim status_ = PlayAim::Lose;
    std::optional<velmora::core::Card> validCard_;
};

}  // namespace offline

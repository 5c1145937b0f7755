#pragma once
// The computer seats of the offline game (`StartGame._CPU`): seats 2, 3 and 4 (chairs 1 to 3) play their cards
// by the card-play strategy, each card taken out of the seat's hand and handed to the engine, which puts it on the
// table and moves the turn on. The bids and calls of the computer seats are the engine's own steps.

#include <memory>
#include <vector>

#include "offline/CardChoice.h"

namespace velmora::visual {
class VisualCard;
}

namespace offline {

class StartGame;

class CPU {
public:
    using CardView = std::shared_ptr<velmora::visual::VisualCard>;

    // `engine` owns this object.
    explicit CPU(StartGame& engine);

    // The computer seat at `chair` (1 to 3) plays one card to the current trick: the strategy's card, tried again
    // as the leader when it finds none or breaks follow suit, and the first legal card of the hand when that does
    // not help either. A chair that is no computer seat, or a seat without cards, plays nothing (traced).
    void PlayRandomCard(int chair);
    // The seat `turn` (player number 2 to 4) plays the first card of its hand, in hand order, that follows suit.
    void playerCPUcard(int turn);
    // The strategy the seats ask; without one (the game's default) they ask PlayAI. Tests give one of their own.
    void setCardStrategy(CardStrategy strategy) { strategy_ = std::move(strategy); }

    // Clears what the computer seats keep of a game: the chosen and added cards, the bid counter and the cards of
    // the trick in play.
    void Destroy();

    // The bids the computer seats made after the local player passed, this round; 0 at every deal.
    int LoopCounter = 0;
    // The card the last decision of the strategy chose; null when the seat fell back on its first legal card.
    CardView CpuChosenCardOFFLINE;
    // The card a computer seat has just taken out of its hand.
    CardView addedCard;
    // The cards of the current trick in the order played, the strategy's view of the table; emptied after every
    // trick.
    std::vector<CardView> tempCardsTableArray;

private:
    // The card leaves the seat's hand (the rest laid out again) and goes to the trick.
    void playCard(int chair, const CardView& card);

    StartGame& engine_;
    CardStrategy strategy_;
};

}  // namespace offline

#pragma once
// What a "Call" reply sets going beyond the badges: the tricks texts of the seat panels, the local player's call
// panel and the start of trick play. The table implements it with its trick-play object and the round's
// controllers; tests record the calls.

namespace badges {

class CallActions {
public:
    virtual ~CallActions() = default;

    // Every seat panel's tricks text: the tricks won by players 1 to 4 against each seat's final call.
    virtual void UpdateTricksText(int p1Tricks, int p2Tricks, int p3Tricks, int p4Tricks) = 0;
    // Opens the local player's call panel (the round's bid controller, play_call).
    virtual void play_call() = 0;
    // Creates the round's hand controller (OrvantaRound) over the shared seats, seen from chair `index`, with the
    // trump, the local player's final call and the count limit; it shows the over/under button.
    virtual void startOrvantaRound(int index, int trump, int tricks, int countLimit) = 0;
    // Lets the local player play from the hand (the hand controller's activateCards).
    virtual void activateCards() = 0;
};

}  // namespace badges

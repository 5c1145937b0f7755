#pragma once
// What the shared game state and the table's dispatcher reach on the table screen while it is displayed. The
// table screen implements it; the connection object asks the app for it (AppLink::displayedTable).
//
// FIXME: the table screen and the objects it holds (the offline engine, trick play) are not built yet; until they
// are, this is all the state asks of them.

namespace platform {
class Container;
}

namespace connection {

class ARRANGE;

class TableParts {
public:
    virtual ~TableParts() = default;

    // The seat panel panel0..panel3 (0 the local player at the bottom); null when it is missing.
    virtual platform::Container* seatPanel(int panel) = 0;
    // The trick layer play_area_mc_cards (1500 x 650) and the hand strip container_cards (1005 x 357).
    virtual platform::Container& trickLayer() = 0;
    virtual platform::Container& handStrip() = 0;
    // The table's message dispatcher.
    virtual ARRANGE& dispatcher() = 0;

    // The table's side of the online score object's per-round reset (SCORE.ResetBool): every seat's tricks won
    // back to 0 and the "With" pairs kept by trick play back to 5.
    virtual void resetTricksWon() = 0;
    // The offline engine's teardown when a table is left: its scores, its computer seats and its round counters
    // (SCORE_OFFLINE.Destroy, CPU.Destroy, StartGame.Destroy), in this order.
    virtual void destroyOfflineGame() = 0;
    // Empties the lists of the card views on the table that the computer seats and trick play keep.
    virtual void clearTableCardLists() = 0;
};

}  // namespace connection

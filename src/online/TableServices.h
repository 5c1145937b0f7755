#pragma once
// FIXME: online trick play and new rounds with the restart vote come with online trick play. The table screen makes one
// of each of these objects for its life (_TRICKS, _ROUNDS, _UPDATE, _Computer); they hold only what the table and the
// shared state touch.
//
// Index:
//   TRICKS    online trick play, last trick, tricks texts
//   ROUNDS    new rounds and the restart vote
//   UPDATE    seat names, pictures and levels from the room variables (UPDATE.h)
//   Computer  turn countdown, idle kick, automatic moves (Computer.h)

#include <array>
#include <memory>
#include <vector>

#include "online/Computer.h"
#include "online/UPDATE.h"

namespace velmora::visual {
class VisualCard;
}

namespace online {

class TRICKS {
public:
    // The current trick's card views, by place in the trick.
    std::vector<std::shared_ptr<velmora::visual::VisualCard>> tempCardsTableArray;
    // Tricks won in the round by players 1 to 4.
    int P1TricksWon = 0, P2TricksWon = 0, P3TricksWon = 0, P4TricksWon = 0;
    // The twelve "With" pairs trick play keeps (player X with winner Y), 5 for none.
    std::array<int, 12> withPairs{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

    // Tricks won back to 0 and every "With" pair back to 5.
    void resetRound();
    // FIXME: each seat's tricks text on its panel comes with online trick play; until then this keeps the counts.
    void UpdateTricksText(int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0);
};

class ROUNDS {
public:
    // The local player has voted to restart this round.
    bool VoteReset = false;
};

}  // namespace online

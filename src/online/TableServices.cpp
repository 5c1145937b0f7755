#include "online/TableServices.h"

namespace online {

void TRICKS::resetRound() {
    P1TricksWon = P2TricksWon = P3TricksWon = P4TricksWon = 0;
    withPairs.fill(5);
}

void TRICKS::UpdateTricksText(int p1, int p2, int p3, int p4) {
    P1TricksWon = p1;
    P2TricksWon = p2;
    P3TricksWon = p3;
    P4TricksWon = p4;
}

}  // namespace online

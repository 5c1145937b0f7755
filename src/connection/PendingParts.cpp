#include "connection/PendingParts.h"

#include "connection/TableParts.h"

namespace connection {

void SCORE::ResetBool(TableParts* table) {
    // FIXME: the online per-round score flags come with online scoring.
    if (table) table->resetTricksWon();
}

void SCORE::UpdateScoreText(int p1, int p2, int p3, int p4) {
    P1Score = p1;
    P2Score = p2;
    P3Score = p3;
    P4Score = p4;
}

}  // namespace connection

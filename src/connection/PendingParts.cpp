#include "connection/PendingParts.h"

#include "connection/TableParts.h"

namespace connection {

void SCORE::ResetBool(TableParts* table) {
    // FIXME: the online per-round score flags come with online scoring.
    if (table) table->resetTricksWon();
}

}  // namespace connection

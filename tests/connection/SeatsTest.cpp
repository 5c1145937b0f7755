// The seat-to-panel rule.

#include "connection/Seats.h"

#include <gtest/gtest.h>

namespace {

using connection::panelForChair;

// The panel is the chair's distance from the local chair, counted round the four seats, so the
// local player gets panel 0. With local chair 1, chair 0 is (0 - 1) mod 4 = 3. Local chairs 4 to 7
// watch chairs 0 to 3 and see the same layout.
TEST(SeatsTest, PanelsGoRoundFromTheLocalPlayer) {
    // Rows: chair 0 to 3; columns: local chair 0 to 3.
    constexpr int kPanel[4][4] = {{0, 3, 2, 1}, {1, 0, 3, 2}, {2, 1, 0, 3}, {3, 2, 1, 0}};
    for (int chair = 0; chair < 4; ++chair) {
        for (int mine = 0; mine < 4; ++mine) {
            EXPECT_EQ(panelForChair(chair, mine), kPanel[chair][mine]) << "chair " << chair << ", local " << mine;
            EXPECT_EQ(panelForChair(chair, mine + 4), kPanel[chair][mine]) << "watching chair " << mine;
        }
    }
}

TEST(SeatsTest, AnyLocalChairGivesAPanelInRange) {
    for (int mine = -9; mine <= 12; ++mine) {
        for (int chair = -2; chair <= 5; ++chair) {
            const int panel = panelForChair(chair, mine);
            EXPECT_GE(panel, 0) << chair << ", " << mine;
            EXPECT_LE(panel, 3) << chair << ", " << mine;
        }
    }
    // In C++ the remainder of a negative number is negative or zero, so it needs correcting before
    // it can serve as a panel index.
    EXPECT_EQ(panelForChair(0, -1), 1) << "the remainder is taken non-negative";
    EXPECT_FALSE(connection::seesTable(-1));
    EXPECT_TRUE(connection::seesTable(7));
    EXPECT_FALSE(connection::seesTable(8));
}

}  // namespace

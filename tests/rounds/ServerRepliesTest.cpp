// The Dash and "Bid" replies that the table extension sent seat 1 through a recorded round (written and checked by
// the server's table tests), fed to the round controller as the dispatcher feeds them: after each the round stands
// where the server stood, phase, turn, minimum and bid winner.

#include <gtest/gtest.h>

#include "RoundBench.h"
#include "server/table/Transcript.h"

TEST(ServerReplies, TheRecordedDashAndBidRepliesLeaveTheRoundWhereTheServerWas) {
    const auto lines = tabletest::readTranscript(tabletest::kSeatOneTranscript);
    ASSERT_EQ(lines.size(), 12u) << "the record is read from " << tabletest::kSeatOneTranscript;
    rounds_test::RoundBench bench;
    bench.startRound().checkRound();
    int checked = 0;
    for (const auto& line : lines) {
        if (line.cmd == "Dash") {
            bench.rounds->DashReceivedOnline(line.params);
            if (!line.params.getBool("F").value_or(false)) continue;
        } else if (line.cmd == "Bid") {
            ASSERT_NE(bench.gsv._UserData->CurrentState, "dashCall");
            bench.rounds->check_bid_turn(line.params);
        } else {
            continue;
        }
        const auto& s = line.server;
        EXPECT_EQ(bench.gsv.current_state, s.getText("stat")) << line.params.describe();
        EXPECT_EQ(bench.gsv._UserData->CurrentState, s.getText("stat"));
        EXPECT_EQ(bench.gsv.who_is_turn, s.getInt("trn")) << line.params.describe();
        EXPECT_EQ(bench.gsv.minimumCall, s.getInt("MC")) << line.params.describe();
        EXPECT_EQ(bench.gsv.minimumSuit, s.getInt("MS")) << line.params.describe();
        EXPECT_EQ(bench.gsv.BidWinner, s.getInt("BW")) << line.params.describe();
        ++checked;
    }
    EXPECT_EQ(checked, 7);
    // The last reply named seat 1 the bid winner on its own turn: its final-bid panel is open.
    EXPECT_TRUE(bench.table.logged("activate_bid true"));
}

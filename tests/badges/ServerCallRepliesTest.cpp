// The "Call" replies that the table extension sent seat 1 through a recorded round (written and checked by the
// server's table tests), fed to the call handler: after each the shared state holds the server's calls, bid winner,
// final bid, last caller, turn and phase.

#include <gtest/gtest.h>

#include "BadgeFixture.h"
#include "server/table/Transcript.h"

TEST(ServerCallReplies, TheRecordedCallRepliesLeaveTheStateWhereTheServerWas) {
    const auto lines = tabletest::readTranscript(tabletest::kSeatOneTranscript);
    ASSERT_EQ(lines.size(), 12u) << "the record is read from " << tabletest::kSeatOneTranscript;
    badges_test::BadgeBench t;
    t.newRound("bid");
    // The auction as the record's "Dash" and "Bid" replies left it.
    for (const auto& line : lines) {
        if (line.cmd == "Dash")
            t.gsv._UserData->DashArray[static_cast<std::size_t>(*line.params.getInt("Pl") - 1)] =
                *line.params.getText("D");
        if (line.cmd == "Bid") {
            if (line.params.getBool("IsBid") == std::optional<bool>(true))
                t.badges._BID.update_bidicons(line.params);
            else
                t.badges._PASS.update_passicons(line.params);
            t.gsv.BidWinner = *line.params.getInt("BW");
            t.gsv.minimumCall = *line.params.getInt("MC");
            t.gsv.minimumSuit = *line.params.getInt("MS");
        }
    }
    int checked = 0;
    for (const auto& line : lines) {
        if (line.cmd != "Call") continue;
        t.badges._CALL.UpdateCallData(line.params);
        const auto& s = line.server;
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(t.gsv.finalCallOf(k), s.getInt(std::to_string(k) + "FC")) << "seat " << k;
        EXPECT_EQ(t.gsv.BidWinner, s.getInt("BW"));
        EXPECT_EQ(t.gsv.final_call, s.getInt("FC"));
        EXPECT_EQ(t.gsv.final_suit, s.getInt("FS"));
        EXPECT_EQ(t.gsv.last_caller, s.getInt("LC"));
        EXPECT_EQ(t.gsv.who_is_turn, s.getInt("trn"));
        EXPECT_EQ(t.gsv.current_state, s.getText("stat"));
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

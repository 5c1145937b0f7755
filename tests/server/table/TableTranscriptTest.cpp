// The replies seat 1 gets through one scripted round (a Dash seat, a With seat, bids from three seats, a last
// caller), with the server's state after each, must be those recorded in SeatOneReplies.txt: the app's tests feed
// that record to its reply handlers and check that they end where the server was. Set ORVANTA_WRITE_TRANSCRIPT=1
// to write the record again after a deliberate change.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "server/table/TableHarness.h"
#include "server/table/Transcript.h"

using namespace tabletest;

namespace {

platform::gsv::GsvObject serverState(const TableState& t) {
    static const char* kStat[] = {"dashCall", "dashCall", "bid", "bid", "call", "PLAYING", "PLAYING"};
    platform::gsv::GsvObject s;
    s.putText("stat", kStat[static_cast<int>(t.phase())])
        .putInt("trn", t.turn())
        .putInt("MC", t.minimum().tricks)
        .putInt("MS", t.minimum().trump)
        .putInt("BW", t.bidWinner())
        .putInt("FC", t.finalBid().tricks)
        .putInt("FS", t.finalBid().trump)
        .putInt("LC", t.lastCaller());
    for (int k = 1; k <= 4; ++k) s.putInt(std::to_string(k) + "FC", t.seat(k).finalCall);
    return s;
}

}  // namespace

TEST(TableTranscript, SeatOnesRepliesThroughAScriptedRoundAreTheRecordedOnes) {
    Harness h(17);
    h.startFour();
    std::vector<TranscriptLine> lines;
    auto run = [&](int member, const std::string& cmd, const Params& p) {
        const std::size_t from = h.replies.size();
        h.send(member, cmd, p);
        ASSERT_TRUE(h.to(member, "Refused").empty()) << cmd << " from " << member;
        for (std::size_t i = from; i < h.replies.size(); ++i)
            if (h.replies[i].user == "user1")
                lines.push_back({h.replies[i].cmd, h.replies[i].params, serverState(h.table)});
    };
    run(1, "Dash", dash(false));
    run(2, "Dash", dash(false));
    run(3, "Dash", dash(true));
    run(4, "Dash", dash(false));
    run(1, "Bid", bid(4, 0));
    run(2, "Bid", bid(4, 2));
    run(4, "Bid", bid(5, 0));
    run(1, "Bid", bid(5, 2));
    run(2, "Bid", pass());
    run(4, "Bid", pass());
    run(1, "Call", finalBid(6, 2));
    run(4, "Call", call(2));
    ASSERT_EQ(h.table.phase(), Phase::Tricks);
    ASSERT_EQ(lines.size(), 12u);

    std::string text;
    for (const auto& line : lines) text += writeTranscriptLine(line);
    if (std::getenv("ORVANTA_WRITE_TRANSCRIPT")) std::ofstream(kSeatOneTranscript) << text;
    std::ifstream in(kSeatOneTranscript);
    const std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, recorded) << "the table's replies changed; the app's handler tests read the record";
}

// The table's queue and pump on the virtual clock: back-to-back before the game starts, one message every 1.5 s
// once it runs; the vote reply's steps; failures contained; nothing of a left table reaches the next one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "TableRecords.h"

namespace connection_test {
namespace {

using platform::gsv::GsvObject;

GsvObject vote(bool on, int chair = 0, const char* started = "no") {
    GsvObject p;
    p.putBool("on", on).putInt("ch", chair).putText("bd2", started);
    return p;
}

class TablePump : public ::testing::Test {
protected:
    TablePump() {
        f.joinTable();  // the pump's first look finds nothing: its next is at 1.5 s
        f.table.calls.clear();
    }
    // Pushes a reply now, without waiting for the pump.
    void arrive(const std::string& command, GsvObject params = {}, int room = OnlineFixture::kTableRoom) {
        f.app.recording->push(gsv::ExtensionResponse{command, std::move(params), room});
        f.advance(0);
    }
    std::vector<std::string> glows() const {
        std::vector<std::string> out;
        for (const auto& c : f.table.calls)
            if (c.rfind("GlowPanel", 0) == 0) out.push_back(c);
        return out;
    }
    std::vector<std::string> glowsAfter(double seconds) {
        f.advance(seconds);
        return glows();
    }

    OnlineFixture f;
};

TEST_F(TablePump, BeforeTheGameStartsEveryWaitingReplyGoesInOneRunInArrivalOrder) {
    f.advance(0.2);
    for (int chair : {3, 1, 0, 2, 1}) arrive("FT", vote(true, chair));
    EXPECT_TRUE(glowsAfter(1.25).empty());  // t = 1.45
    EXPECT_EQ(glowsAfter(0.1),              // t = 1.55
              (std::vector<std::string>{"GlowPanel 3", "GlowPanel 1", "GlowPanel 0", "GlowPanel 2", "GlowPanel 1"}));
    EXPECT_TRUE(f.gsv._LOBBY->ServerCMDArray.empty());
    arrive("FT", vote(true, 0));  // the next look is 1.5 s after the empty one, at 3.0
    EXPECT_EQ(glowsAfter(1.4).size(), 5u);
    EXPECT_EQ(glowsAfter(0.1).size(), 6u);
}

TEST_F(TablePump, FromStartGameOnOneReplyEveryOneAndAHalfSeconds) {
    f.advance(0.2);
    arrive("StartGame");
    for (int chair : {0, 1, 2}) arrive("FT", vote(true, chair));
    f.advance(1.35);  // t = 1.55: StartGame alone
    EXPECT_EQ(f.gsv._UserData->bd2, "yes");
    EXPECT_EQ(f.app.roundsStarted, 1);
    EXPECT_TRUE(glows().empty());
    EXPECT_EQ(glowsAfter(1.4).size(), 0u);
    EXPECT_EQ(glowsAfter(0.1), std::vector<std::string>{"GlowPanel 0"});
    EXPECT_EQ(glowsAfter(1.5).size(), 2u);
    EXPECT_EQ(glowsAfter(1.5).size(), 3u);
}

TEST_F(TablePump, ARunningGamesReplyWaitsForTheNextLook) {
    f.advance(0.2);
    arrive("StartGame");
    f.advance(1.35);  // t = 1.55, StartGame done; the look at 3.0 finds nothing, the next is at 4.5
    f.advance(1.65);  // t = 3.2
    arrive("FT", vote(true, 2));
    EXPECT_TRUE(glowsAfter(1.25).empty());
    EXPECT_EQ(glowsAfter(0.1), std::vector<std::string>{"GlowPanel 2"});
}

TEST_F(TablePump, AuctionRepliesOfTheDashPhaseAreDroppedWithoutLight) {
    f.gsv.who_is_turn = 2;
    arrive("Bid", [] {
        GsvObject p;
        p.putBool("IsBid", true);
        return p;
    }());
    arrive("Call");
    arrive("Card");
    f.advance(1.5);
    EXPECT_TRUE(f.table.calls.empty());
    EXPECT_EQ(f.table.litPanel(), -1);
    EXPECT_TRUE(f.gsv._LOBBY->ServerCMDArray.empty());

    f.gsv._UserData->CurrentState = "bid";  // the final "Dash" reply moved the phase on
    arrive("Call");
    f.advance(1.5);
    EXPECT_EQ(f.table.calls, std::vector<std::string>{"callReply"});
    EXPECT_EQ(f.table.litPanel(), 1);
}

TEST_F(TablePump, AFailingHandlerLosesOnlyItsMessageAndThePaceHolds) {
    f.advance(0.2);
    arrive("StartGame");
    f.advance(1.35);  // t = 1.55
    f.table.calls.clear();
    f.gsv._UserData->CurrentState = "bid";
    f.table.bidThrows = true;
    GsvObject bid;
    bid.putBool("IsBid", true);
    arrive("Bid", bid);
    arrive("FT", vote(true, 3));
    f.advance(1.5);  // t = 3.05: the failing one
    EXPECT_EQ(f.table.calls, std::vector<std::string>{"bidReply"});
    EXPECT_EQ(f.gsv._LOBBY->ServerCMDArray, std::vector<std::string>{"FT"});
    EXPECT_EQ(glowsAfter(1.4).size(), 0u);
    EXPECT_EQ(glowsAfter(0.1), std::vector<std::string>{"GlowPanel 3"});
}

TEST_F(TablePump, UnknownAndSilentCommandsAreConsumedAtThePace) {
    f.advance(0.2);
    arrive("StartGame");
    f.advance(1.35);
    for (const char* command : {"Nonsense", "RoomFull", "Test", "AdminJoined", "Test2"}) arrive(command);
    arrive("FT", vote(true, 1));
    f.advance(7.5);  // five silent ones, one every 1.5 s
    EXPECT_TRUE(glows().empty());
    EXPECT_EQ(glowsAfter(1.5), std::vector<std::string>{"GlowPanel 1"});
}

// [SECTION] The vote reply

TEST_F(TablePump, TheVoteReplyStepsByItsKeysAndTheTablesState) {
    struct Case {
        const char* what;
        GsvObject reply;
        const char* tableStarted;
        int allowComputer;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"a vote lights its seat only", vote(true, 2), "no", 1, {"GlowPanel 2"}},
        {"the game starts with computers",
         vote(false, 0, "yes"),
         "yes",
         1,
         {"TurnOffGlow", "dimStartVote", "glowAutoPlayWhenOn", "clearRestartVote"}},
        // The server sends the closing reply before the table record and "StartGame" that start the game.
        {"the game starts with computers, its start not yet here",
         vote(false, 0, "yes"),
         "no",
         1,
         {"TurnOffGlow", "dimStartVote", "glowAutoPlayWhenOn", "clearRestartVote"}},
        {"the vote ends, the table still waits",
         vote(false, 0, "no"),
         "no",
         1,
         {"TurnOffGlow", "clearRestartVote", "enableStartVote"}},
        {"the vote ends, no computers", vote(false, 0, "no"), "no", 0, {"TurnOffGlow", "clearRestartVote"}},
        {"a vote without a chair",
         [] {
             GsvObject p;
             p.putBool("on", true);
             return p;
         }(),
         "no",
         1,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.table.calls.clear();
        f.gsv._UserData->bd2 = c.tableStarted;
        f.gsv._UserData->AllowComputer = c.allowComputer;
        f.table.arrange.MakeParams(c.reply, "FT");
        EXPECT_EQ(f.table.calls, c.steps);
    }
}

// [SECTION] Leaving a table

TEST_F(TablePump, RepliesOfALeftTableNeverReachTheNextWhichHasOnePump) {
    f.advance(0.2);
    arrive("StartGame");
    f.advance(1.35);
    // The leave begins: replies of its 0.5 s before Home opens are not taken in.
    f.table.leavingNow = true;
    arrive("FT", vote(true, 1));
    EXPECT_TRUE(f.gsv._LOBBY->ServerCMDArray.empty());
    f.table.leavingNow = false;

    // The next table, joined while the old pump is still armed.
    f.joinTable(42);
    arrive("StartGame", {}, 42);
    f.advance(1.55);
    EXPECT_EQ(f.gsv._LOBBY->pumpsStarted(), 2);
    arrive("FT", vote(true, 3), OnlineFixture::kTableRoom);  // the old room's, late
    for (int chair : {0, 1, 2}) arrive("FT", vote(true, chair), 42);
    f.table.calls.clear();
    // One pump: one reply per look, never two.
    EXPECT_EQ(glowsAfter(1.5).size(), 1u);
    EXPECT_EQ(glowsAfter(1.5).size(), 2u);
    EXPECT_EQ(glowsAfter(1.5), (std::vector<std::string>{"GlowPanel 0", "GlowPanel 1", "GlowPanel 2"}));
}

TEST_F(TablePump, ALeaveThatStopsEveryDelayedCallLeavesNothingPending) {
    arrive("FT", vote(true, 1));
    // What both ways out of a table do to the queue and the pump.
    f.harness.tweens().killAll();
    f.gsv._LOBBY->ServerObjectArray = {};
    f.gsv._LOBBY->ServerCMDArray = {};
    f.app.layout = "home";
    f.advance(10);
    EXPECT_TRUE(glows().empty());
    EXPECT_TRUE(f.gsv._LOBBY->ServerObjectArray.empty());
}

}  // namespace
}  // namespace connection_test

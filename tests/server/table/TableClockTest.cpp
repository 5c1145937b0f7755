// The table's clock on virtual time: the pace at which each seat's replies show, a computer's second, the server
// answering for a human after the turn time and three seconds, the idle kick, votes that run out, and seats taken
// or left during a game.

#include <gtest/gtest.h>

#include "server/table/TableHarness.h"

using namespace tabletest;
using server::table::kTurnGrace;
using server::table::Occupant;

namespace {

// These tests play a table through Harness, whose virtual clock moves on by step() and runUntil(),
// and read back the replies each member got. A reply carries the time it was sent and the later or
// equal time it shows, and the deadlines are counted from the moment the last reply shows. Most
// deadline checks therefore take `shownAt` of a member's latest reply, run to a microsecond before
// the due time to see nothing happen, then run to the due time itself. seatHumans(), startFour()
// and startWithComputers() set up the table, and moveHuman() reports whether that member had a
// move to make.
std::size_t indexOf(const std::vector<Reply>& replies, const std::string& cmd) {
    for (std::size_t i = 0; i < replies.size(); ++i)
        if (replies[i].cmd == cmd) return i;
    // Not found gives the size, so a caller has to check the result before indexing with it.
    return replies.size();
}

}  // namespace

TEST(TableClock, RepliesShowAtOnceBeforeTheStartAndOneAndAHalfSecondsApartAfter) {
    Harness h;
    h.startWithComputers();
    // The clock steps only when member 1 has nothing to answer, so the replies pile up faster than
    // they may show.
    for (int i = 0; i < 200; ++i)
        if (!h.moveHuman(1)) h.step();
    const auto mine = h.to(1);
    const std::size_t start = indexOf(mine, "StartGame");
    ASSERT_LT(start, mine.size());
    for (std::size_t i = 0; i <= start; ++i) EXPECT_EQ(mine[i].shownAt, mine[i].sentAt) << mine[i].cmd;
    // Makes sure that at least 50 replies follow StartGame, so the spacing loop below has
    // something to check.
    ASSERT_GT(mine.size(), start + 50);
    for (std::size_t i = start + 1; i < mine.size(); ++i) {
        // The gap may be longer when a reply is sent late, so this is a lower bound; 1e-9 absorbs
        // floating-point rounding.
        EXPECT_GE(mine[i].shownAt, mine[i - 1].shownAt + 1.5 - 1e-9) << i << " " << mine[i].cmd;
        EXPECT_GE(mine[i].shownAt, mine[i].sentAt);
    }
}

TEST(TableClock, AComputerMovesOneSecondAfterItsTurnHasShown) {
    Harness h;
    h.startWithComputers();
    h.send(1, "Dash", dash(false));  // the last answer: seat 1 opens the auction
    h.send(1, "Bid", bid(4, 0));
    const Reply mine = h.last(1, "Bid");
    h.runUntil(mine.shownAt + 1.0 - 1e-6);
    EXPECT_EQ(h.to(1, "Bid").size(), 1u);
    h.runUntil(mine.shownAt + 1.0);
    const Reply theirs = h.last(1, "Bid");
    EXPECT_EQ(theirs.params.getInt("Pl"), 2);
    // The second counts from when the human's bid shows, not from when it was sent.
    EXPECT_DOUBLE_EQ(theirs.sentAt, mine.shownAt + 1.0);
}

// One row of the timeout test: `name` becomes the test's suffix and `cmd` is the reply that the
// server's move produces. The final bid and the calls both answer with "Call", so the phase is
// what tells them apart.
struct TimeoutCase {
    const char* name;
    Phase phase;  // the phase in which member 1 stops answering
    std::string cmd;
};

class TableTimeouts : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(TableTimeouts, TheServerMovesForAHumanTurnTimePlusThreeSecondsAfterTheTurnShowed) {
    const TimeoutCase& c = GetParam();
    Harness h(9);
    h.seatHumans(4, 0, 15);
    // The members play along until member 1 has the turn in the phase of the case.
    for (int i = 0; i < 2000; ++i) {
        // In the Dash phase a seat still owes its answer while its dash reads "empty", whoever has
        // the turn; in the other phases turn() decides.
        const bool oneToMove = h.table.phase() == Phase::Dash ? h.table.seat(1).dash == "empty" : h.table.turn() == 1;
        if (h.table.phase() == c.phase && oneToMove) break;
        bool moved = false;
        // moveHuman() stands first so that it runs for every member; with `moved ||` in front, the
        // first move would skip the rest.
        for (int n = 2; n <= 4; ++n) moved = h.moveHuman(n) || moved;
        // Member 1 moves only when no other member can and the wanted phase has not come, so it
        // never answers in the phase under test.
        if (!moved && !(h.table.phase() == c.phase) && h.moveHuman(1)) moved = true;
        if (!moved) {
            ASSERT_TRUE(h.step());
        }
        if (c.phase == Phase::FinalBid && h.table.phase() == Phase::Auction && h.table.turn() == 1) {
            h.send(1, "Bid", bid(4, 0));  // member 1 makes sure to win the auction
        }
    }
    ASSERT_EQ(h.table.phase(), c.phase);
    const double shown = h.to(1).back().shownAt;
    // With a turn time of 15 and a grace of 3, a turn that shows at 100 is answered for at 118.
    const double due = shown + 15 + kTurnGrace;
    const std::size_t before = h.to(1, c.cmd).size();
    h.runUntil(due - 1e-6);
    EXPECT_EQ(h.to(1, c.cmd).size(), before) << "moved before the turn time and grace ran out";
    h.runUntil(due);
    ASSERT_GT(h.to(1, c.cmd).size(), before);
    // `before` is the index of the first new reply; the last one could already belong to another
    // seat's move.
    const Params moved = h.to(1, c.cmd)[before].params;
    // A "Call" reply carries no Pl, so a missing one passes and one that is present must be seat
    // 1.
    EXPECT_EQ(moved.getInt("Pl").value_or(1), 1);
    if (c.phase == Phase::FinalBid) {
        EXPECT_EQ(moved.getBool("IsBW"), true);
        // The server confirms member 1's own winning bid of 4 in suit 0 without raising it.
        EXPECT_EQ(moved.getInt("FC"), 4);
        EXPECT_EQ(moved.getInt("FS"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(TableClock, TableTimeouts,
                         ::testing::Values(TimeoutCase{"Dash", Phase::Dash, "Dash"},
                                           TimeoutCase{"Auction", Phase::Auction, "Bid"},
                                           TimeoutCase{"FinalBid", Phase::FinalBid, "Call"},
                                           TimeoutCase{"Calls", Phase::Calls, "Call"},
                                           TimeoutCase{"Cards", Phase::Tricks, "Card"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TableClock, TheFourthCardTimeoutTakesTheMemberOffTheTable) {
    Harness h(4);
    h.startWithComputers();
    int cardsForMember = 0;
    for (int i = 0; i < 20000 && h.kicks.empty(); ++i) {
        // Member 1 answers everything but its cards, which the server plays for it after their time.
        if (h.table.phase() != Phase::Tricks) h.moveHuman(1);
        ASSERT_TRUE(h.step());
    }
    // Member 1 never plays a card itself here, so each card counted for seat 1 was played by the
    // server.
    for (const auto& r : h.to(1, "Card")) cardsForMember += r.params.getInt("Pl") == 1 ? 1 : 0;
    ASSERT_EQ(h.kicks, std::vector<std::string>{"user1"});
    EXPECT_EQ(cardsForMember, 4) << "the fourth card is played before the member goes";
    EXPECT_EQ(h.table.seat(1).occupant, Occupant::Computer);
    EXPECT_EQ(h.table.seatOf("user1"), 0);
    h.runUntil(h.now + 60);
    EXPECT_GT(h.table.seat(1).tricks + h.table.rowsScored(), 0) << "the game goes on with a computer in the seat";
}

TEST(TableClock, ARestartVoteRunsOutAfterThirtySeconds) {
    Harness h;
    h.startFour();
    for (int n = 1; n <= 4; ++n) h.send(n, "Dash", dash(false));
    h.send(1, "rst");
    h.send(2, "rst");
    const double asked = h.now;
    // Drops the replies the votes caused, so any FT seen from here on comes from the vote's end.
    h.clear();
    h.runUntil(asked + 30 - 1e-6);
    EXPECT_TRUE(h.to(3, "FT").empty());
    h.runUntil(asked + 30);
    const Params ended = h.last(3, "FT").params;
    EXPECT_EQ(ended.getBool("on"), false);
    // "yes" because the game is running; a vote that ends before the start reports "no", as in
    // ALeavingVoterClearsTheStartVote.
    EXPECT_EQ(ended.getText("bd2"), "yes");
    h.send(1, "rst");
    EXPECT_TRUE(h.to(1, "Refused").empty()) << "the vote was cleared, so it may be asked again";
}

TEST(TableClock, AMemberTakesAComputersSeatMidGameAndItsClockStartsFromItsTable) {
    Harness h(6);
    h.startWithComputers();
    // The `||` asks for both: at least 30 rounds of the loop and a table that has reached the
    // tricks.
    for (int i = 0; i < 30 || h.table.phase() != Phase::Tricks; ++i)
        if (!h.moveHuman(1)) h.step();
    h.join(2);
    // The seat on turn next after seat 1, if a computer holds it, passes to the member.
    h.send(2, "joinRoom", joinRoom(3));
    ASSERT_EQ(h.table.seatOf("user2"), 3);
    const Reply record = h.last(2, "GetVars");
    EXPECT_EQ(record.params.getText("bd2"), "yes");
    EXPECT_EQ(h.last(1, "get_update_panels").params.getText("3nm"), "Player 2");
    // Play until seat 3 is to move, and see the server wait the member's turn time for it.
    for (int i = 0; i < 200 && h.table.turn() != 3; ++i)
        if (!h.moveHuman(1)) h.step();
    ASSERT_EQ(h.table.turn(), 3);
    const double shown = h.to(2).back().shownAt;
    // The wait counts from what member 2 has been shown, not member 1, and lasts the turn time of
    // 10 plus the grace.
    EXPECT_EQ(h.table.nextDue(), shown + 10 + kTurnGrace);
    h.leave(2);
    EXPECT_EQ(h.table.seat(3).occupant, Occupant::Computer);
    EXPECT_EQ(h.table.nextDue(), h.to(1).back().shownAt + 1.0) << "a computer takes the seat back, a second in";
}

TEST(TableClock, WithoutComputersAVacatedSeatStopsTheTurnUntilAMemberTakesIt) {
    Harness h;
    h.startFour();
    for (int n = 1; n <= 4; ++n) h.send(n, "Dash", dash(false));
    h.send(1, "Bid", pass());
    h.leave(2);
    EXPECT_EQ(h.table.seat(2).occupant, Occupant::Vacant);
    EXPECT_EQ(h.table.turn(), 2);
    // With nobody in the seat there is no deadline at all, so the clock alone can never move the
    // game on.
    EXPECT_FALSE(h.table.nextDue());
    h.join(5);
    h.send(5, "joinRoom", joinRoom(2));
    ASSERT_EQ(h.table.seatOf("user5"), 2);
    EXPECT_EQ(h.last(5, "GetVars").params.getInt("trn"), 2);
    ASSERT_TRUE(h.table.nextDue());
    // The newcomer gets a full turn from its own last reply, however long the seat stood vacant.
    EXPECT_EQ(*h.table.nextDue(), h.to(5).back().shownAt + 10 + kTurnGrace);
}

TEST(TableClock, ALeavingVoterClearsTheStartVote) {
    Harness h;
    h.seatHumans(2, 1);
    // `ch` counts from zero, so 1 is seat 2 here and the 0 below is seat 1.
    h.send(2, "FT", Params{}.putInt("ch", 1));
    h.clear();
    h.leave(2);
    const Params vote = h.last(1, "FT").params;
    EXPECT_EQ(vote.getBool("on"), false);
    EXPECT_EQ(vote.getText("bd2"), "no");
    h.send(1, "FT", Params{}.putInt("ch", 0));
    EXPECT_TRUE(h.table.started()) << "the one member left voted, so the game starts with computers";
}

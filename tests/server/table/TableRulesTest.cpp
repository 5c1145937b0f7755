// The table's rules through its requests: the Dash outcomes, the auction's minimum and end, the final bid and the
// calls, the tricks and the round's end, the restart vote, and the game's length.

#include <gtest/gtest.h>

#include <set>

#include "offline/GameLength.h"
#include "server/table/TableHarness.h"

using namespace tabletest;

namespace {

// Four humans with their Dash answers in; the members are seated at the seats of their numbers.
void answerDash(Harness& h, const std::set<int>& dashers) {
    // Needs a table in the Dash phase with no answers yet. If all four are dashers the round is
    // dealt again and the auction does not open.
    for (int n = 1; n <= 4; ++n) h.send(n, "Dash", dash(dashers.count(n) > 0));
}

}  // namespace

// One set of answers and what must follow. turn is the seat that bids next, or the bid winner when
// auctionOver is set; with redealt the test returns before reading either, so FourDash's 0 is only
// a filler.
struct DashCase {
    const char* name;
    std::set<int> dashers;
    bool redealt;
    int turn;
    bool auctionOver;
};

class TableDash : public ::testing::TestWithParam<DashCase> {};

TEST_P(TableDash, AnswersAreHeldUntilAllFourThenEndThePhase) {
    const DashCase& c = GetParam();
    Harness h;
    h.startFour();
    // A copy, since the table's own hand is replaced if the round is dealt again.
    const auto handBefore = h.table.seat(1).hand;
    h.clear();
    for (int n = 1; n <= 3; ++n) h.send(n, "Dash", dash(c.dashers.count(n) > 0));
    EXPECT_TRUE(h.to(1, "Dash").empty()) << "an answer showed before all four were in";
    h.send(4, "Dash", dash(c.dashers.count(4) > 0));

    // Four dashes leave nobody to bid, so no Dash replies go out at all: ResetGame takes their
    // place, with the same round number and the receiver's new hand.
    if (c.redealt) {
        EXPECT_TRUE(h.to(2, "Dash").empty());
        const Reply reset = h.last(2, "ResetGame");
        EXPECT_EQ(reset.params.getInt("round"), 1);
        EXPECT_EQ(reset.params.getText("krt2"), velmora::core::handText(h.table.seat(2).hand));
        EXPECT_NE(h.table.seat(1).hand, handBefore);
        EXPECT_EQ(h.table.phase(), Phase::Dash);
        return;
    }
    const auto replies = h.to(3, "Dash");
    // The held answers come out together, one reply per seat in seat order, and only the fourth
    // has F set and carries the start of the auction.
    ASSERT_EQ(replies.size(), 4u);
    for (int s = 1; s <= 4; ++s) {
        const Params& p = replies[static_cast<std::size_t>(s - 1)].params;
        EXPECT_EQ(p.getInt("Pl"), s);
        EXPECT_EQ(p.getText("D"), c.dashers.count(s) ? "true" : "false");
        EXPECT_EQ(p.getBool("F"), s == 4);
    }
    const Params& end = replies.back().params;
    EXPECT_EQ(end.getText("stat"), "bid");
    EXPECT_EQ(end.getInt("trn"), c.turn);
    EXPECT_EQ(end.getInt("MC"), 4);
    EXPECT_EQ(end.getInt("MS"), 0);
    EXPECT_EQ(end.getBool("FB"), c.auctionOver);
    // 5 is one past the last seat and stands for no winner yet. With three dashers the one seat
    // left, seat 4, wins at once with the opening minimum of 4 in suit 0.
    EXPECT_EQ(end.getInt("BW"), c.auctionOver ? c.turn : 5);
    // Dashing fixes the seat's call at 0 already here, before the auction.
    for (int s : c.dashers) EXPECT_EQ(h.table.seat(s).finalCall, 0);
}

INSTANTIATE_TEST_SUITE_P(TableRules, TableDash,
                         ::testing::Values(DashCase{"NoDash", {}, false, 1, false},
                                           DashCase{"FirstBidderDashed", {1}, false, 2, false},
                                           DashCase{"ThreeDash", {1, 2, 3}, false, 4, true},
                                           DashCase{"FourDash", {1, 2, 3, 4}, true, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TableRules, TheMinimumIsTheLowestBidStillAllowedAndThirteenSansEndsTheAuction) {
    Harness h;
    h.startFour();
    answerDash(h, {});
    // The minimum moves to the next suit up: after 5 in suit 2 it is 5 in suit 3.
    h.send(1, "Bid", bid(5, 2));
    Params p = h.last(4, "Bid").params;
    EXPECT_EQ(p.getInt("1B"), 5);
    EXPECT_EQ(p.getInt("1S"), 2);
    EXPECT_EQ(p.getInt("MC"), 5);
    EXPECT_EQ(p.getInt("MS"), 3);
    EXPECT_EQ(p.getInt("trn"), 2);
    EXPECT_EQ(p.getBool("FB"), false);
    // Suit 4 is the highest, so the minimum wraps to the next number of tricks in suit 0.
    h.send(2, "Bid", bid(5, 4));
    p = h.last(4, "Bid").params;
    EXPECT_EQ(p.getInt("MC"), 6);
    EXPECT_EQ(p.getInt("MS"), 0);
    // Nothing can beat this bid, so the auction ends with no passes needed and seat 4 never gets a
    // turn. The minimum has nowhere to go and stays at the bid itself.
    h.send(3, "Bid", bid(13, 4));
    p = h.last(1, "Bid").params;
    EXPECT_EQ(p.getBool("FB"), true);
    EXPECT_EQ(p.getInt("BW"), 3);
    EXPECT_EQ(p.getInt("trn"), 3);
    EXPECT_EQ(p.getInt("MC"), 13);
    EXPECT_EQ(p.getInt("MS"), 4);
    EXPECT_EQ(h.table.phase(), Phase::FinalBid);
}

TEST(TableRules, ThreePassesWithoutABidGiveTheFourthSeatTheOpeningBid) {
    Harness h;
    h.startFour();
    answerDash(h, {});
    // Seat 4 sends nothing: as the only seat that has not passed, it becomes the bid winner at 4
    // in suit 0.
    for (int n = 1; n <= 3; ++n) h.send(n, "Bid", pass());
    const Params p = h.last(2, "Bid").params;
    EXPECT_EQ(p.getBool("IsBid"), false);
    EXPECT_EQ(p.getText("3C"), "pass");
    EXPECT_EQ(p.getBool("FB"), true);
    EXPECT_EQ(p.getInt("BW"), 4);
    EXPECT_EQ(p.getInt("trn"), 4);
    EXPECT_EQ(p.getInt("MC"), 4);
    EXPECT_EQ(p.getInt("MS"), 0);
}

TEST(TableRules, WithSeatsAndADashLeaveNobodyToCall) {
    Harness h;
    h.startFour();
    // Seat 4 dashed and is left out of the auction, so after seat 3 the turn goes back to seat 1.
    answerDash(h, {4});
    h.send(1, "Bid", bid(4, 0));
    h.send(2, "Bid", bid(5, 0));
    h.send(3, "Bid", bid(6, 0));
    h.send(1, "Bid", pass());
    h.send(2, "Bid", pass());
    ASSERT_EQ(h.table.bidWinner(), 3);
    // The final suit is the one seats 1 and 2 had bid in, so their own bids of 4 and 5 become
    // their calls. Seat 4 has its 0 from the dash, which leaves no call to wait for: this reply
    // already says PLAYING, with the bid winner to lead.
    h.send(3, "Call", finalBid(6, 0));
    const Params p = h.last(1, "Call").params;
    EXPECT_EQ(p.getBool("IsBW"), true);
    EXPECT_EQ(p.getText("stat"), "PLAYING");
    EXPECT_EQ(p.getInt("trn"), 3);
    EXPECT_EQ(p.getInt("1FC"), 4);
    EXPECT_EQ(p.getInt("2FC"), 5);
    EXPECT_EQ(p.getInt("3FC"), 6);
    EXPECT_EQ(p.getInt("4FC"), 0);
    EXPECT_EQ(p.getInt("FC"), 6);
    EXPECT_EQ(p.getInt("FS"), 0);
    const Params record = h.table.tableRecord(1);
    EXPECT_EQ(record.getInt("1W3"), 0);
    EXPECT_EQ(record.getInt("2W3"), 0);
    EXPECT_EQ(record.getInt("4W3"), 5);
    EXPECT_EQ(h.table.phase(), Phase::Tricks);
}

TEST(TableRules, CallsGoRoundFromTheBidWinnerAndTheLastCallEndsThem) {
    Harness h;
    h.startFour();
    answerDash(h, {});
    h.send(1, "Bid", bid(5, 2));
    for (int n = 2; n <= 4; ++n) h.send(n, "Bid", pass());
    h.send(1, "Call", finalBid(5, 2));
    Params p = h.last(2, "Call").params;
    EXPECT_EQ(p.getText("stat"), "call");
    EXPECT_EQ(p.getInt("trn"), 2);
    // Calls run 2, 3, 4 after bid winner 1, so seat 4 is last.
    EXPECT_EQ(p.getInt("LC"), 4);
    // -1 marks a seat that has not called, since 0 is a real call.
    EXPECT_EQ(p.getInt("2FC"), -1);
    h.send(2, "Call", call(3));
    p = h.last(2, "Call").params;
    EXPECT_EQ(p.getBool("IsLC"), false);
    EXPECT_EQ(p.getInt("trn"), 3);
    EXPECT_EQ(p.getInt("2FC"), 3);
    h.send(3, "Call", call(2));
    // 5 + 3 + 2 + 0 is 10 and not 13, so the last call is allowed; the turn then returns to the
    // bid winner, who leads.
    h.send(4, "Call", call(0));
    p = h.last(2, "Call").params;
    EXPECT_EQ(p.getBool("IsLC"), true);
    EXPECT_EQ(p.getInt("trn"), 1);
    EXPECT_EQ(p.getInt("4FC"), 0);
    EXPECT_EQ(h.table.phase(), Phase::Tricks);
}

TEST(TableRules, EachTrickIsLedByItsWinnerAndTheLastOneScoresAndDeals) {
    Harness h;
    h.startFour();
    // Play one round by hand, every member moving as soon as it may.
    int guard = 0;
    while (h.table.rowsScored() == 0 && guard++ < 400) {
        bool moved = false;
        // moveHuman must stand on the left of ||: the other way round, the first move in a pass
        // would short-circuit the calls for the remaining members.
        for (int n = 1; n <= 4; ++n) moved = h.moveHuman(n) || moved;
        ASSERT_TRUE(moved) << "nobody could move in phase " << static_cast<int>(h.table.phase());
    }
    const auto cards = h.to(1, "Card");
    ASSERT_EQ(cards.size(), 52u);
    // The bid winner leads the first trick; after that TW of each fourth card names the next
    // leader.
    int leader = h.table.score().rows()[0].bidWinner;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Params& p = cards[i].params;
        // TC is the card's place in its trick, 1 to 4.
        EXPECT_EQ(p.getInt("TC"), static_cast<int>(i % 4) + 1);
        if (i % 4 == 0) {
            EXPECT_EQ(p.getInt("Pl"), leader) << "trick " << i / 4 << " not led by the last winner";
        }
        if (i % 4 == 3) {
            ASSERT_EQ(p.getBool("TF"), true);
            leader = *p.getInt("TW");
        }
    }
    // The last card's reply does everything at once: it closes the trick and the round, carries
    // the scores and brings the hand for round 2.
    const Params& end = cards.back().params;
    const auto& row = h.table.score().rows()[0];
    EXPECT_EQ(end.getBool("RF"), true);
    EXPECT_EQ(end.getBool("BE"), false);
    EXPECT_EQ(end.getInt("round"), 2);
    // These lists hold one entry per scored round, each followed by a comma, so a value of 2 after
    // one round reads "2,".
    EXPECT_EQ(end.getText("OUarr"), std::to_string(row.overUnder) + ",");
    EXPECT_EQ(end.getText("BIDarr"), std::to_string(row.bidWinner) + ",");
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(end.getInt(std::to_string(s) + "scr"), h.table.score().total(s));
        // After a single round the list's only entry equals the running total.
        EXPECT_EQ(end.getText(std::to_string(s) + "Sarr"), std::to_string(h.table.score().total(s)) + ",");
    }
    EXPECT_EQ(end.getText("krt1"), velmora::core::handText(h.table.seat(1).hand));
    EXPECT_EQ(h.table.seat(1).hand.size(), 13u);
    EXPECT_EQ(h.table.round(), 2);
    EXPECT_EQ(h.table.phase(), Phase::Dash);
}

TEST(TableRules, RestartFromEverySeatDealsTheSameRoundAgainKeepingTotals) {
    Harness h;
    h.startFour();
    h.send(1, "rst");
    h.send(2, "rst");
    h.send(3, "rst");
    // Three requests of four change nothing yet; the round is dealt again on the last one.
    EXPECT_TRUE(h.to(1, "ResetGame").empty());
    const auto before = h.table.seat(3).hand;
    h.send(4, "rst");
    const Reply reset = h.last(3, "ResetGame");
    EXPECT_EQ(reset.params.getInt("round"), 1);
    EXPECT_NE(h.table.seat(3).hand, before);
    EXPECT_EQ(h.table.phase(), Phase::Dash);
    EXPECT_EQ(h.table.round(), 1);
}

TEST(TableRules, GamesLastEighteenTwentyTwoOrTwentySixRoundsByTheLeadersMargin) {
    // Plays whole games with successive seeds until all three lengths have turned up, at most 400
    // of them. If one length never came, the final comparison would fail.
    std::set<int> lengths;
    for (std::uint64_t seed = 1; seed <= 400 && lengths.size() < 3; ++seed) {
        Harness h(seed, server::table::Pacing::Off);
        h.startWithComputers();
        // Member 1 is the only human, so once it leaves the computers play the game out alone.
        h.leave(1);
        h.runUntil(1e9);
        ASSERT_TRUE(h.table.ended()) << "seed " << seed;
        const auto& rows = h.table.score().rows();
        const int played = static_cast<int>(rows.size());
        ASSERT_EQ(played, h.table.round());
        // Row r - 1 holds the totals after round r. Each round before the last must say to go on,
        // so a game that ran past its proper end fails here.
        for (int r = 1; r < played; ++r)
            EXPECT_EQ(offline::afterRound(r, rows[static_cast<std::size_t>(r - 1)].totals),
                      offline::AfterRound::NextRound);
        EXPECT_EQ(offline::afterRound(played, rows.back().totals), offline::AfterRound::GameEnds);
        lengths.insert(played);
    }
    EXPECT_EQ(lengths, (std::set<int>{18, 22, 26}));
}

// The bid winner's badge, drawn from the shared state, and the bid winner's final-bid request.

#include <gtest/gtest.h>

#include "BadgeFixture.h"
#include "badges/SeatBadge.h"
#include "platform/core/Trace.h"

namespace {

using badges_test::BadgeBench;
using platform::gsv::ExtensionRequest;
using Looks = std::vector<std::string>;

constexpr const char* kHidden = "hidden";

// Unlike a bid's badge, the winner's badge shows the suit's word too. The number comes from
// final_call and the suit from final_suit, not from the winner's stored bid.
TEST(BidWinnerBadgeTest, TheWinnersPanelShowsTheFinalBidWithTheTrumpsMarkAndWord) {
    struct Case {
        int mine, winner, finalCall, trump;
        int panel;
        const char* look;
    };
    // Panels are counted from the viewer: chair 5 watches chair 1, so winner 1 sits at (0 - 1 + 4)
    // % 4 = 3.
    const Case cases[] = {
        {2, 3, 9, 4, 0, "mark=sans #9 word=sans"},           {0, 1, 4, 0, 0, "mark=clubs #4 word=clubs"},
        {0, 4, 13, 1, 3, "mark=diamonds #13 word=diamonds"}, {1, 2, 7, 2, 0, "mark=hearts #7 word=hearts"},
        {5, 1, 8, 3, 3, "mark=spades #8 word=spades"},       {3, 1, 10, 2, 1, "mark=hearts #10 word=hearts"},
        {7, 4, 6, 0, 0, "mark=clubs #6 word=clubs"},
    };
    for (const auto& c : cases) {
        BadgeBench t;
        t.gsv.myChair = c.mine;
        t.gsv.BidWinner = c.winner;
        t.gsv.final_call = c.finalCall;
        t.gsv.final_suit = c.trump;
        // The winner's panel showed a call badge before: mark and word hidden.
        t.gsv.finalCallOf(c.winner) = c.finalCall;
        // Drawing the call first hides mark and word, so the winner's badge has to show them again
        // itself rather than rely on their being visible.
        t.badges._CALL.update_call_icon(c.winner);
        t.badges._BID.update_bid_winner_icon();
        Looks expected(4, kHidden);
        expected[static_cast<std::size_t>(c.panel)] = c.look;
        EXPECT_EQ(t.panels.looks(), expected) << "chair " << c.mine << ", winner " << c.winner;
    }
}

// Winners run from 1 to 4 and viewing chairs from 0 to 7. The pairs step just outside: winners 5
// and 0 with a good chair, then chairs -1 and 8 with a good winner.
TEST(BidWinnerBadgeTest, NoWinnerOrNoSeatDrawsNothing) {
    for (const auto& [mine, winner] : {std::pair{0, 5}, std::pair{0, 0}, std::pair{-1, 2}, std::pair{8, 2}}) {
        BadgeBench t;
        t.gsv.myChair = mine;
        t.gsv.BidWinner = winner;
        t.gsv.final_call = 8;
        t.gsv.final_suit = 2;
        t.badges._BID.update_bid_winner_icon();
        EXPECT_EQ(t.panels.looks(), (Looks(4, kHidden))) << "chair " << mine << ", winner " << winner;
    }
}

// Suit 5 has no frame of its own. The number still changes from 6 to 9 and the word becomes
// visible, but both suit parts keep the Diamonds frame set by the earlier bid.
TEST(BidWinnerBadgeTest, ATrumpWithoutAMarkKeepsTheEarlierMarkAndWord) {
    BadgeBench t;
    t.bid(2, 6, 1);
    t.badges._BID.update_bidP2_icons();
    t.gsv.BidWinner = 2;
    t.gsv.final_call = 9;
    t.gsv.final_suit = 5;
    t.badges._BID.update_bid_winner_icon();
    EXPECT_EQ(t.panels.look(1), "mark=diamonds #9 word=diamonds");
}

// The request switches current_state at once, while the copy in _UserData and the badges wait for
// the reply. Code that reads the two in between will see different phases.
TEST(FinalBidTest, TheWinnersFinalBidSetsThePhaseAndSendsTheWinnersCall) {
    BadgeBench t;
    t.gsv.myChair = 2;
    t.badges._BID.set_final_bid(10, 3);
    EXPECT_EQ(t.gsv.current_state, "call");
    EXPECT_EQ(t.gsv._UserData->CurrentState, "bid") << "the mirror waits for the server's reply";
    const auto sent = t.client.sent<ExtensionRequest>();
    // An ASSERT is needed here because the lines below index sent[0], which must not be touched
    // when nothing went out.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, "Call");
    EXPECT_EQ(sent[0].roomId, 42);
    // The key order is part of the check. "Pl" is the player number, chair + 1, so chair 2 sends
    // 3.
    EXPECT_EQ(sent[0].params.keys(), (std::vector<std::string>{"IsBW", "FC", "FS", "Pl"}));
    EXPECT_EQ(sent[0].params.getBool("IsBW"), true);
    EXPECT_EQ(sent[0].params.getInt("FC"), 10);
    EXPECT_EQ(sent[0].params.getInt("FS"), 3);
    EXPECT_EQ(sent[0].params.getInt("Pl"), 3);
    EXPECT_EQ(t.panels.looks(), (Looks(4, kHidden))) << "nothing is drawn before the reply";
}

TEST(FinalBidTest, AFinalBidThatCannotGoOutIsTraced) {
    struct Case {
        const char* name;
        int mine;
        bool connected;
        const char* trace;
    };
    // A watcher's chair is enough to see the table but not to bid: chair 5 maps to a seat when
    // drawing, yet is refused here, just as -1 is.
    const Case cases[] = {
        {"no connection", 0, false, "no game-server connection"},
        {"leaving the table", -1, true, "the local chair -1 is no seat"},
        {"watching", 5, true, "the local chair 5 is no seat"},
    };
    for (const auto& c : cases) {
        BadgeBench t;
        t.gsv.myChair = c.mine;
        // The recording client itself stays alive, so the check that nothing was sent can still
        // ask it.
        if (!c.connected) t.clientInUse = nullptr;
        platform::TraceCapture traces;
        t.badges._BID.set_final_bid(8, 1);
        EXPECT_TRUE(t.client.sent<ExtensionRequest>().empty()) << c.name;
        EXPECT_TRUE(traces.contains(c.trace)) << c.name;
    }
}

// The bench comes with a room already joined, so this test puts the parts together by hand and
// leaves the client without one.
TEST(FinalBidTest, WithoutATableRoomNothingIsSent) {
    support::Harness harness;
    badges_test::NoTableApp app;
    connection::Start_gsv gsv(harness.tweens(), app, 1);
    platform::gsv::RecordingClient client(harness.loop());
    platform::Library library;
    badges_test::PanelsDouble panels(library);
    badges::BID bid(gsv, panels, [&] { return &client; });
    platform::TraceCapture traces;
    bid.set_final_bid(9, 2);
    // Requests of every kind are counted here, not just extension requests.
    EXPECT_TRUE(client.requests().empty());
    EXPECT_TRUE(traces.contains("no table room is joined"));
}

}  // namespace

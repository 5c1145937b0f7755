// The final-call badges and the "Call" exchange: every reply stores the four calls, redraws the call badges, the
// bid winner's badge over the winner's own and the Dash seats' zero badges, then opens the next caller's panel or
// starts trick play.

#include <gtest/gtest.h>

#include <functional>

#include "BadgeFixture.h"
#include "badges/AuctionReplies.h"
#include "platform/core/Trace.h"

namespace {

using badges_test::BadgeBench;
using badges_test::callerReply;
using badges_test::finalBidReply;
using platform::gsv::GsvObject;
using Looks = std::vector<std::string>;
using Calls = std::vector<std::string>;

constexpr const char* kHidden = "hidden";
// The trick counts are reset to zero for all four players on every accepted "Call" reply, so this
// entry leads each expected list of actions.
constexpr const char* kTricks = "UpdateTricksText 0000";

std::vector<int> finalCalls(connection::Start_gsv& gsv) {
    return {gsv.player1_final_call, gsv.player2_final_call, gsv.player3_final_call, gsv.player4_final_call};
}

// An auction won by player 2 with 8 Hearts; player 4's last bid named Hearts too, player 3 passed after a Clubs
// bid, player 1 made the Dash call.
void auctionWonByPlayer2(BadgeBench& t) {
    // The deal is set up first because it resets the per-round state, and the entries below would
    // be lost after it. Nothing here draws, so the panels stay hidden and a badge keeps its first
    // frames, clubs and 1, until something is drawn. The final bid is left to each test.
    t.newRound("call");
    t.gsv._UserData->DashArray[0] = "true";
    t.gsv.player1Call = "pass";
    t.bid(2, 8, 2);
    t.bid(3, 5, 0);
    t.gsv.player3Call = "pass";
    t.bid(4, 6, 2);
    t.gsv.player4Call = "pass";
    t.gsv.BidWinner = 2;
}

// A call badge hides the suit parts but leaves their frames alone, which is why the Spades of the
// earlier winner's badge still appear in brackets.
TEST(CallBadgeTest, ACallShowsItsNumberAlone) {
    struct Case {
        int call;
        const char* look;
    };
    // A call of 0 is a real call and has its own zero frame. -1 means no call yet: the number is
    // hidden as well and keeps the 9 from the winner's badge.
    const Case cases[] = {
        {0, "#zero (mark=spades word=spades)"}, {13, "#13 (mark=spades word=spades)"},
        {1, "#1 (mark=spades word=spades)"},    {7, "#7 (mark=spades word=spades)"},
        {-1, "(mark=spades #9 word=spades)"},
    };
    for (const auto& c : cases) {
        BadgeBench t;
        t.gsv.myChair = 1;
        t.gsv.BidWinner = 4;
        t.gsv.final_call = 9;
        t.gsv.final_suit = 3;
        // From chair 1, player 4 is on panel (3 - 1) % 4 = 2.
        t.badges._BID.update_bid_winner_icon();  // panel 2 shows the winner's badge
        t.gsv.player4_final_call = c.call;
        t.badges._CALL.update_player4_call_icon();
        EXPECT_EQ(t.panels.look(2), c.look) << "call " << c.call;
    }
}

// With is worked out at each draw by comparing a player's stored bid suit with final_suit. It does
// not depend on the number called, nor on the player having passed later.
TEST(CallBadgeTest, ASeatThatIsWithTheBidWinnerWearsTheRing) {
    BadgeBench t;
    auctionWonByPlayer2(t);
    t.gsv.final_suit = 2;
    t.gsv.final_call = 9;
    t.gsv.player4_final_call = 6;
    t.gsv.player3_final_call = 2;
    t.badges._CALL.update_player3_call_icon();
    t.badges._CALL.update_player4_call_icon();
    // Player 2's own bid was Hearts, the trump, so the suit comparison alone would give it a ring.
    // Its final call is still -1, which hides the number too.
    t.badges._CALL.update_player2_call_icon();
    EXPECT_EQ(t.panels.look(3), "#6 ring (mark=clubs word=clubs)") << "player 4's last bid named the trump";
    EXPECT_EQ(t.panels.look(2), "#2 (mark=clubs word=clubs)") << "player 3 bid another suit";
    EXPECT_EQ(t.panels.look(1), "(mark=clubs #1 word=clubs)") << "the winner itself is never With";
    // With Clubs as trump the ring moves from player 4 to player 3, whose bid was 5 Clubs. Both
    // badges must be redrawn for this, as changing the suit does not update the panels.
    t.gsv.final_suit = 0;
    t.badges._CALL.update_player3_call_icon();
    t.badges._CALL.update_player4_call_icon();
    EXPECT_EQ(t.panels.look(2), "#2 ring (mark=clubs word=clubs)");
    EXPECT_EQ(t.panels.look(3), "#6 (mark=clubs word=clubs)");
}

// Offline there is no "Call" reply to redraw the table, so drawing one call also brings the
// winner's badge up to date. Here player 4's update fills panel 1 as well as panel 3.
TEST(CallBadgeTest, OfflineEveryCallBadgeIsFollowedByTheWinnersBadge) {
    BadgeBench t;
    t.gsv.IsOffline = true;
    auctionWonByPlayer2(t);
    t.gsv.final_call = 9;
    t.gsv.final_suit = 2;
    t.gsv.player4_final_call = 6;
    t.badges._CALL.update_player4_call_icon();
    EXPECT_EQ(t.panels.looks(),
              (Looks{kHidden, "mark=hearts #9 word=hearts", kHidden, "#6 ring (mark=clubs word=clubs)"}));
}

// Online the reply handler draws the winner's badge itself, after all the calls, so a single call
// update leaves panel 1 hidden even though a final bid is stored.
TEST(CallBadgeTest, OnlineACallBadgeDrawsNothingElse) {
    BadgeBench t;
    auctionWonByPlayer2(t);
    t.gsv.final_call = 9;
    t.gsv.final_suit = 2;
    t.gsv.player3_final_call = 1;
    t.badges._CALL.update_player3_call_icon();
    EXPECT_EQ(t.panels.looks(), (Looks{kHidden, kHidden, "#1 (mark=clubs word=clubs)", kHidden}));
}

// Chair -1 has no view of the table, so no panel can be worked out for any player and the draw is
// dropped, offline too.
TEST(CallBadgeTest, AViewerWithoutASeatGetsNoCallBadge) {
    BadgeBench t;
    t.gsv.IsOffline = true;
    t.gsv.myChair = -1;
    t.gsv.player1_final_call = 5;
    t.badges._CALL.update_player1_call_icon();
    EXPECT_EQ(t.panels.looks(), (Looks(4, kHidden)));
    // Chair 6 watches chair 2, which puts player 1 at (0 - 2 + 4) % 4 = 2.
    t.gsv.myChair = 6;
    t.badges._CALL.update_player1_call_icon();
    EXPECT_EQ(t.panels.look(2), "#5 (mark=clubs word=clubs)") << "a watcher of chair 2 sees player 1 opposite";
}

// The final bid may be higher than the auction bid: player 2 won with 8 and now plays 9. The bid
// winner, final bid, last caller and turn all come from the reply, and both copies of the phase
// are set.
TEST(CallReplyTest, TheReplyToTheFinalBidStoresItAndOpensTheFirstCallersPanel) {
    struct Case {
        int mine;
        Calls actions;
    };
    // The turn is player 3, which is chair 2. Chair 6 has the same view but must not be offered
    // the call, so the turn is compared with the real chair and not with the seat being watched.
    const Case cases[] = {
        {2, {kTricks, "play_call"}},  // player 3 calls first
        {0, {kTricks}},
        {6, {kTricks}},  // a watcher of chair 2 is never asked
    };
    for (const auto& c : cases) {
        BadgeBench t;
        auctionWonByPlayer2(t);
        t.gsv.myChair = c.mine;
        // After the four calls the arguments are the turn 3, the winner 2, the final bid of 9 in
        // suit 2, and the last caller 3. A call of -1 marks a player still to call.
        t.badges._CALL.UpdateCallData(finalBidReply({-1, 9, -1, 6}, 3, 2, 9, 2, 3));
        EXPECT_EQ(t.gsv.current_state, "call");
        EXPECT_EQ(t.gsv._UserData->CurrentState, "call");
        EXPECT_EQ(t.gsv.BidWinner, 2);
        EXPECT_EQ(t.gsv.final_call, 9);
        EXPECT_EQ(t.gsv.final_suit, 2);
        EXPECT_EQ(t.gsv.last_caller, 3);
        EXPECT_EQ(t.gsv.who_is_turn, 3);
        EXPECT_EQ(finalCalls(t.gsv), (std::vector<int>{0, 9, -1, 6})) << "the Dash seat's call is 0";
        EXPECT_EQ(t.actions.calls, c.actions) << "chair " << c.mine;
    }
}

// The drawing order matters. Player 2 also has a call of 9, whose badge would hide mark and word,
// so the winner's badge has to come after the calls. The Dash seat's zero badge follows for the
// same reason, as it needs its word back.
TEST(CallReplyTest, TheWinnersPanelEndsWithTheWinnersBadgeAndTheDashSeatWithItsZero) {
    BadgeBench t;
    auctionWonByPlayer2(t);
    // Player 3 has not called yet, so its badge shows no part at all, while player 4's call of 6
    // already carries the ring for its Hearts bid.
    t.badges._CALL.UpdateCallData(finalBidReply({-1, 9, -1, 6}, 3, 2, 9, 2, 3));
    EXPECT_EQ(t.panels.looks(), (Looks{"#zero word=call (mark=nocall)", "mark=hearts #9 word=hearts",
                                       "(mark=clubs #1 word=clubs)", "#6 ring (mark=clubs word=clubs)"}));
    // The next reply, after player 3's call, redraws all four again in the same order.
    t.badges._CALL.UpdateCallData(callerReply({7, 9, 2, 6}, 4, false));
    // Player 3's -1 has become 2. Its bid was Clubs, so the number appears without a ring, and the
    // other three panels come out as before.
    EXPECT_EQ(t.panels.looks(), (Looks{"#zero word=call (mark=nocall)", "mark=hearts #9 word=hearts",
                                       "#2 (mark=clubs word=clubs)", "#6 ring (mark=clubs word=clubs)"}));
    EXPECT_EQ(t.gsv.player1_final_call, 0) << "a Dash seat keeps 0 whatever its key says";
}

// When "IsLC" is false the reply passes the turn on within the call phase. When it is true the
// phase becomes PLAYING, the round is started for every viewer, and the cards are activated just
// for the player who leads.
TEST(CallReplyTest, ACallerReplyMovesTheTurnOrStartsPlay) {
    struct Case {
        const char* name;
        int mine;
        bool lastCall;
        int trn;
        const char* phase;
        Calls actions;
    };
    // The round receives the viewer's own chair, the trump and that player's call: chair 2 is
    // player 3 with 2 tricks, chair 1 is player 2 with 9. In the last row the turn is on the very
    // player being watched, yet the watcher's cards are not activated.
    const Case cases[] = {
        {"next caller is me", 3, false, 4, "call", {kTricks, "play_call"}},
        {"next caller is another", 0, false, 4, "call", {kTricks}},
        {"last call, I lead",
         2,
         true,
         3,
         "PLAYING",
         {kTricks, "OrvantaRound index 2 trump 2 tricks 2 limit 10", "activateCards"}},
        {"last call, another leads",
         1,
         true,
         3,
         "PLAYING",
         {kTricks, "OrvantaRound index 1 trump 2 tricks 9 limit 10"}},
        {"last call, watching", 4, true, 1, "PLAYING", {kTricks, "OrvantaRound index 4 trump 2 tricks 0 limit 10"}},
    };
    for (const auto& c : cases) {
        BadgeBench t;
        auctionWonByPlayer2(t);
        // A caller's reply is built without a final bid, so the trump handed to the round is the
        // one already in the state.
        t.gsv.final_call = 9;
        t.gsv.final_suit = 2;
        t.gsv.myChair = c.mine;
        t.badges._CALL.UpdateCallData(callerReply({-1, 9, 2, 6}, c.trn, c.lastCall));
        EXPECT_EQ(t.gsv.who_is_turn, c.trn) << c.name;
        EXPECT_EQ(t.gsv.current_state, c.phase) << c.name;
        EXPECT_EQ(t.gsv._UserData->CurrentState, c.phase) << c.name;
        EXPECT_EQ(t.actions.calls, c.actions) << c.name;
    }
}

// If every other player's call is already known, the reply to the final bid names the phase
// PLAYING in "stat". The handler then starts the round straight away, as it does after a last
// call, and asks no one to call.
TEST(CallReplyTest, AFinalBidThatLeavesNoOneToCallStartsPlayAtOnce) {
    BadgeBench t;
    auctionWonByPlayer2(t);
    t.gsv.myChair = 1;
    // A last caller of 0 is accepted here, so 0 stands for nobody. The turn is player 2, which is
    // chair 1, so this viewer leads and gets the cards activated.
    t.badges._CALL.UpdateCallData(finalBidReply({-1, 9, 5, 6}, 2, 2, 9, 2, 0, "PLAYING"));
    EXPECT_EQ(t.gsv.current_state, "PLAYING");
    EXPECT_EQ(t.actions.calls, (Calls{kTricks, "OrvantaRound index 1 trump 2 tricks 9 limit 10", "activateCards"}));
    // From chair 1 the panels run player 2, 3, 4, 1. Player 3's 5 has no ring because its bid was
    // Clubs.
    EXPECT_EQ(t.panels.looks(), (Looks{"mark=hearts #9 word=hearts", "#5 (mark=clubs word=clubs)",
                                       "#6 ring (mark=clubs word=clubs)", "#zero word=call (mark=nocall)"}));
}

// As with bids, the whole record is read before anything is stored, drawn or started. A bad value
// in the last key must not leave the calls from earlier keys behind.
TEST(CallReplyTest, ABadRecordChangesNothingAndIsTraced) {
    using Edit = std::function<void(GsvObject&)>;
    struct Case {
        const char* name;
        bool finalBid;
        Edit edit;
        const char* trace;
    };
    // The ranges differ by key: the final bid "FC" runs from 4 to 13, but a player's own call,
    // such as "3FC", from -1 to 13, since -1 means not called yet. "FS" stops at 4, so the no-suit
    // value 5 cannot become the trump.
    const Case cases[] = {
        {"FS 5", true, [](GsvObject& r) { r.putInt("FS", 5); }, "\"FS\" is 5, outside 0 to 4"},
        {"FS -1", true, [](GsvObject& r) { r.putInt("FS", -1); }, "\"FS\" is -1"},
        {"FS as text", true, [](GsvObject& r) { r.putText("FS", "2"); }, "\"FS\" holds text"},
        {"FC 14", true, [](GsvObject& r) { r.putInt("FC", 14); }, "\"FC\" is 14, outside 4 to 13"},
        {"no FC", true, [](GsvObject& r) { r.remove("FC"); }, "\"FC\" is missing"},
        {"BW 0", true, [](GsvObject& r) { r.putInt("BW", 0); }, "\"BW\" is 0"},
        {"BW 5", true, [](GsvObject& r) { r.putInt("BW", 5); }, "\"BW\" is 5"},
        {"LC 7", true, [](GsvObject& r) { r.putInt("LC", 7); }, "\"LC\" is 7"},
        {"stat as int", true, [](GsvObject& r) { r.putInt("stat", 1); }, "\"stat\" holds int, not a text"},
        {"no stat", true, [](GsvObject& r) { r.remove("stat"); }, "\"stat\" is missing"},
        {"3FC 14", false, [](GsvObject& r) { r.putInt("3FC", 14); }, "\"3FC\" is 14, outside -1 to 13"},
        {"1FC -2", false, [](GsvObject& r) { r.putInt("1FC", -2); }, "\"1FC\" is -2"},
        {"no 4FC", false, [](GsvObject& r) { r.remove("4FC"); }, "\"4FC\" is missing"},
        {"2FC as bool", true, [](GsvObject& r) { r.putBool("2FC", true); }, "\"2FC\" holds bool"},
        {"trn 5", false, [](GsvObject& r) { r.putInt("trn", 5); }, "\"trn\" is 5, outside 1 to 4"},
        {"no trn", true, [](GsvObject& r) { r.remove("trn"); }, "\"trn\" is missing"},
        {"no IsBW", false, [](GsvObject& r) { r.remove("IsBW"); }, "\"IsBW\" is missing"},
        {"IsBW as text", false, [](GsvObject& r) { r.putText("IsBW", "true"); }, "\"IsBW\" holds text"},
        {"no IsLC", false, [](GsvObject& r) { r.remove("IsLC"); }, "\"IsLC\" is missing"},
        {"IsLC as int", false, [](GsvObject& r) { r.putInt("IsLC", 0); }, "\"IsLC\" holds int"},
    };
    for (const auto& c : cases) {
        BadgeBench t;
        auctionWonByPlayer2(t);
        // The stored final bid of 8 Diamonds differs from the 9 Hearts in the spoiled reply, so
        // any value taken over from it would show.
        t.gsv.final_call = 8;
        t.gsv.final_suit = 1;
        t.badges._BID.update_bid_winner_icon();
        const Looks shown = t.panels.looks();
        // The caller's reply is built as a last call, so one that slipped through would start play
        // and be caught by the phase and action checks below.
        GsvObject reply =
            c.finalBid ? finalBidReply({-1, 9, -1, 6}, 3, 2, 9, 2, 3) : callerReply({-1, 9, 2, 6}, 4, true);
        c.edit(reply);
        platform::TraceCapture traces;
        t.badges._CALL.UpdateCallData(reply);
        // Even the Dash seat stays at -1: its call becomes 0 when a sound reply is applied, not
        // when the Dash call is made.
        EXPECT_EQ(finalCalls(t.gsv), (std::vector<int>{-1, -1, -1, -1})) << c.name;
        EXPECT_EQ(t.gsv.BidWinner, 2) << c.name;
        EXPECT_EQ(t.gsv.final_call, 8) << c.name;
        EXPECT_EQ(t.gsv.final_suit, 1) << c.name;
        EXPECT_EQ(t.gsv.current_state, "call") << c.name;
        // The turn starts at 1, while the sound replies would have moved it to 3 or 4.
        EXPECT_EQ(t.gsv.who_is_turn, 1) << c.name;
        EXPECT_EQ(t.panels.looks(), shown) << c.name;
        EXPECT_TRUE(t.actions.calls.empty()) << c.name;
        EXPECT_TRUE(traces.contains(c.trace)) << c.name << ": " << (traces.lines().empty() ? "" : traces.lines()[0]);
        EXPECT_FALSE(badges::CallReply::read(reply)) << c.name;
    }
}

}  // namespace

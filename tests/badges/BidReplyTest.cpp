// The server's "Bid" replies: a bid or a pass of the player "Pl" is stored and drawn; a record that is not a sound
// "Bid" reply changes nothing and is traced.

#include <gtest/gtest.h>

#include <functional>

#include "BadgeFixture.h"
#include "badges/AuctionReplies.h"
#include "platform/core/Trace.h"

namespace {

using badges_test::BadgeBench;
using badges_test::bidReply;
using badges_test::passReply;
using platform::gsv::GsvObject;
using Looks = std::vector<std::string>;

constexpr const char* kHidden = "hidden";

// What the state holds of every player's auction entry: bid, suit and call text.
std::string auction(connection::Start_gsv& gsv) {
    // Each player adds "bid/suit/call " with a trailing space, players 1 to 4 in order. An
    // untouched player reads "-1/5/call ", so -1 stands for no bid and 5 for no suit, while player
    // 2 with 6 Diamonds reads "6/1/call ".
    std::string out;
    for (int player = 1; player <= 4; ++player)
        out += std::to_string(gsv.bidOf(player)) + "/" + std::to_string(gsv.suitOf(player)) + "/" + gsv.callOf(player) +
               " ";
    return out;
}

// A player's panel is counted from the viewer's chair: (player - 1 - chair + 4) % 4. With chair 1,
// player 1 gives (0 - 1 + 4) % 4 = 3, the panel on the left. Chairs 4 to 7 watch the seat of chair
// - 4, so chair 6 sees player 3 on panel 0, as that player does.
TEST(BidReplyTest, ABidIsStoredForItsPlayerAndDrawnOnItsPanelAlone) {
    struct Case {
        int mine, pl, number, suit;
        int panel;
        const char* look;
    };
    // The rows take each suit number once, 0 to 4 for clubs, diamonds, hearts, spades and sans,
    // and reach both ends of the bid range, 4 and 13. A bid keeps its word hidden, hence the
    // brackets.
    const Case cases[] = {
        {0, 3, 7, 2, 2, "mark=hearts #7 (word=hearts)"},     {0, 1, 4, 0, 0, "mark=clubs #4 (word=clubs)"},
        {1, 1, 13, 4, 3, "mark=sans #13 (word=sans)"},       {3, 4, 9, 3, 0, "mark=spades #9 (word=spades)"},
        {6, 3, 5, 1, 0, "mark=diamonds #5 (word=diamonds)"},
    };
    for (const auto& c : cases) {
        BadgeBench t;
        t.gsv.myChair = c.mine;
        t.badges._BID.update_bidicons(bidReply(c.pl, c.number, c.suit));
        EXPECT_EQ(t.gsv.bidOf(c.pl), c.number);
        EXPECT_EQ(t.gsv.suitOf(c.pl), c.suit);
        // One entry of an all-hidden list is replaced, so the comparison also fails when the bid
        // leaks onto another panel.
        Looks expected(4, kHidden);
        expected[static_cast<std::size_t>(c.panel)] = c.look;
        EXPECT_EQ(t.panels.looks(), expected) << "chair " << c.mine << ", player " << c.pl;
    }
}

// Bid keys carry the player number as a prefix, so a record can hold values for several players at
// once.
TEST(BidReplyTest, OnlyThePlayerNamedByPlIsRead) {
    BadgeBench t;
    GsvObject reply = bidReply(2, 6, 1);
    // These values would show up as 11/4 for player 1 and a 12 for player 3 if the handler looped
    // over all players instead of following "Pl".
    reply.putInt("1B", 11).putInt("1S", 4).putInt("3B", 12);
    t.badges._BID.update_bidicons(reply);
    EXPECT_EQ(auction(t.gsv), "-1/5/call 6/1/call -1/5/call -1/5/call ");
}

// The Dash seat also has "pass" as its call text, so a redraw that looked at the text alone would
// turn its zero into a pass badge.
TEST(BidReplyTest, APassRedrawsEveryPassedPlayerAndKeepsTheDashSeatsZeroBadge) {
    // Own chair 3; player 4 passed before, player 1 made the Dash call; now player 2 passes.
    BadgeBench t;
    t.gsv.myChair = 3;
    t.gsv._UserData->DashArray[0] = "true";
    t.gsv.player1Call = "pass";
    // The zero has to be on show before the passes arrive, otherwise there would be no badge for
    // them to overwrite.
    t.badges._DASH.GetDashIcons();
    t.badges._PASS.update_passicons(passReply(4));
    t.badges._PASS.update_passicons(passReply(2));
    EXPECT_EQ(t.gsv.player2Call, "pass");
    // From chair 3 the panels run player 4, 1, 2, 3. Player 3 has neither bid nor passed, so the
    // last panel stays hidden.
    EXPECT_EQ(t.panels.looks(), (Looks{"mark=nocall #pass word=pass", "mark=nocall #zero word=call",
                                       "mark=nocall #pass word=pass", kHidden}));
}

// The call text is stored as received, but the badge depends on an exact, case-sensitive match
// with "pass". "Pass" is therefore kept in the state and draws nothing.
TEST(BidReplyTest, OnlyTheTextPassMakesAPassBadge) {
    BadgeBench t;
    t.badges._PASS.update_passicons(passReply(3, "call"));
    EXPECT_EQ(t.gsv.player3Call, "call");
    t.badges._PASS.update_passicons(passReply(2, "Pass"));
    EXPECT_EQ(t.gsv.player2Call, "Pass");
    EXPECT_EQ(t.panels.looks(), (Looks(4, kHidden)));
}

// Chair 2 is player 3, so the reply concerns the viewer. It takes the same path as anyone else's
// bid and lands on panel 0.
TEST(BidReplyTest, TheLocalPlayersOwnBidIsDrawnOnlyWhenTheReplyArrives) {
    BadgeBench t;
    t.gsv.myChair = 2;
    t.badges._BID.update_bidicons(bidReply(3, 8, 0));
    EXPECT_EQ(t.panels.look(0), "mark=clubs #8 (word=clubs)");
}

// "IsBid" decides the kind. Each handler refuses the other kind before it stores anything, so a
// misrouted reply leaves all four players at their starting values.
TEST(BidReplyTest, ARepliesKindMustMatchItsHandler) {
    BadgeBench t;
    platform::TraceCapture traces;
    t.badges._BID.update_bidicons(passReply(2));
    t.badges._PASS.update_passicons(bidReply(2, 5, 1));
    EXPECT_EQ(auction(t.gsv), "-1/5/call -1/5/call -1/5/call -1/5/call ");
    EXPECT_TRUE(traces.contains("reports a pass, not a bid"));
    EXPECT_TRUE(traces.contains("reports a bid, not a pass"));
}

// A record is checked as a whole before any of it is stored. Each case spoils one otherwise sound
// reply of player 2, then compares state, badges and trace with what was there before.
TEST(BidReplyTest, ABadRecordChangesNothingAndIsTraced) {
    using Edit = std::function<void(GsvObject&)>;
    struct Case {
        const char* name;
        bool isBid;
        Edit edit;
        const char* trace;
    };
    // A wrong type counts as an error even when the value would fit: 7.0 is refused for the int
    // "2B", and 1 for the bool "IsBid". The turn keys "MC", "MS", "trn" and "FB" are checked for
    // passes as well as bids, though no badge shows them.
    const Case cases[] = {
        {"Pl 0", true, [](GsvObject& r) { r.putInt("Pl", 0); }, "\"Pl\" is 0, outside 1 to 4"},
        {"Pl 5", false, [](GsvObject& r) { r.putInt("Pl", 5); }, "\"Pl\" is 5, outside 1 to 4"},
        {"Pl -1", true, [](GsvObject& r) { r.putInt("Pl", -1); }, "\"Pl\" is -1"},
        {"Pl as text", true, [](GsvObject& r) { r.putText("Pl", "2"); }, "\"Pl\" holds text, not an int"},
        {"no Pl", false, [](GsvObject& r) { r.remove("Pl"); }, "\"Pl\" is missing"},
        {"no IsBid", true, [](GsvObject& r) { r.remove("IsBid"); }, "\"IsBid\" is missing"},
        {"IsBid as int", true, [](GsvObject& r) { r.putInt("IsBid", 1); }, "\"IsBid\" holds int, not a bool"},
        {"no bid", true, [](GsvObject& r) { r.remove("2B"); }, "\"2B\" is missing"},
        {"bid as double", true, [](GsvObject& r) { r.putDouble("2B", 7.0); }, "\"2B\" holds double"},
        {"bid 14", true, [](GsvObject& r) { r.putInt("2B", 14); }, "\"2B\" is 14, outside 4 to 13"},
        {"bid 3", true, [](GsvObject& r) { r.putInt("2B", 3); }, "\"2B\" is 3"},
        {"suit 5", true, [](GsvObject& r) { r.putInt("2S", 5); }, "\"2S\" is 5, outside 0 to 4"},
        {"suit -1", true, [](GsvObject& r) { r.putInt("2S", -1); }, "\"2S\" is -1"},
        {"no call text", false, [](GsvObject& r) { r.remove("2C"); }, "\"2C\" is missing"},
        {"call text as bool", false, [](GsvObject& r) { r.putBool("2C", true); }, "\"2C\" holds bool"},
        {"MC 14", true, [](GsvObject& r) { r.putInt("MC", 14); }, "\"MC\" is 14, outside 0 to 13"},
        {"MC -1", false, [](GsvObject& r) { r.putInt("MC", -1); }, "\"MC\" is -1"},
        {"MS 5", true, [](GsvObject& r) { r.putInt("MS", 5); }, "\"MS\" is 5, outside 0 to 4"},
        {"MS as text", false, [](GsvObject& r) { r.putText("MS", "0"); }, "\"MS\" holds text"},
        {"trn 0", true, [](GsvObject& r) { r.putInt("trn", 0); }, "\"trn\" is 0"},
        {"no FB", true, [](GsvObject& r) { r.remove("FB"); }, "\"FB\" is missing"},
        {"FB without a winner", false, [](GsvObject& r) { r.putBool("FB", true).remove("BW"); }, "\"BW\" is missing"},
        {"FB with winner 5", true, [](GsvObject& r) { r.putBool("FB", true).putInt("BW", 5); }, "\"BW\" is 5"},
    };
    for (const auto& c : cases) {
        BadgeBench t;
        // Player 2 starts with a drawn bid of 5 Clubs. The reply below names 9 Spades or a pass,
        // so a partly applied record would differ from this in the state or on the panel.
        t.bid(2, 5, 0);
        t.badges._BID.update_bidP2_icons();
        const std::string before = auction(t.gsv);
        const Looks shown = t.panels.looks();
        GsvObject reply = c.isBid ? bidReply(2, 9, 3) : passReply(2);
        c.edit(reply);
        platform::TraceCapture traces;
        if (c.isBid) {
            t.badges._BID.update_bidicons(reply);
        } else {
            t.badges._PASS.update_passicons(reply);
        }
        EXPECT_EQ(auction(t.gsv), before) << c.name;
        EXPECT_EQ(t.panels.looks(), shown) << c.name;
        EXPECT_TRUE(traces.contains(c.trace)) << c.name << ": " << (traces.lines().empty() ? "" : traces.lines()[0]);
        // The count is taken before the direct read below, so it covers the handler's own work
        // alone: reading stops at the first bad key.
        EXPECT_EQ(traces.lines().size(), 1u) << c.name << ": one trace per record";
        EXPECT_FALSE(badges::BidReply::read(reply)) << c.name;
    }
}

// The reader also returns the keys that drive the next turn, so the auction and the badges can
// work from one checked record.
TEST(BidReplyTest, TheTurnKeysAreReadWithTheBadgeKeys) {
    GsvObject reply = bidReply(1, 6, 2);
    // "MS" is not set here, so the 2 expected below is what bidReply put there for a bid of 2,
    // Hearts. "MC" may be 0, although a bid itself must be at least 4.
    reply.putInt("trn", 3).putInt("MC", 0).putBool("FB", true).putInt("BW", 4);
    const auto read = badges::BidReply::read(reply);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->trn, 3);
    EXPECT_EQ(read->MC, 0) << "a minimum below 4 is the server's to send";
    EXPECT_EQ(read->MS, 2);
    EXPECT_TRUE(read->FB);
    EXPECT_EQ(read->BW, 4);
    // A winner of 9 is out of range, yet the record is accepted because "FB" is false. With "FB"
    // true, the bad-record cases above show a winner of 5 being refused.
    reply.putBool("FB", false).putInt("BW", 9);
    EXPECT_TRUE(badges::BidReply::read(reply)) << "the winner is read only once the auction is over";
}

}  // namespace

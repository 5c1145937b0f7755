// Resuming a running game from the table-state record, on the real app and table screen: the connection object's
// own client logs in, joins a table room, and the record arrives through the table's pump.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ResumedTable.h"
#include "TableRecords.h"
#include "connection/Start_gsv.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "rounds/Rounds.h"
#include "shell/ShellApp.h"
#include "support/OffscreenTarget.h"
#include "table/Table.h"

namespace connection_test {
namespace {

namespace gsv = platform::gsv;
using platform::gsv::GsvObject;

// The local player in chair 2 (seat 3), seat `turn` to move, in `phase`.
GsvObject record(const std::string& phase, int turn) {
    // Chairs count from 0 and turns from 1, so chair 2 is seat 3 and has the move when turn is 3.
    // The last argument says whether the game has started; "no" is used further down for one that
    // has not.
    return getVars(2, phase, turn, "yes");
}

// The state between joining and the first GetVars: the four players exist, but no round does. The
// rounds are built from the record, so code that runs at this point must expect a null pointer.
TEST(GameResume, TheTableShowsOnTheJoinAndWaitsForItsRecord) {
    ResumedTable r;
    ASSERT_NE(r.table(), nullptr);
    EXPECT_FALSE(r.gsv().IsOffline);
    EXPECT_EQ(r.gsv().players.size(), 4u);
    EXPECT_EQ(r.app().rounds, nullptr);
}

TEST(GameResume, TheDashQuestionIsAskedOnlyOfWhoHasNotAnswered) {
    struct Case {
        const char* answer;
        bool asked;
    };
    // "empty" is the mark of a seat that has not answered. "false" is an answer like "true", so
    // testing for "not true" would ask the player again.
    for (const Case c : {Case{"empty", true}, Case{"false", false}, Case{"true", false}}) {
        SCOPED_TRACE(c.answer);
        ResumedTable r;
        // It is seat 1's turn while the local seat is 3, so the first case also shows that the
        // question does not wait for the local turn.
        auto params = record("dashCall", 1);
        // Keys begin with the seat number; this is seat 3's answer, the local one.
        params.putText("3D", c.answer);
        r.reply("GetVars", params);
        ASSERT_NE(r.app().rounds, nullptr);
        ASSERT_NE(r.app().rounds->dash, nullptr);
        EXPECT_EQ(r.table()->panel_dash_call_mc->visible(), c.asked);
    }
}

TEST(GameResume, TheAuctionOpensTheRightPanelOnTheLocalTurnOnly) {
    struct Case {
        const char* what;
        int turn;
        int bidWinner;
        bool shown;
        bool passOffered;  // the bid winner's final bid cannot pass
    };
    // The local seat is 3. A bid winner of 5 matches none of the seats 1 to 4, so in those rows
    // nobody has won the bid yet. The second row differs from the first in the winner alone, which
    // isolates the rule about passing.
    const Case cases[] = {
        {"own turn", 3, 5, true, true},
        {"own turn as the bid winner", 3, 3, true, false},
        {"another seat's turn", 1, 5, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResumedTable r;
        auto params = record("bid", c.turn);
        params.putInt("BW", c.bidWinner).putInt("minC", 5);
        r.reply("GetVars", params);
        ASSERT_NE(r.app().rounds->bidRound, nullptr);
        EXPECT_EQ(r.table()->panel_bid_mc->visible(), c.shown);
        // With the panel hidden there is no pass button to judge, so the row ends here.
        if (!c.shown) continue;
        platform::DisplayObject* pass = r.table()->bidPanelContent()->find("btn_pass");
        ASSERT_NE(pass, nullptr);
        EXPECT_EQ(pass->visible(), c.passOffered);
    }
}

TEST(GameResume, EachPhaseDrawsItsSeatsBadges) {
    struct Case {
        const char* phase;
        int seat;  // whose badge shows; seat 1 sits opposite the local seat 3, on panel 2
    };
    // The panel follows from the local chair, 2: seat 1 gives (1 - 1 - 2) mod 4 = 2, hence panel2
    // in all three phases.
    for (const Case c : {Case{"bid", 1}, Case{"call", 1}, Case{"PLAYING", 1}}) {
        SCOPED_TRACE(c.phase);
        ResumedTable r;
        auto params = record(c.phase, 2);
        // One record carries the fields for all three phases, so that the phase name is the only
        // thing that changes between the cases.
        params.putInt("1B", 5).putInt("1S", 2).putInt("1FC", 5).putInt("BW", 1).putInt("FC", 5).putInt("FS", 2);
        r.reply("GetVars", params);
        platform::DisplayObject* badge = r.table()->panel2->find("comboIcon");
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(badge->visible());
    }
}

TEST(GameResume, TheCallPhaseShowsNoTricksAndOpensTheCallPanelOnTheLocalTurn) {
    ResumedTable r;
    auto params = record("call", 3);
    // The record does give seat 1 four tricks. The sum of 0 below therefore means that the call
    // phase ignores them, not that there were none to show.
    params.putInt("BW", 1).putInt("FC", 5).putInt("FS", 2).putInt("1FC", 5).putInt("1T", 4);
    r.reply("GetVars", params);
    const auto& tricks = *r.table()->_TRICKS;
    EXPECT_EQ(tricks.P1TricksWon + tricks.P2TricksWon + tricks.P3TricksWon + tricks.P4TricksWon, 0);
    // Bidding and calling share this panel, so its visibility alone does not tell the phase;
    // bidStep() does.
    EXPECT_TRUE(r.table()->panel_bid_mc->visible());
    EXPECT_EQ(r.table()->bidStep(), table::Table::BidStep::Call);
}

// Seat 2 led the queen of diamonds; seat 3, local, follows.
GsvObject queenLed(int turn) {
    auto params = record("PLAYING", turn);
    // A card is written as value, dollar sign, suit: "12$1" is the queen of diamonds, lying on
    // seat 2's side.
    params.putText("2CARD", "12$1").putInt("TC", 1).putInt("TS", 1).putInt("FS", 3).putInt("BW", 2);
    params.putInt("FC", 5).putInt("1FC", 3).putInt("2FC", 5).putInt("3FC", 2).putInt("4FC", 2).putInt("2T", 1);
    return params;
}

TEST(GameResume, ACardDownLiesOnItsSeatsSideAndLeadsTheTrick) {
    ResumedTable r;
    r.reply("GetVars", queenLed(3));
    connection::Start_gsv& g = r.gsv();
    ASSERT_EQ(g.array_trick_cards.size(), 4u);
    // Index 1 is seat 2, as the array counts from 0. The checks that follow compare pointers: the
    // table deck, the trick array and the trick list must share one card object, since a second
    // copy would leave one of them holding a card that is not on the table.
    const auto queen = g.array_trick_cards[1];
    ASSERT_NE(queen, nullptr);
    EXPECT_EQ(g.tableDeck->playerCard2, queen);
    EXPECT_EQ(queen->parent(), g.tableDeck.get());
    ASSERT_EQ(r.table()->_TRICKS->tempCardsTableArray.size(), 1u);
    EXPECT_EQ(r.table()->_TRICKS->tempCardsTableArray[0], queen);
    EXPECT_EQ(r.table()->_TRICKS->P2TricksWon, 1);
    ASSERT_NE(r.app().rounds->orvantaRound, nullptr);
    // Follow suit: of 2 of clubs, 5 of diamonds and queen of hearts only the diamond may go.
    const auto& hand = g.krootOf(3);
    ASSERT_EQ(hand.size(), 3u);
    for (const auto& card : hand) {
        SCOPED_TRACE(card->name());
        EXPECT_TRUE(card->buttonMode());
        // Comparing two booleans checks both directions at once: the diamond must have a filter,
        // and the club and the heart must have none. Button mode is on for all three, so the
        // filter is what marks a playable card here.
        EXPECT_EQ(!card->filters().empty(), card->card().suit == 1);
    }
}

TEST(GameResume, OnAnotherSeatsTurnTheLocalCardsStayInactive) {
    ResumedTable r;
    // The same record as in the test above except for the turn, so the inactive cards can only
    // come from that.
    r.reply("GetVars", queenLed(4));
    for (const auto& card : r.gsv().krootOf(3)) {
        EXPECT_FALSE(card->buttonMode());
        EXPECT_TRUE(card->filters().empty());
    }
}

TEST(GameResume, CardsDownFillTheTrickInPlayOrderFromItsLeader) {
    ResumedTable r;
    // The leader is found by counting back from the seat to move: 2 - 3 = -1, which wraps to seat
    // 3. The trick then runs 3, 4, 1, at indices 2, 3 and 0 of the card array. Reading the array
    // from its start would put seat 1's king first.
    auto params = record("PLAYING", 2);  // seat 2 to move, three cards down: seat 3 led
    params.putText("3CARD", "5$1").putText("4CARD", "9$1").putText("1CARD", "13$1").putInt("TC", 3);
    // Seat 3's 5 of diamonds now lies on the table, so its hand is given without that card.
    params.putText("krt3", hand({"2$0", "12$2"}));
    r.reply("GetVars", params);
    const auto& trick = r.table()->_TRICKS->tempCardsTableArray;
    ASSERT_EQ(trick.size(), 3u);
    EXPECT_EQ(trick[0], r.gsv().array_trick_cards[2]);
    EXPECT_EQ(trick[1], r.gsv().array_trick_cards[3]);
    EXPECT_EQ(trick[2], r.gsv().array_trick_cards[0]);
}

TEST(GameResume, ASecondRecordOrStartGameDealsNoCardTwice) {
    ResumedTable r;
    r.reply("GetVars", queenLed(3));
    // Repeats arrive in both forms, a second record straight after the first and another one after
    // StartGame. Each has to replace what is laid out: adding would give six cards in the hand and
    // two queens on the table.
    r.reply("GetVars", queenLed(3));
    r.reply("StartGame");
    r.reply("GetVars", queenLed(3));
    connection::Start_gsv& g = r.gsv();
    EXPECT_EQ(g.krootOf(3).size(), 3u);
    EXPECT_EQ(r.table()->handStrip().numChildren(), 1);
    EXPECT_EQ(g.tableDeck->numChildren(), 1);
    EXPECT_EQ(r.table()->_TRICKS->tempCardsTableArray.size(), 1u);
}

TEST(GameResume, AGameNotStartedBuildsNoRound) {
    ResumedTable r;
    r.reply("GetVars", getVars(2, "PLAYING", 3, "no"));
    // The state from the record is stored even though nothing is built from it, so CurrentState
    // alone does not prove that a round is running.
    EXPECT_EQ(r.gsv()._UserData->CurrentState, "PLAYING");
    EXPECT_EQ(r.app().rounds, nullptr);
    EXPECT_TRUE(r.gsv().krootOf(3).empty());
}

// [SECTION] The Dash phase's end in the queue

GsvObject bidOfSeat1(int tricks) {
    // Seat 1's bid with the turn passing to seat 2. The number of tricks goes into both "1B" and
    // "MC"; the test below reads it back as player1_bid.
    GsvObject p;
    p.putBool("IsBid", true).putInt("Pl", 1).putInt("1B", tricks).putInt("1S", 2).putText("1C", "call");
    p.putInt("trn", 2).putInt("MC", tricks).putInt("MS", 3).putBool("FB", false);
    return p;
}

TEST(GameResume, ABidBehindTheFinalDashIsAppliedAndOneBeforeItIsNot) {
    ResumedTable r;
    auto params = record("dashCall", 1);
    params.putText("3D", "false");
    r.reply("GetVars", params);
    r.reply("Bid", bidOfSeat1(5));  // still the Dash phase: dropped
    // Still -1, the value without a bid. The second bid uses 6 instead of 5, so that the final
    // check cannot be met by this dropped one.
    EXPECT_EQ(r.gsv().player1_bid, -1);

    GsvObject lastDash;
    // The last answer of the Dash phase, from seat 4, which names "bid" as the next state.
    lastDash.putInt("Pl", 4).putText("D", "false").putBool("F", true).putText("stat", "bid").putInt("trn", 1);
    lastDash.putInt("MC", 4).putInt("MS", 0).putBool("FB", false);
    // Both replies are pushed before time moves on, so the bid is already waiting while the phase
    // is still Dash. It has to be judged when its turn in the queue comes, by the state the Dash
    // reply has set, and not on arrival.
    r.client->push(gsv::ExtensionResponse{"Dash", lastDash, kTableRoom});
    r.client->push(gsv::ExtensionResponse{"Bid", bidOfSeat1(6), kTableRoom});
    r.t.harness.advance(3);
    EXPECT_EQ(r.gsv()._UserData->CurrentState, "bid");
    EXPECT_EQ(r.gsv().player1_bid, 6);
    EXPECT_EQ(r.gsv().who_is_turn, 2);
}

// [SECTION] Pictures of a resumed table, with ORVANTA_SHOTS_DIR set

TEST(GameResume, Shots) {
    // Checks nothing about the pictures and is skipped in an ordinary run. With the variable set
    // it writes eight files: two shapes, two languages, two phases.
    if (!std::getenv("ORVANTA_SHOTS_DIR")) GTEST_SKIP() << "ORVANTA_SHOTS_DIR is not set";
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{1920, 1080}, Shape{1080, 1920}}) {
        for (int lang : {1, 2}) {
            for (const char* phase : {"bid", "PLAYING"}) {
                // Declared before the table, so it is destroyed after it and outlives everything
                // that is drawn into it.
                support::OffscreenTarget target(shape.width, shape.height, support::TextLayout::Fonts);
                ResumedTable r(shape.width, shape.height, lang);
                r.reply("GetVars", std::string(phase) == "bid" ? record("bid", 3) : queenLed(3));
                platform::Stage& stage = r.t.harness.stage();
                stage.resize(stage.stageWidth(), stage.stageHeight());
                r.t.harness.advance(0.2);
                target.draw(stage);
                // The name is made of phase, size and language, for example
                // resume-bid-1920x1080-en.png, so no shot overwrites another.
                target.saveShot(std::string("resume-") + phase + "-" + std::to_string(shape.width) + "x" +
                                std::to_string(shape.height) + (lang == 2 ? "-ar" : "-en") + ".png");
            }
        }
    }
}

}  // namespace
}  // namespace connection_test

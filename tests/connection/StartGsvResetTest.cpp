// The shared game state's start values and its three resets: for each, the fields it sets and, just as much, the
// fields it must leave alone. Every field is first set to a value no reset writes, so that both show.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "StateSnapshot.h"
#include "TableDouble.h"
#include "platform/core/Trace.h"

namespace {

using connection_test::dirty;
using connection_test::GsvFixture;
using connection_test::Snapshot;
using connection_test::snapshot;

// Holds a game state with every field dirtied, a snapshot of it, and the comparison that the reset
// tests share. A test runs one reset and then lists the fields it expects to differ.
class ResetTest : public GsvFixture, public ::testing::Test {
protected:
    void SetUp() override {
        dirty(gsv, table.arrange);
        // The trick view and the first seat's record are taken after the dirtying, so they are the
        // objects that the reset under test finds in place.
        originalTrick = gsv.tableDeck;
        originalPlayer1 = gsv.player1;
        // Taken last, once all the values are in place; a test that changes a field itself before
        // the reset has to take it again.
        before = snap();
    }
    Snapshot snap() const { return snapshot(gsv, table.arrange, originalTrick, originalPlayer1); }

    // Every field is as `before` with `changes` applied.
    void expectOnly(const Snapshot& changes) {
        // Starting from the whole old snapshot makes unlisted fields part of the check, so a reset
        // that touches one field too many fails just as one that misses a field does.
        Snapshot expected = before;
        for (const auto& [field, value] : changes) {
            // Without this check a misspelt name would simply be added to the expected map, and
            // the fault would surface later as a missing key rather than as a wrong name.
            ASSERT_TRUE(expected.count(field)) << "no field " << field;
            expected[field] = value;
        }
        const Snapshot after = snap();
        for (const auto& [field, value] : expected) {
            EXPECT_EQ(after.at(field), value)
                << field << (changes.count(field) ? " is set by the reset" : " must be left alone");
        }
    }

    // Both snapshots of a test are made against these same two handles, so what they say about the
    // objects can be compared.
    std::shared_ptr<velmora::visual::TableDeck> originalTrick;
    connection::SeatRecord originalPlayer1;
    Snapshot before;
};

// The per-seat fields named 1 to 4 all set to one value.
void forSeats(Snapshot& s, const std::string& pattern, const std::string& value) {
    for (int n = 1; n <= 4; ++n) {
        std::string field = pattern;
        // Only the first capital N is replaced, so "PNtarteb" becomes "P1tarteb". A pattern
        // without one makes replace() throw, as find() then gives a position past the end.
        field.replace(field.find('N'), 1, std::to_string(n));
        s[field] = value;
    }
}

void forWithPairs(Snapshot& s, const std::string& value) {
    // Twelve ordered pairs, as a seat has no field for itself.
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            if (x != y) s["player" + std::to_string(x) + "_with_player" + std::to_string(y)] = value;
}

// These values differ from those the resets write: BidWinner starts at 0 and becomes 5 after a
// reset, and the bids start at 0 and become -1. Code that runs before the first reset sees the
// values listed here.
TEST(StartGsvTest, StartsWithTheStateOfNoGameYet) {
    GsvFixture f;
    const auto& g = f.gsv;
    EXPECT_EQ(g.myChair, 0);
    EXPECT_TRUE(g.IsOffline);
    EXPECT_EQ(g.computerTimer, 10);
    EXPECT_EQ(g.current_round, 1);
    EXPECT_EQ(g.who_is_turn, 1);
    EXPECT_EQ(g.current_state, "");
    // Not 4 and 5: the first reset or the table-state record gives those.
    EXPECT_EQ(g.minimumCall, 0);
    EXPECT_EQ(g.BidWinner, 0);
    EXPECT_EQ(g.player1_bid, 0);
    EXPECT_EQ(g.player4_suit, 5);
    EXPECT_EQ(g.player3Call, "call");
    EXPECT_EQ(g.player2_final_call, -1);
    EXPECT_EQ(g.player4_with_player1, 5);
    EXPECT_EQ(g.player1_with_player4, 5);
    EXPECT_TRUE(g.players.empty());
    ASSERT_NE(g.tableDeck, nullptr);
    EXPECT_EQ(g.EXTENSION_ID, "myOrvantaDemo");
    EXPECT_EQ(g.EXTENSIONS_CLASS, "com.qev.games.OrvantaExtension");
    ASSERT_NE(g.checkTimer, nullptr);
    EXPECT_DOUBLE_EQ(g.checkTimer->delay(), 9);
    EXPECT_FALSE(g.checkTimer->running()) << "the connection starts the keep-alive once logged in";
}

// The round reset also sets the phase and Dash answers held in the table-state record, which the
// full reset leaves alone. The final call, the trick counters, the round number and the scores are
// not in the list, so they must survive from round to round.
TEST_F(ResetTest, ResetForNewRoundSetsTheAuctionAndCallsAndNothingElse) {
    gsv.ResetForNewRound();
    Snapshot changes;
    forSeats(changes, "playerN_final_call", "-1");
    forSeats(changes, "playerNDash", "\"empty\"");
    forSeats(changes, "playerNCall", "\"call\"");
    forSeats(changes, "playerN_bid", "-1");
    forSeats(changes, "playerN_suit", "5");
    forSeats(changes, "array_kroot_player_N.size", "0");
    forWithPairs(changes, "5");
    changes["current_state"] = "\"dashCall\"";
    changes["_UserData->CurrentState"] = "\"dashCall\"";
    // The record counts its Dash answers from 0, while the playerNDash fields count from 1.
    for (int i = 0; i < 4; ++i) changes["_UserData->DashArray[" + std::to_string(i) + "]"] = "\"empty\"";
    changes["minimumCall"] = "4";
    changes["minimumSuit"] = "0";
    changes["BidWinner"] = "5";
    changes["onlineBidLoopCounter"] = "0";
    expectOnly(changes);
    EXPECT_TRUE(table.calls.empty()) << "the round reset touches nothing on the table";
}

TEST_F(ResetTest, ResetForNewRoundLeavesTheSeatsHandViewsAsTheyAre) {
    auto card = gsv.array_kroot_player_2.front();
    // The same card is put both in the seat's card list and in its hand view, so that emptying the
    // one can be told apart from emptying the other.
    gsv.player2->addCard(card);
    gsv.ResetForNewRound();
    EXPECT_TRUE(gsv.array_kroot_player_2.empty());
    ASSERT_EQ(gsv.player2->playerDeck->cards.size(), 1u) << "the callers give the seats new hand views";
    EXPECT_EQ(gsv.player2->playerDeck->cards.front(), card);
}

// The full reset when a table is left, with its last step.
Snapshot fullResetChanges() {
    // Shared by the full-reset tests at the table and away from it. Values are written as the
    // snapshot prints them: texts carry their quotes, and lists are compared by size.
    Snapshot changes;
    changes["current_state"] = "\"dashCall\"";
    forSeats(changes, "playerNDash", "\"empty\"");
    changes["minimumCall"] = "4";
    changes["minimumSuit"] = "0";
    changes["BidWinner"] = "5";
    forSeats(changes, "playerNCall", "\"call\"");
    forSeats(changes, "playerN_bid", "-1");
    forSeats(changes, "playerN_suit", "5");
    forWithPairs(changes, "5");
    forSeats(changes, "playerN_final_call", "-1");
    changes["final_call"] = "4";
    changes["final_suit"] = "0";
    changes["total_call_tricks"] = "0";
    changes["current_trick"] = "0";
    changes["trick_count"] = "0";
    changes["trick_winner"] = "0";
    changes["first_caller"] = "1";
    changes["who_is_turn"] = "1";
    changes["current_round"] = "1";
    changes["player_position"] = "\"\"";
    changes["room_creator"] = "false";
    forSeats(changes, "string_array_cards_player_N", "\"\"");
    forSeats(changes, "array_kroot_player_N.size", "0");
    changes["array_trick_cards.size"] = "0";
    changes["trick_ended"] = "false";
    changes["dash_phase_finished"] = "false";
    changes["onlineBidLoopCounter"] = "0";
    for (int i = 0; i < 4; ++i) changes["temp_array_cards_player[" + std::to_string(i) + "].size"] = "0";
    for (int n = 1; n <= 4; ++n) changes["_SCORE->P" + std::to_string(n) + "Score"] = "0";
    for (const char* list : {"P1ArrayCalls", "P2ArrayCalls", "P3ArrayCalls", "P4ArrayCalls", "P1ArrayScore",
                             "P2ArrayScore", "P3ArrayScore", "P4ArrayScore", "P1ArrayTricks", "P2ArrayTricks",
                             "P3ArrayTricks", "P4ArrayTricks", "OverUnderArray", "ColorArray", "BidwinnerArray"}) {
        changes[std::string("_SCORE->") + list + ".size"] = "0";
    }
    // Destroy, the last step.
    changes["myChair"] = "0";
    forSeats(changes, "PNtarteb", "0");
    changes["ARRANGE.WaitingRoundFinish"] = "false";
    return changes;
}

TEST_F(ResetTest, FullResetSetsTheGameBackAndLeavesTheClientSideAlone) {
    // The expected changes leave out _UserData's phase and Dash fields, so a reset that also wrote
    // those would fail here.
    gsv.Reset_Vars_Quit();
    // Left alone, among others: IsOffline, connectionLost, autoJoin, username, computerTimer, allowAI,
    // last_caller, trick_suit, trick_winner_new, the record's phase and Dash answers, the seats and the trick view.
    expectOnly(fullResetChanges());
}

// The table double records its calls in sequence, so a swapped, missing or extra step fails the
// comparison.
TEST_F(ResetTest, FullResetEmptiesTheTablesObjectsInOrder) {
    gsv.Reset_Vars_Quit();
    EXPECT_EQ(table.calls, (std::vector<std::string>{"resetTricksWon", "destroyOfflineGame", "clearTableCardLists"}));
}

TEST_F(ResetTest, FullResetAwayFromTheTableResetsTheFieldsAndTracesTheRest) {
    // Only the app's pointer to the table is dropped. The double itself lives on, so its call list
    // can still be read to show that nothing reached it.
    app.table = nullptr;
    // The capture has to be in place before the reset, which writes the trace.
    platform::TraceCapture traces;
    gsv.Reset_Vars_Quit();
    Snapshot changes = fullResetChanges();
    // This is the one entry removed: myChair and the four PNtarteb fields, set in the same last
    // step, must still be reset without a table.
    changes.erase("ARRANGE.WaitingRoundFinish");  // the table's dispatcher is out of reach
    expectOnly(changes);
    EXPECT_TRUE(table.calls.empty());
    EXPECT_TRUE(traces.contains("table screen is not displayed"));
}

TEST_F(ResetTest, AddPlayersDataPreparesEveryPanelOnline) {
    gsv.add_players_data();
    for (const auto& seat : table.panels) {
        EXPECT_EQ(seat.timer->currentFrame(), 1) << seat.panel->name() << ": the countdown is idle";
        EXPECT_FALSE(seat.badge->visible()) << seat.panel->name() << ": the seat badge is hidden";
        EXPECT_EQ(seat.avatar->currentFrame(), 3) << seat.panel->name() << ": the local player's character";
    }
    // An empty change list means that preparing the panels may not alter a single field of the
    // snapshot.
    expectOnly({});
}

TEST_F(ResetTest, AddPlayersDataOfflineLeavesThePicturesAlone) {
    gsv.IsOffline = true;
    // SetUp's snapshot was taken before IsOffline was changed, so it is renewed; otherwise the
    // test's own change would be counted against add_players_data().
    before = snap();
    gsv.add_players_data();
    for (const auto& seat : table.panels) {
        EXPECT_EQ(seat.timer->currentFrame(), 1);
        EXPECT_FALSE(seat.badge->visible());
        // Offline the picture stays on frame 1, where the online case moves it to frame 3; the
        // countdown and the badge are treated alike in both.
        EXPECT_EQ(seat.avatar->currentFrame(), 1) << seat.panel->name();
    }
    expectOnly({});
}

TEST(StartGsvTest, EachPerSeatFieldIsReachedByItsNumber) {
    GsvFixture f;
    auto& g = f.gsv;
    // The accessors give references, so writing through them must reach the named fields. A
    // different value for each seat shows a crossed number.
    for (int n = 1; n <= 4; ++n) g.finalCallOf(n) = 10 + n;
    EXPECT_EQ(g.player1_final_call, 11);
    EXPECT_EQ(g.player2_final_call, 12);
    EXPECT_EQ(g.player3_final_call, 13);
    EXPECT_EQ(g.player4_final_call, 14);
    // This goes the other way, writing the named field and reading through the accessor.
    g.player3_bid = 6;
    EXPECT_EQ(g.bidOf(3), 6);
    g.handTextOf(4) = "2$0,";
    EXPECT_EQ(g.string_array_cards_player_4, "2$0,");
    // The twelve With fields are twelve distinct fields, each reached by its own pair.
    int value = 20;
    // Values rise from 20 in the order of the pairs: seat 1 takes 20 to 22, seat 2 takes 23 to 25,
    // seat 3 takes 26 to 28 and seat 4 takes 29 to 31. Two pairs sharing a field would lose one of
    // the values checked below.
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            if (x != y) g.withOf(x, y) = value++;
    EXPECT_EQ(g.player1_with_player2, 20);
    EXPECT_EQ(g.player1_with_player4, 22);
    EXPECT_EQ(g.player2_with_player1, 23);
    EXPECT_EQ(g.player3_with_player2, 27);
    EXPECT_EQ(g.player3_with_player4, 28);
    EXPECT_EQ(g.player4_with_player3, 31);
    // A seat paired with itself has no field, and seats run from 1 to 4; anything else throws
    // instead of reaching a neighbour's field.
    EXPECT_THROW(g.withOf(2, 2), std::out_of_range);
    EXPECT_THROW(g.finalCallOf(0), std::out_of_range);
    EXPECT_THROW(g.krootOf(5), std::out_of_range);
}

TEST(StartGsvTest, MakesTheFourSeatsAsOneSetOfRecords) {
    GsvFixture f;
    f.gsv.makePlayers();
    ASSERT_EQ(f.gsv.players.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        // The list and the numbered fields must lead to the same record, or a change made through
        // one would not be seen through the other. Seats count from 1, while the list and
        // seatIndex() count from 0.
        const auto& record = f.gsv.players[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(record, f.gsv.playerOf(n));
        EXPECT_EQ(record->playerDeck->seatIndex(), n - 1);
        EXPECT_TRUE(record->playerDeck->cards.empty());
        EXPECT_EQ(record->spreadingDirection, 1);
        EXPECT_EQ(record->spreadingKind, 0);
    }
    // Code that keeps a seat's record across a table entry is left with the old one, so it has to
    // be fetched again after makePlayers().
    const auto first = f.gsv.player1;
    f.gsv.makePlayers();
    EXPECT_NE(f.gsv.player1, first) << "every table entry makes new records";
}

TEST(StartGsvTest, TheOpenerGoesRoundForEveryRound) {
    for (int round = 1; round <= 60; ++round) {
        // The opener follows from the round number alone: round 5 gives 4 % 4 + 1 = 1, back at the
        // first seat, and round 32 gives 31 % 4 + 1 = 4.
        EXPECT_EQ(connection::Start_gsv::bidTurnOf(round), (round - 1) % 4 + 1) << "round " << round;
    }
    EXPECT_EQ(connection::Start_gsv::bidTurnOf(31), 3);
    EXPECT_EQ(connection::Start_gsv::bidTurnOf(32), 4) << "past the 31 rounds of the old table";
}

}  // namespace

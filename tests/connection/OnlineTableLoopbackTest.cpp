// The whole online road in one process: the app (its Home and table screens) and three scripted seats on the real
// zone with the table extension, each over the in-memory transport, on one virtual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LoopbackTable.h"

namespace connection_test {
namespace {

using OnlineTableLoopback = LoopbackTable;

TEST_F(OnlineTableLoopback, LoginCreateGreetingsRecordStartAndTheDashQuestion) {
    const int room = createTable();
    ASSERT_NE(room, 0);
    ASSERT_NE(table(), nullptr);
    EXPECT_FALSE(gsv().IsOffline);
    harness.advance(3);  // the greeting answered through the pump
    EXPECT_EQ(gsv()._UserData->bd2, "no");

    seatThree(room);
    bool asked = false;
    for (int step = 0; step < 40 && !asked; ++step) {
        harness.advance(0.5);
        asked = table() && table()->panel_dash_call_mc->visible();
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(gsv()._UserData->bd2, "yes");
    EXPECT_EQ(gsv().myChair, 0);
    ASSERT_NE(app->rounds, nullptr);
    EXPECT_EQ(gsv().krootOf(1).size(), 13u);
}

TEST_F(OnlineTableLoopback, ASecondAppTakesAFreedSeatMidGameAndResumes) {
    const int room = createTable();
    seatThree(room);
    harness.advance(20);  // the game runs; the scripted seats answer every turn of theirs
    ASSERT_EQ(gsv()._UserData->bd2, "yes");

    seats[1]->leave();  // seat 3 gets up
    harness.advance(1);
    OnlineApp other(harness.loop(), &zone);
    other.id = "dev5";
    other.name = "Omar";
    connection::Start_gsv latecomer(harness.tweens(), other, 9);
    TableDouble otherTable(latecomer);
    other.gsvObject = &latecomer;
    other.table = &otherTable;
    latecomer.sessionToken = zone.tokenFor("dev5");
    latecomer.go_game();
    harness.advance(1);
    ASSERT_TRUE(latecomer.connectionLost);
    latecomer.player_position = "position3";
    latecomer.gsv->joinRoom(room);
    harness.advance(3);

    EXPECT_EQ(other.layout, "table");
    EXPECT_EQ(latecomer.myChair, 2);
    EXPECT_EQ(latecomer._UserData->bd2, "yes");
    EXPECT_EQ(other.roundsStarted, 1);
    EXPECT_TRUE(velmora::core::readHand(latecomer.string_array_cards_player_3).has_value());
    EXPECT_FALSE(latecomer.string_array_cards_player_3.empty());
}

TEST_F(OnlineTableLoopback, AStoppedServerSendsTheTableToTheMenu) {
    const int room = createTable();
    seatThree(room);
    harness.advance(2);
    ASSERT_EQ(app->current_layout, "table");
    zone.zone.closeAll("server stopping");
    harness.advance(1);
    EXPECT_EQ(app->current_layout, "Menu");
    EXPECT_FALSE(gsv().connectionLost);
}

}  // namespace
}  // namespace connection_test

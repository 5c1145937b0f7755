// The whole online road in one process: the app (its Home and table screens) and three scripted seats on the real
// zone with the table extension, each over the in-memory transport, on one virtual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OnlineFixture.h"
#include "shell/orvanta_web9.h"
#include "support/ScriptedSeat.h"
#include "support/ServicesHarness.h"
#include "table/Table.h"

namespace connection_test {
namespace {

// The app whose clients reach the zone in this process.
class LoopbackApp : public shell::orvanta_web9 {
public:
    LoopbackApp(platform::Services& services, ZoneInProcess& zone)
        : orvanta_web9(
              services, [] {}, 7u),
          zone_(zone),
          loop_(services.loop()) {}
    std::string gsvConfigPath() const override { return zone_.configPath.string(); }
    std::unique_ptr<gsv::Client> makeGsvClient() override {
        return std::make_unique<gsv::TransportClient>(
            loop_, std::make_unique<server::testing::MemoryTransport>(loop_, zone_.zone));
    }

private:
    ZoneInProcess& zone_;
    platform::Loop& loop_;
};

class OnlineTableLoopback : public ::testing::Test {
protected:
    OnlineTableLoopback() : zone(harness.loop()) {
        app = std::make_shared<LoopbackApp>(harness.services(), zone);
        harness.stage().addChild(app);
        app->playerFbId = "dev1";
        app->playerFbName = "Sami";
        app->gsv_class->sessionToken = zone.tokenFor("dev1");
    }
    ~OnlineTableLoopback() override {
        seats.clear();
        harness.stage().removeChild(app.get());
    }

    connection::Start_gsv& gsv() { return *app->gsv_class; }
    table::Table* table() { return app->screenAs<table::Table>("table"); }

    // Home, as the lobby's create-table dialog would then create a table for four without computers.
    int createTable() {
        app->addScreen("Home");
        harness.advance(1);
        gsv::RoomSettings settings;
        settings.name = "Table of Sami";
        settings.maxUsers = 4;
        settings.isGame = true;
        settings.maxVariables = 200;
        settings.extension = gsv::RoomExtension{std::string(connection::Start_gsv::EXTENSION_ID),
                                                std::string(connection::Start_gsv::EXTENSIONS_CLASS)};
        gsv().room_creator = true;
        gsv().player_position = "position1";
        gsv().allowAI = 0;
        gsv().gsv->createRoom(settings);
        harness.advance(1);
        auto room = gsv().gsv->lastJoinedRoom();
        return room ? room->id : 0;
    }
    void seatThree(int roomId) {
        for (int seat = 2; seat <= 4; ++seat) {
            const std::string account = "dev" + std::to_string(seat);
            seats.push_back(std::make_unique<support::ScriptedSeat>(harness.loop(), zone.zone, account, seat));
            seats.back()->logIn(zone.tokenFor(account));
        }
        harness.advance(0.5);
        for (auto& s : seats) s->sit(roomId);
    }

    support::ServicesHarness harness;
    ZoneInProcess zone;
    std::shared_ptr<LoopbackApp> app;
    std::vector<std::unique_ptr<support::ScriptedSeat>> seats;
};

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

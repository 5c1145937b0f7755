#pragma once
// The whole online road in one process: the app (its Home and table screens) and three scripted seats on the real
// zone with the table extension, each over the in-memory transport, on one virtual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "lobby/LOBBY.h"
#include "shell/orvanta_web9.h"
#include "support/ScriptedSeat.h"
#include "support/ServicesHarness.h"
#include "table/Table.h"

namespace connection_test {

class LoopbackTable : public ::testing::Test {
protected:
    // The device's shape and the app's language (1 English, 2 Arabic).
    explicit LoopbackTable(int width = 1920, int height = 1080, int lang = 1)
        : harness(width, height), zone(harness.loop()) {
        app = std::make_shared<LoopbackApp>(harness.services(), zone);
        app->setLanguage(lang);
        harness.stage().addChild(app);
        app->playerFbId = "dev1";
        app->playerFbName = "Sami";
        app->gsv_class->sessionToken = zone.tokenFor("dev1");
    }
    ~LoopbackTable() override {
        seats.clear();
        harness.stage().removeChild(app.get());
    }

    connection::Start_gsv& gsv() { return *app->gsv_class; }
    table::Table* table() { return app->screenAs<table::Table>("table"); }

    // Home, and its create-table dialog's table (for four, without computers unless asked) made by the lobby.
    int createTable(int allowAI = 0) {
        app->addScreen("Home");
        harness.advance(1);
        gsv().allowAI = allowAI;
        lobby::LOBBY::of(gsv())->create_room_clicked();
        harness.advance(1);
        auto room = gsv().gsv->lastJoinedRoom();
        return room ? room->id : 0;
    }
    void seatThree(int roomId, tabletest::SeatPlayer::Play play = tabletest::SeatPlayer::Play::Plain) {
        seatUpTo(roomId, 4, play);
    }
    // Scripted players in seats 2..lastSeat.
    void seatUpTo(int roomId, int lastSeat, tabletest::SeatPlayer::Play play = tabletest::SeatPlayer::Play::Plain) {
        for (int seat = 2; seat <= lastSeat; ++seat) {
            const std::string account = "dev" + std::to_string(seat);
            seats.push_back(std::make_unique<support::ScriptedSeat>(harness.loop(), zone.zone, account, seat, play));
            seats.back()->logIn(zone.tokenFor(account));
        }
        harness.advance(0.5);
        for (auto& s : seats) s->sit(roomId);
    }

    // A second app, "dev5" named Omar, on the connection object with a table double.
    struct SecondApp {
        SecondApp(support::ServicesHarness& harness, ZoneInProcess& zone)
            : app(harness.loop(), &zone), gsv(harness.tweens(), app, 9), table(gsv) {
            app.id = "dev5";
            app.name = "Omar";
            app.gsvObject = &gsv;
            app.table = &table;
            gsv.sessionToken = zone.tokenFor("dev5");
        }
        OnlineApp app;
        connection::Start_gsv gsv;
        TableDouble table;
    };
    // Logs the second app in and sits it at `room` in `position` ("position1".."position4").
    void sit(SecondApp& other, int room, const std::string& position) {
        other.gsv.go_game();
        harness.advance(1);
        ASSERT_TRUE(other.gsv.connectionLost);
        other.gsv.player_position = position;
        other.gsv.gsv->joinRoom(room);
        harness.advance(3);
    }

    support::ServicesHarness harness;
    ZoneInProcess zone;
    std::shared_ptr<LoopbackApp> app;
    std::vector<std::unique_ptr<support::ScriptedSeat>> seats;
};

}  // namespace connection_test

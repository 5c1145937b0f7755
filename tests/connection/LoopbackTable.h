#pragma once
// The whole online road in one process: the app (its Home and table screens) and three scripted seats on the real
// zone with the table extension, each over the in-memory transport, on one virtual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "shell/orvanta_web9.h"
#include "support/ScriptedSeat.h"
#include "support/ServicesHarness.h"
#include "table/Table.h"

namespace connection_test {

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

class LoopbackTable : public ::testing::Test {
protected:
    LoopbackTable() : zone(harness.loop()) {
        app = std::make_shared<LoopbackApp>(harness.services(), zone);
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

}  // namespace connection_test

#pragma once
// The app on the test services with a table on display, opened as the Menu opens the offline game or as the lobby
// opens an online table (the table's room joined on a recording game-server client, the local player seated).

#include <memory>
#include <string>
#include <vector>

#include "connection/Start_gsv.h"
#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace tabletest {

class TableOnScreen {
public:
    static constexpr int kTableRoom = 41;

    explicit TableOnScreen(int width = 1920, int height = 1080) : t(width, height) {}
    // On the test services as `options` give them: the real HTTP client, say.
    explicit TableOnScreen(platform::TestServiceOptions options) : t(std::move(options)) {}
    ~TableOnScreen() {
        if (t.app) t.app->useGameClient(nullptr);
    }
    TableOnScreen(const TableOnScreen&) = delete;
    TableOnScreen& operator=(const TableOnScreen&) = delete;

    shell::orvanta_web9& app() { return *t.app; }
    connection::Start_gsv& gsv() { return *t.app->gsv_class; }

    // The offline table with its game dealt and the first round under way.
    table::Table& openOffline() {
        screen = t.openTable(shelltest::ShellApp::Game::Offline);
        t.harness.advance(0.5);
        return *screen;
    }

    // An online table: its room (with `roomVariables`) joined on the client, the local player in `chair`, the
    // seat records made.
    table::Table& openOnline(platform::gsv::GsvObject roomVariables = {}, int chair = 2) {
        shell::orvanta_web9& application = t.start();
        if (!client_) {
            client_ = t.harness.services().makeGsvClient();
            application.useGameClient(client_.get());
            gsvClient = t.harness.gsv();
        }
        room_.id = kTableRoom;
        room_.name = "Table of Sami";
        room_.isGame = true;
        room_.variables = std::move(roomVariables);
        room_.users = roomUsers;
        if (!buddies.empty()) gsvClient->push(platform::gsv::BuddyListInit{buddies, {}});
        gsvClient->push(platform::gsv::RoomJoined{room_});
        t.harness.advance(0);
        connection::Start_gsv& g = *application.gsv_class;
        g.IsOffline = false;
        g.myChair = chair;
        application.addScreen("Play");
        screen = application.screenAs<table::Table>("table");
        g.makePlayers();
        g.add_players_data();
        return *screen;
    }

    // The server changes the table room's variables.
    void setRoomVariables(platform::gsv::GsvObject variables) {
        room_.variables = std::move(variables);
        gsvClient->push(platform::gsv::RoomVariablesUpdate{room_, {}});
        t.harness.advance(0);
    }

    shelltest::ShellApp t;
    table::Table* screen = nullptr;
    // What the client knows as the table opens: the players in the table's room and the buddy list.
    std::vector<platform::gsv::User> roomUsers;
    std::vector<platform::gsv::Buddy> buddies;
    platform::gsv::RecordingClient* gsvClient = nullptr;

private:
    std::unique_ptr<platform::gsv::Client> client_;
    platform::gsv::Room room_;
};

}  // namespace tabletest

#pragma once
// The app logged in through Home and seated at a table room of a recording game-server client; the table's
// replies arrive through its pump, 1.5 s apart.

#include <string>

#include "connection/ARRANGE.h"
#include "connection/Start_gsv.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace connection_test {

namespace gsv = platform::gsv;

inline constexpr int kTableRoom = 41;

// The app logged in through Home and seated at a table room whose record has not come yet.
class ResumedTable {
public:
    explicit ResumedTable(int width = 1920, int height = 1080, int lang = 1) : t(width, height) {
        shell::orvanta_web9& app = t.start();
        app.playerFbId = "dev1";
        app.playerFbName = "Sami";
        app.setLanguage(lang);
        app.addScreen("Home");
        client = t.harness.gsv();
        client->push(gsv::ConfigLoaded{});
        client->push(gsv::ConnectionResult{true, {}});
        client->push(gsv::LoginOk{gsv::User{11, "dev1"}, "myOrvantaDemo", {}});
        client->push(gsv::BuddyListInit{});
        gsv::Room lobby;
        lobby.id = 1;
        lobby.name = "homeChat";
        client->push(gsv::RoomJoined{lobby});
        gsv::Room table;
        table.id = kTableRoom;
        table.name = "Table of Sami";
        table.isGame = true;
        client->push(gsv::RoomJoined{table});
        t.harness.advance(0.1);
    }

    shell::orvanta_web9& app() { return *t.app; }
    connection::Start_gsv& gsv() { return *t.app->gsv_class; }
    table::Table* table() { return app().screenAs<table::Table>("table"); }
    void reply(const std::string& command, gsv::GsvObject params = {}) {
        client->push(gsv::ExtensionResponse{command, std::move(params), kTableRoom});
        t.harness.advance(1.5);
    }
    // A reply handed to the table's dispatcher now, as the pump hands it over, so that its steps can be timed.
    void handle(const std::string& command, const gsv::GsvObject& params) {
        table()->dispatcher().MakeParams(params, command);
    }

    shelltest::ShellApp t;
    gsv::RecordingClient* client = nullptr;
};

}  // namespace connection_test

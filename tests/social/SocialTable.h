#pragma once
// An online table on the test services for the chat and smiley tests: the local player logged in as user 11 and
// seated in `chair`, the room's picture variables naming a picture host, the smiley list read.

#include <string>

#include "platform/core/Trace.h"
#include "platform/gsv/GsvEvents.h"
#include "table/Table.h"
#include "table/TableOnScreen.h"

namespace socialtest {

namespace gsv = platform::gsv;

inline constexpr int kMe = 11;

class SocialTable {
public:
    explicit SocialTable(int width = 1920, int height = 1080) : on(width, height) {}

    table::Table& open(int chair = 1, int lang = 1) {
        shell::orvanta_web9& app = on.t.start();
        app.lang = lang;
        app.playerFbName = "Sami";
        app.playerImgUrl = "http://127.0.0.1:8080/p/sami.png";
        gsv::GsvObject variables;
        for (int seat = 1; seat <= 4; ++seat)
            variables.putText(std::to_string(seat) + "i",
                              "http://127.0.0.1:8080/p/" + std::to_string(seat) + ".png&dev" + std::to_string(seat));
        screen = &on.openOnline(variables, chair);
        // Logged in as user 11, which starts the client's rooms afresh: the table's room is joined again.
        on.gsvClient->push(gsv::LoginOk{gsv::User{kMe, "dev1"}, "myOrvantaDemo", {}});
        gsv::Room room;
        room.id = tabletest::TableOnScreen::kTableRoom;
        room.name = "Table of Sami";
        room.isGame = true;
        room.variables = variables;
        on.gsvClient->push(gsv::RoomJoined{room});
        advance(0);
        return *screen;
    }

    void advance(double seconds) { on.t.harness.advance(seconds); }
    support::ServicesHarness& harness() { return on.t.harness; }
    gsv::RecordingClient& client() { return *on.gsvClient; }
    social::TableSmileIcons& smileys() { return *screen->_TableSmileIcons; }

    // A "GetSmile" as the server sends it.
    static gsv::GsvObject smile(int item, const std::string& from, const std::string& to, int category) {
        gsv::GsvObject p;
        p.putInt("SmileNumber", item).putText("SmileFrom", from).putText("SmileTo", to).putInt("catgr", category);
        return p;
    }
    // The "SendSmile" requests sent so far.
    std::vector<gsv::GsvObject> sentSmiles() const {
        std::vector<gsv::GsvObject> out;
        for (const auto& r : on.gsvClient->sent<gsv::ExtensionRequest>())
            if (r.command == "SendSmile") out.push_back(r.params);
        return out;
    }
    // A public message of the table's room from `sender`.
    void message(int sender, const std::string& text, const std::string& name = "Lina",
                 const std::string& picture = "http://127.0.0.1:8080/p/lina.png") {
        gsv::PublicMessage m;
        m.sender = gsv::User{sender, sender == kMe ? "dev1" : "dev2"};
        m.roomId = tabletest::TableOnScreen::kTableRoom;
        m.message = text;
        m.params.putText("playerName", name).putText("playerImg", picture);
        deliver(m);
    }
    // A public message as the connection object hands it to the app.
    void deliver(const gsv::PublicMessage& m) {
        on.app().publicMessage(m);
        advance(0);
    }

    tabletest::TableOnScreen on;
    table::Table* screen = nullptr;
};

}  // namespace socialtest

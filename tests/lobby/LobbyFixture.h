#pragma once
// The app on the test services with Home on display, its game-server client either a recording one (the test plays
// the server) or the app's own client on the in-memory transport to a real zone with the table extension, on the
// same virtual clock; and table hosts: other players' clients at that zone that create a table and greet it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "connection/OnlineFixture.h"
#include "lobby/Home.h"
#include "lobby/LOBBY.h"
#include "lobby/tableThumb.h"
#include "platform/gsv/TransportClient.h"
#include "shell/orvanta_web9.h"
#include "support/ServicesHarness.h"

namespace lobbytest {

namespace gsv = platform::gsv;
using connection_test::ZoneInProcess;

// The app whose clients reach the zone in this process, when there is one.
class LobbyApp : public shell::orvanta_web9 {
public:
    LobbyApp(platform::Services& services, ZoneInProcess* zone)
        : orvanta_web9(
              services, [] {}, 7u),
          zone_(zone),
          loop_(services.loop()) {}
    std::string gsvConfigPath() const override {
        return zone_ ? zone_->configPath.string() : orvanta_web9::gsvConfigPath();
    }
    std::unique_ptr<gsv::Client> makeGsvClient() override {
        if (!zone_) return orvanta_web9::makeGsvClient();
        return std::make_unique<gsv::TransportClient>(
            loop_, std::make_unique<server::testing::MemoryTransport>(loop_, zone_->zone));
    }

private:
    ZoneInProcess* zone_;
    platform::Loop& loop_;
};

// Another player at the zone who creates a table (named, maybe with a password) and greets it as its creator.
class TableHost {
public:
    TableHost(platform::Loop& loop, ZoneInProcess& zone, const std::string& account)
        : client_(loop, std::make_unique<server::testing::MemoryTransport>(loop, zone.zone)), account_(account) {
        c_ += client_.events().connection.connect([this, token = zone.tokenFor(account)](const auto& r) {
            if (r.success) client_.login(account_, token, "myOrvantaDemo");
        });
        c_ += client_.events().extensionResponse.connect([this](const gsv::ExtensionResponse& r) {
            if (r.command != "RoomCreated") return;
            gsv::GsvObject join;
            join.putText("ch1", "position1")
                .putInt("AI", 0)
                .putInt("idle", 10)
                .putText("1lvl", "1")
                .putText("1nm", account_)
                .putText("TN", tableName_)
                .putText("1i", "x&" + account_);
            client_.sendExtensionRequest("AdminJoin", join);
        });
        client_.connect("127.0.0.1", 9933);
    }
    // Once logged in: creates the table and joins it.
    void open(const std::string& tableName, const std::string& password = {}) {
        tableName_ = tableName;
        gsv::RoomSettings settings;
        settings.name = account_ + "-table";
        settings.password = password;
        settings.maxUsers = 4;
        settings.isGame = true;
        settings.maxVariables = 200;
        settings.extension = gsv::RoomExtension{std::string(connection::Start_gsv::EXTENSION_ID),
                                                std::string(connection::Start_gsv::EXTENSIONS_CLASS)};
        client_.createRoom(settings);
    }
    int roomId() const {
        auto room = client_.lastJoinedRoom();
        return room ? room->id : 0;
    }
    void leave() { client_.leaveRoom(roomId()); }
    gsv::Client& client() { return client_; }

private:
    gsv::TransportClient client_;
    std::string account_;
    std::string tableName_;
    platform::Connections c_;
};

// The recording client told what a login to the zone brings, in order: the configuration, the connection, the login
// of `user` (with the rooms the zone lists at login), the buddy list and "homeChat" joined.
inline void pushHomeLogin(gsv::RecordingClient& c, const std::string& user, std::vector<gsv::Room> rooms = {},
                          std::vector<gsv::Buddy> buddies = {}) {
    c.push(gsv::ConfigLoaded{});
    c.push(gsv::ConnectionResult{true, {}});
    c.push(gsv::LoginOk{gsv::User{11, user}, "myOrvantaDemo", std::move(rooms)});
    c.push(gsv::BuddyListInit{std::move(buddies), {}});
    gsv::Room lobbyRoom;
    lobbyRoom.id = 1;
    lobbyRoom.name = "homeChat";
    c.push(gsv::RoomJoined{lobbyRoom});
}

class LobbyFixture {
public:
    enum class Server { Recording, Zone };
    explicit LobbyFixture(Server server = Server::Zone, int width = 1920, int height = 1080)
        : harness(width, height),
          zone(server == Server::Zone ? std::make_unique<ZoneInProcess>(harness.loop()) : nullptr) {
        if (zone) zone->accounts.addDevAccounts(24);
        app = std::make_shared<LobbyApp>(harness.services(), zone.get());
        harness.stage().addChild(app);
        harness.advance(0.001);
        app->playerFbId = "dev1";
        app->playerFbName = "Sami";
        if (zone) app->gsv_class->sessionToken = zone->tokenFor("dev1");
        lobby().setWallClock([] { return 1767000000123LL; });
    }
    ~LobbyFixture() {
        hosts.clear();
        harness.stage().removeChild(app.get());
    }

    void advance(double seconds) { harness.advance(seconds); }
    lobby::Home* home() { return app->screenAs<lobby::Home>("home"); }
    lobby::LOBBY& lobby() { return *lobby::LOBBY::of(*app->gsv_class); }
    connection::Start_gsv& gsv() { return *app->gsv_class; }
    gsv::RecordingClient* recording() { return harness.gsv(); }

    // Home on display and "homeChat" joined: through the real login, or as the recording client is told.
    void openHome() {
        app->addScreen("Home");
        advance(0.001);
        if (!zone) pushHomeLogin(*recording(), "dev1");
        advance(0.01);
    }
    // Tables of other players at the zone, one host each, named as given; logged in and greeted.
    std::vector<int> openTables(const std::vector<std::string>& names, const std::string& password = {}) {
        std::vector<TableHost*> made;
        for (const auto& name : names) {
            const std::string account = "dev" + std::to_string(hosts.size() + 2);
            hosts.push_back(std::make_unique<TableHost>(harness.loop(), *zone, account));
            made.push_back(hosts.back().get());
            (void)name;
        }
        advance(0.1);
        for (std::size_t i = 0; i < made.size(); ++i) made[i]->open(names[i], password);
        advance(0.1);
        std::vector<int> ids;
        for (auto* h : made) ids.push_back(h->roomId());
        return ids;
    }

    // The rows of Home's list, in order.
    std::vector<lobby::tableThumb*> rows() {
        std::vector<lobby::tableThumb*> out;
        if (!home()) return out;
        for (const auto& child : home()->tablesMc->children())
            if (auto* row = dynamic_cast<lobby::tableThumb*>(child.get())) out.push_back(row);
        return out;
    }
    // A row's table name as shown.
    static std::string titleOf(lobby::tableThumb& row) {
        auto* field = dynamic_cast<platform::TextField*>(row.part("tableName"));
        return field ? field->text() : std::string("?");
    }

    support::ServicesHarness harness;
    std::unique_ptr<ZoneInProcess> zone;
    std::shared_ptr<LobbyApp> app;
    std::vector<std::unique_ptr<TableHost>> hosts;
};

// A table room as the table extension publishes it: named, not started, not ended; the slots in `taken` held by
// "P<k>" (id "id<k>") at position k, the others "Empty"; locked by a password when `password`.
inline gsv::Room tableRoom(int id, const std::string& name, const std::vector<int>& taken = {}, bool password = false) {
    gsv::Room r;
    r.id = id;
    r.name = "room" + std::to_string(id);
    r.isGame = true;
    r.hasPassword = password;
    r.userCount = static_cast<int>(taken.size());
    r.maxUsers = 4;
    r.variables.putText("TN", name).putText("bd2", "no").putInt("end", 0);
    for (int k = 1; k <= 4; ++k) {
        const std::string s = std::to_string(k);
        const bool held = std::find(taken.begin(), taken.end(), k) != taken.end();
        r.variables.putText(s + "ch", held ? "position" + s : "Empty")
            .putText(s + "nm", held ? "P" + s : "Empty")
            .putText(s + "id", held ? "id" + s : "");
    }
    return r;
}

// Home on a recording client, with the first list search answered by `rooms`.
struct ListedHome {
    explicit ListedHome(std::vector<gsv::Room> rooms) {
        f.openHome();
        f.advance(1.05);
        f.recording()->push(gsv::RoomFindResult{std::move(rooms)});
        f.advance(0.01);
    }
    // The joins of table rooms (by id) the lobby sent; the lobby room is joined by name.
    std::vector<gsv::JoinRoomRequest> joins() {
        std::vector<gsv::JoinRoomRequest> out;
        for (auto& j : f.recording()->sent<gsv::JoinRoomRequest>())
            if (std::holds_alternative<int>(j.room)) out.push_back(j);
        return out;
    }
    bool dimmed() { return f.home()->black_screen->visible(); }
    LobbyFixture f{LobbyFixture::Server::Recording};
};

}  // namespace lobbytest

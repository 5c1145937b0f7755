#pragma once
// The connection object online, without the app's screens: an app double that names the screen on display, makes
// game-server clients (recording ones, or the app's own client on the in-memory transport to a real zone with the
// table extension) and records what reaches each screen's sink; and the zone itself on the same virtual clock.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TableDouble.h"
#include "ZoneInProcess.h"
#include "connection/Start_gsv.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "platform/gsv/TransportClient.h"
#include "server/testing/MemoryTransport.h"

namespace connection_test {

namespace gsv = platform::gsv;

// The app as the connection object sees it. With a zone its clients are real; without, recording ones.
class OnlineApp : public connection::AppLink {
public:
    OnlineApp(platform::Loop& loop, ZoneInProcess* zone = nullptr) : loop_(loop), zone_(zone) {}

    connection::TableParts* displayedTable() override { return layout == "table" ? table : nullptr; }
    int chosenAvatar() const override { return 1; }
    std::string currentLayout() const override { return layout; }
    std::string playerId() const override { return id; }
    std::string playerName() const override { return name; }
    int playerLevel() const override { return 7; }
    std::string playerPicture() const override { return "http://127.0.0.1/p.png"; }
    std::string tableName() const override { return "Table " + name; }
    int language() const override { return lang; }
    std::string gsvConfigPath() const override { return zone_ ? zone_->configPath.string() : "gsv-config.xml"; }
    std::unique_ptr<gsv::Client> makeGsvClient() override {
        ++clientsMade;
        if (zone_) {
            auto transport = std::make_unique<server::testing::MemoryTransport>(loop_, zone_->zone);
            memory = transport.get();
            return std::make_unique<gsv::TransportClient>(loop_, std::move(transport));
        }
        auto client = std::make_unique<gsv::RecordingClient>(loop_, report);
        recording = client.get();
        return client;
    }

    // Home's back as Home runs it: the room left, the connection dropped, the handlers gone, the Menu.
    void homeBack() override {
        sinks.push_back("homeBack");
        if (gsvObject && gsvObject->gsv) {
            gsvObject->gsv->leaveRoom();
            if (gsvObject->gsv->isConnected()) gsvObject->gsv->disconnect();
        }
        if (gsvObject) gsvObject->destroyGSV();
        layout = "Menu";
    }
    void homeMessage(const std::string& text) override { messages.push_back(text); }
    void invitationArrived(const gsv::PrivateMessage&) override { sinks.push_back("invitationArrived"); }
    void publicMessage(const gsv::PublicMessage&) override { sinks.push_back("publicMessage " + layout); }
    void updateBuddyView(const std::string& buddy) override { sinks.push_back("tableBuddyView " + buddy); }
    void tableLostConnection() override {
        sinks.push_back("tableLostConnection");
        layout = "Menu";
    }
    void showFriendRequest(const std::string& who) override { sinks.push_back("friendRequest " + who); }
    void setFriendRequest(const std::string& nickName, const std::string& userName, int userId) override {
        pending = {nickName, userName, std::to_string(userId)};
    }
    void startRound() override { ++roundsStarted; }
    void openTable() override {
        sinks.push_back("openTable");
        layout = "table";
    }

    std::string layout = "home";
    std::string id = "dev1";
    std::string name = "Sami";
    int lang = 1;
    connection::TableParts* table = nullptr;
    connection::Start_gsv* gsvObject = nullptr;
    gsv::RecordingClient::DisconnectReport report = gsv::RecordingClient::DisconnectReport::ConnectionLost;
    gsv::RecordingClient* recording = nullptr;
    server::testing::MemoryTransport* memory = nullptr;
    int clientsMade = 0;
    int roundsStarted = 0;
    std::vector<std::string> sinks;
    std::vector<std::string> messages;
    std::vector<std::string> pending;

private:
    platform::Loop& loop_;
    ZoneInProcess* zone_;
};

// The lobby's base with a record, by name, of what the connection object hands it.
class RecordingLobby : public connection::LobbyBase {
public:
    using LobbyBase::LobbyBase;
    void onRoomJoin(const gsv::RoomJoined& joined) override {
        received.push_back("onRoomJoin " + joined.room.name);
        LobbyBase::onRoomJoin(joined);
    }
    void onJoinError(const gsv::RoomJoinError&) override { received.push_back("onJoinError"); }
    void onRoomCreationError(const gsv::RoomCreationError&) override { received.push_back("onRoomCreationError"); }
    void searchResultArrived(const gsv::RoomFindResult&) override { received.push_back("searchResultArrived"); }
    void updateUrBuddysView(const std::string& name) override { received.push_back("updateUrBuddysView " + name); }
    std::vector<std::string> received;
};

// The connection object with the online app double and a table double the app shows on "table".
class OnlineFixture {
public:
    enum class Server { Recording, Zone };
    explicit OnlineFixture(Server server = Server::Recording)
        : zone(server == Server::Zone ? std::make_unique<ZoneInProcess>(harness.loop()) : nullptr),
          app(harness.loop(), zone.get()),
          gsv(harness.tweens(), app, 7, [](connection::Start_gsv& g, connection::AppLink& a, platform::Tweener& t) {
              return std::make_unique<RecordingLobby>(g, a, t);
          }) {
        app.gsvObject = &gsv;
        app.table = &table;
    }
    void advance(double seconds) { harness.advance(seconds); }
    RecordingLobby& lobby() { return static_cast<RecordingLobby&>(*gsv._LOBBY); }
    // The recording client through the login chain to "homeChat", as the server would answer it.
    gsv::RecordingClient& logInRecorded(int userId = 11) {
        gsv.go_game();
        advance(0);
        auto& c = *app.recording;
        c.push(gsv::ConfigLoaded{});
        c.push(gsv::ConnectionResult{true, {}});
        c.push(gsv::LoginOk{gsv::User{userId, app.id}, "myOrvantaDemo", {}});
        c.push(gsv::BuddyListInit{});
        gsv::Room lobby;
        lobby.id = 1;
        lobby.name = "homeChat";
        c.push(gsv::RoomJoined{lobby});
        advance(0);
        return c;
    }

    static constexpr int kTableRoom = 41;
    // Logged in, then the table room joined: the table shows and its pump runs.
    gsv::RecordingClient& joinTable(int roomId = kTableRoom) {
        auto& c = app.recording && gsv.connectionLost ? *app.recording : logInRecorded();
        gsv::Room table;
        table.id = roomId;
        table.name = "Table " + std::to_string(roomId);
        table.isGame = true;
        c.push(gsv::RoomJoined{table});
        advance(0);
        return c;
    }
    // A reply of the table room, handed over by the pump's next look.
    void reply(const std::string& command, gsv::GsvObject params = {}, int roomId = kTableRoom) {
        app.recording->push(gsv::ExtensionResponse{command, std::move(params), roomId});
        advance(connection::LobbyBase::kPumpPace);
    }
    // The extension requests sent to the table since the login, oldest first.
    std::vector<gsv::ExtensionRequest> tableRequests() const {
        std::vector<gsv::ExtensionRequest> out;
        for (auto& r : app.recording->sent<gsv::ExtensionRequest>())
            if (r.command != "t") out.push_back(r);
        return out;
    }

    support::Harness harness;
    std::unique_ptr<ZoneInProcess> zone;
    OnlineApp app;
    connection::Start_gsv gsv;
    TableDouble table{gsv};
};

}  // namespace connection_test

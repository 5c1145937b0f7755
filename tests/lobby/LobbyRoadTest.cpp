// The lobby's road over the real wire: the server with its WebSocket listener on 127.0.0.1 at a free port, on a
// thread of its own; the app's client on the WebSocket transport. The loop is turned, its clock still, until each
// answer of the wire, within a bound on the wall clock; nothing sleeps.

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "LobbyFixture.h"
#include "platform/gsv/WebSocketTransport.h"
#include "server/core/Extension.h"
#include "server/net/AsioClock.h"
#include "server/net/WebSocketListener.h"
#include "table/Table.h"

namespace lobbytest {
namespace {

// The game server as its binary runs it, on a thread of its own; after the thread starts only the thread touches it.
class WireServer {
public:
    WireServer() {
        accounts.addDevAccounts(3);
        server::core::registerBuiltInExtensions(extensions);
        std::string error;
        const auto chosen = listener.start(error);
        EXPECT_TRUE(chosen) << error;
        port_ = chosen.value_or(0);
        configPath = std::filesystem::temp_directory_path() / ("orvanta-lobby-road-" + std::to_string(port_) + ".xml");
        std::ofstream(configPath) << "<gsvConfig><ip>127.0.0.1</ip><port>" << port_
                                  << "</port><zone>myOrvantaDemo</zone></gsvConfig>";
        thread_ = std::thread([this] { io.run(); });
    }
    ~WireServer() {
        boost::asio::post(io, [this] {
            listener.stop();
            zone.closeAll("server stopping");
            clock.callLater(0.1, [this] { io.stop(); });
        });
        thread_.join();
        std::filesystem::remove(configPath);
    }
    std::string token(const std::string& account) const { return tokens.issue(account, clock.epochSeconds()); }

    std::filesystem::path configPath;

private:
    boost::asio::io_context io{1};
    server::net::AsioClock clock{io};
    server::accounts::MemoryAccounts accounts;
    server::auth::SessionTokens tokens{std::string(32, 'r')};
    server::core::ExtensionRegistry extensions;
    server::core::Zone zone{clock, accounts, tokens, extensions};
    server::net::WebSocketListener listener{io, zone, server::net::WebSocketOptions{.port = 0}};
    int port_ = 0;
    std::thread thread_;
};

class WireApp : public shell::orvanta_web9 {
public:
    WireApp(platform::Services& services, WireServer& server)
        : orvanta_web9(
              services, [] {}, 7u),
          server_(server),
          loop_(services.loop()) {}
    std::string gsvConfigPath() const override { return server_.configPath.string(); }
    std::unique_ptr<gsv::Client> makeGsvClient() override {
        return std::make_unique<gsv::TransportClient>(loop_, std::make_unique<gsv::WebSocketTransport>(loop_));
    }

private:
    WireServer& server_;
    platform::Loop& loop_;
};

TEST(LobbyRoad, OverTheWireTheFirstSearchFollowsTheLobbyRoomAndANewTableOpensTheTable) {
    support::ServicesHarness harness;
    WireServer server;
    auto app = std::make_shared<WireApp>(harness.services(), server);
    harness.stage().addChild(app);
    harness.advance(0.001);
    app->playerFbId = "dev1";
    app->playerFbName = "Sami";
    app->gsv_class->sessionToken = server.token("dev1");
    // Turns the loop without moving its clock until `done`: the wire's answers come in their own time, and no
    // time-out of the loop's runs meanwhile. The bound is on the wall clock, as for any loopback wait.
    auto turnUntil = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) harness.advance(0);
        return done();
    };
    auto& lobbyObject = *lobby::LOBBY::of(*app->gsv_class);

    platform::Loop& loop = harness.loop();
    double joinedAt = -1;
    double firstResultAt = -1;
    platform::Connections watch;
    auto hook = [&] {
        watch.clear();
        watch += app->gsv_class->gsv->events().roomJoined.connect([&](const gsv::RoomJoined& j) {
            if (j.room.name == "homeChat" && joinedAt < 0) joinedAt = loop.now();
        });
        watch += app->gsv_class->gsv->events().roomFindResult.connect([&](const gsv::RoomFindResult&) {
            if (firstResultAt < 0) firstResultAt = loop.now();
        });
    };
    app->addScreen("Home");
    ASSERT_NE(app->gsv_class->gsv, nullptr);
    hook();
    ASSERT_TRUE(turnUntil([&] { return joinedAt >= 0; })) << "homeChat was not joined";
    harness.advance(lobby::LOBBY::kBuddyDrawDelay - 0.02);
    EXPECT_TRUE(lobbyObject.pendingSearches().empty() && firstResultAt < 0) << "no search before a second has passed";
    harness.advance(0.04);
    EXPECT_TRUE(lobbyObject.pendingSearches().size() == 1 || firstResultAt >= 0)
        << "the first search, a second after the join";
    ASSERT_TRUE(turnUntil([&] { return firstResultAt >= 0; })) << "no search was answered";
    EXPECT_TRUE(lobbyObject.pendingSearches().empty());
    EXPECT_TRUE(lobbyObject.homeRoomsArrayData.empty());

    app->gsv_class->username = "dev1";
    lobbyObject.create_room_clicked();
    ASSERT_TRUE(turnUntil([&] { return app->current_layout == "table"; })) << "the table did not open";
    EXPECT_NE(app->screenAs<table::Table>("table"), nullptr);
    EXPECT_TRUE(turnUntil([&] {
        for (const auto& room : app->gsv_class->gsv->joinedRooms())
            if (room.name == "homeChat") return false;
        return true;
    })) << "the lobby room was not left";
    EXPECT_EQ(lobbyObject.pumpsStarted(), 1);
    watch.clear();
    harness.stage().removeChild(app.get());
}

}  // namespace
}  // namespace lobbytest

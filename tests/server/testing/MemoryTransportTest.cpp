/*
 * Puts real app clients on an in-process zone and checks what their events report after login,
 * chat, a silent server and a malformed frame. The transport, the client and the zone's clock
 * share the fixture's loop, whose time is virtual, so a test moves things on by calling advance.
 * Each App turns its client's events into short strings in seen, and the tests compare those
 * strings, in order or by the last one.
 */
#include "server/testing/MemoryTransport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/gsv/TransportClient.h"
#include "server/accounts/MemoryAccounts.h"
#include "server/testing/LoopClock.h"

namespace gsv = platform::gsv;
using platform::gsv::GsvObject;

namespace server::testing {
namespace {

// The app's own client, on the memory transport, against a zone on the same virtual time.
class MemoryTransportTest : public ::testing::Test {
protected:
    MemoryTransportTest() {
        accounts.addDevAccounts(2);
        core::registerBuiltInExtensions(registry);
    }

    struct App {
        std::unique_ptr<gsv::TransportClient> client;
        MemoryTransport* transport = nullptr;
        std::vector<std::string> seen;
        // Declared last, so it is destroyed first, while seen and the client that the handlers use
        // still exist.
        platform::Connections connections;
    };

    std::unique_ptr<App> app() {
        auto a = std::make_unique<App>();
        auto transport = std::make_unique<MemoryTransport>(loop, zone);
        // The address is taken before the move hands ownership to the client; it stays usable as
        // long as the client keeps the transport.
        a->transport = transport.get();
        a->client = std::make_unique<gsv::TransportClient>(loop, std::move(transport));
        auto& e = a->client->events();
        // The handlers hold the App's heap address, which does not change when the unique_ptr is
        // returned.
        App* raw = a.get();
        a->connections += e.connection.connect(
            [raw](const gsv::ConnectionResult& r) { raw->seen.push_back(r.success ? "connected" : "not connected"); });
        a->connections +=
            e.login.connect([raw](const gsv::LoginOk& r) { raw->seen.push_back("login " + r.user.name); });
        a->connections += e.buddyListInit.connect([raw](const gsv::BuddyListInit&) { raw->seen.push_back("buddies"); });
        a->connections +=
            e.roomJoined.connect([raw](const gsv::RoomJoined& r) { raw->seen.push_back("joined " + r.room.name); });
        a->connections += e.publicMessage.connect([raw](const gsv::PublicMessage& m) {
            raw->seen.push_back("chat " + m.sender.name + ": " + m.message + " as " +
                                m.params.getText("playerName").value_or("?"));
        });
        a->connections +=
            e.connectionLost.connect([raw](const gsv::ConnectionLost& l) { raw->seen.push_back("lost " + l.reason); });
        return a;
    }
    // Each request waits for the loop to advance 0.1 s, since the next step needs the reply to the
    // one before.
    void logIn(App& a, const std::string& account) {
        a.client->connect("127.0.0.1", 9933);
        loop.advance(0.1);
        a.client->login(account, tokens.issue(account, clock.epochSeconds()), "myOrvantaDemo");
        loop.advance(0.1);
        a.client->initBuddyList();
        loop.advance(0.1);
        a.client->joinRoom("homeChat");
        loop.advance(0.1);
    }

    // The order matters: the clock is built on the loop, and the zone on the clock, accounts,
    // tokens and registry.
    platform::Loop loop;
    LoopClock clock{loop};
    accounts::MemoryAccounts accounts;
    auth::SessionTokens tokens{std::string(32, 's')};
    core::ExtensionRegistry registry;
    core::Zone zone{clock, accounts, tokens, registry};
};

TEST_F(MemoryTransportTest, TheAppsClientLogsInJoinsAndChatsThroughEncodedFrames) {
    auto ann = app();
    auto bob = app();
    logIn(*ann, "dev1");
    logIn(*bob, "dev2");
    EXPECT_EQ(ann->seen, (std::vector<std::string>{"connected", "login dev1", "buddies", "joined homeChat"}));
    ASSERT_TRUE(ann->client->lastJoinedRoom());
    // The sender asks to be shown as Bob, yet both clients must see Player 1: the name comes from
    // the server's side.
    EXPECT_TRUE(ann->client->sendPublicMessage("hi", GsvObject{}.putText("playerName", "Bob")));
    loop.advance(0.1);
    EXPECT_EQ(ann->seen.back(), "chat dev1: hi as Player 1");
    EXPECT_EQ(bob->seen.back(), "chat dev1: hi as Player 1");
}

TEST_F(MemoryTransportTest, TheServerClosingASessionIsALostConnectionAndTheKeepAliveHoldsIt) {
    auto ann = app();
    logIn(*ann, "dev1");
    loop.advance(60);  // probes answered by the transport
    EXPECT_TRUE(ann->client->isConnected());
    ann->transport->answerPings(false);
    // With pings unanswered, 21 s of silence must be enough for the loss to be reported and the
    // zone's session to be gone.
    loop.advance(21);
    EXPECT_EQ(ann->seen.back(), "lost silent too long");
    EXPECT_FALSE(ann->client->isConnected());
    EXPECT_EQ(zone.sessionCount(), 0u);
}

TEST_F(MemoryTransportTest, AMalformedFrameFromTheClientChangesNothingForIt) {
    auto ann = app();
    logIn(*ann, "dev1");
    ann->transport->sendRaw("[not a request]");
    loop.advance(0.1);
    EXPECT_TRUE(ann->client->sendPublicMessage("after", {}));
    loop.advance(0.1);
    EXPECT_EQ(ann->seen.back(), "chat dev1: after as Player 1");
}

}  // namespace
}  // namespace server::testing

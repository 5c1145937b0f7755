/*
 * Drives a transport client against a fake transport, with no network and a loop the test turns by
 * hand. Commands such as connect, login and disconnect reach the fake at once and are read back
 * from its records. Events travel the other way: the test emits what a server would send through
 * the transport's received signal, and the client hands it to its subscribers only when the loop
 * is advanced. The tests therefore check the state before and after each advance, comparing the
 * strings the fixture's handlers append to one shared list.
 */
#include "platform/gsv/TransportClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Loop.h"

namespace gsv = platform::gsv;
using platform::Loop;

namespace {

// A transport that remembers what the client asked of it; the test emits what the server would send.
struct FakeTransport : gsv::Transport {
    // Holds one "host:port" string for each open, in call order, so a repeated open shows up as a
    // second entry.
    std::vector<std::string> opened;
    std::vector<gsv::Request> sent;
    int closes = 0;
    void open(const std::string& host, int port) override { opened.push_back(host + ":" + std::to_string(port)); }
    void close() override { ++closes; }
    void send(const gsv::Request& request) override { sent.push_back(request); }
};

// Members are destroyed in reverse order of declaration, so the loop, declared before the client
// that is built on it, outlives that client.
class TransportClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder carries the test's name, so tests of this fixture never share a configuration
        // file. Clearing it first removes what a run that ended before TearDown left behind.
        dir = std::filesystem::path(::testing::TempDir()) / (std::string("orvanta-gsv-") + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto owned = std::make_unique<FakeTransport>();
        // The raw pointer is taken before ownership moves into the client. It is valid only while
        // the client lives, so no test may use it after resetting the client.
        transport = owned.get();
        client = std::make_unique<gsv::TransportClient>(loop, std::move(owned));
        connections += client->events().configLoaded.connect([this](const gsv::ConfigLoaded& e) {
            seen.push_back("loaded " + e.config.host + ":" + std::to_string(e.config.port));
        });
        connections += client->events().configLoadFailed.connect(
            [this](const gsv::ConfigLoadFailed& e) { seen.push_back("failed: " + e.reason); });
        connections += client->events().connection.connect(
            [this](const gsv::ConnectionResult& e) { seen.push_back(e.success ? "connected" : "not connected"); });
        connections += client->events().connectionLost.connect(
            [this](const gsv::ConnectionLost& e) { seen.push_back("lost " + e.reason); });
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Opening the stream truncates the file, so a second call in one test replaces the earlier
    // text. The stream is a temporary, so the text is flushed and closed before the path is
    // returned.
    std::string writeConfig(const std::string& text) {
        const auto path = dir / "gsv-config.xml";
        std::ofstream(path) << text;
        return path.string();
    }

    std::filesystem::path dir;
    Loop loop;
    FakeTransport* transport = nullptr;
    std::unique_ptr<gsv::TransportClient> client;
    platform::Connections connections;
    std::vector<std::string> seen;
};

TEST_F(TransportClientTest, LoadsItsConfigurationThenConnectsWhereItSays) {
    client->loadConfig(writeConfig("<gsvConfig><ip>10.1.2.3</ip><port>9933</port><zone>z</zone></gsvConfig>"));
    EXPECT_TRUE(seen.empty()) << "the load is reported later, so every handler is in place";
    EXPECT_TRUE(transport->opened.empty());
    loop.advance(0);
    EXPECT_EQ(seen, std::vector<std::string>{"loaded 10.1.2.3:9933"});
    // With no second argument to loadConfig, the same loop turn that reports the load also opens
    // the connection.
    EXPECT_EQ(transport->opened, std::vector<std::string>{"10.1.2.3:9933"});
    EXPECT_EQ(client->config()->zone, "z");

    client->connect();
    EXPECT_EQ(transport->opened.size(), 1u) << "a connection under way is not opened twice";

    transport->received.emit(gsv::ConnectionResult{true, {}});
    EXPECT_FALSE(client->isConnected()) << "what the transport receives is delivered on the loop";
    loop.advance(0);
    EXPECT_TRUE(client->isConnected());
    client->login("1001", "token", "myOrvantaDemo");
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(gsv::requestName(transport->sent[0]), "login");
}

TEST_F(TransportClientTest, AMissingOrMalformedConfigurationIsAFailureEvent) {
    client->loadConfig((dir / "absent.xml").string());
    loop.advance(0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("failed: cannot read"), std::string::npos) << seen[0];

    seen.clear();
    // The text breaks off inside the port element, so the file can be read but not parsed, unlike
    // the absent file above.
    client->loadConfig(writeConfig("<gsvConfig><ip>h</ip><port>99"));
    loop.advance(0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("malformed XML"), std::string::npos) << seen[0];
    EXPECT_TRUE(transport->opened.empty()) << "no connection without a configuration";

    // No load has succeeded and no address is given, so there is nowhere to connect to. The caller
    // learns this from a connection event, not from the call itself.
    client->connect();
    loop.advance(0);
    EXPECT_EQ(seen.back(), "not connected");
}

TEST_F(TransportClientTest, StaysWhenAskedAndSendsNothingBeforeConnecting) {
    client->loadConfig(writeConfig("<c><ip>h</ip><port>1</port><zone>z</zone></c>"), gsv::AfterLoad::Stay);
    loop.advance(0);
    EXPECT_TRUE(transport->opened.empty());
    client->login("1001", "", "z");
    client->sendKeepAlive();
    EXPECT_TRUE(transport->sent.empty());
    client->connect("127.0.0.1", 9933);
    EXPECT_EQ(transport->opened, std::vector<std::string>{"127.0.0.1:9933"}) << "an explicit address wins";
}

TEST_F(TransportClientTest, DisconnectClosesAndReportsTheLossOnce) {
    client->connect("h", 1);
    transport->received.emit(gsv::ConnectionResult{true, {}});
    loop.advance(0);
    client->disconnect();
    // The close reaches the transport inside the call, but the loss is queued: the newest entry is
    // still "connected" until the loop turns.
    EXPECT_EQ(transport->closes, 1);
    EXPECT_EQ(seen.back(), "connected");
    loop.advance(0);
    EXPECT_EQ(seen.back(), "lost manual");
    EXPECT_FALSE(client->isConnected());

    // The client is already disconnected here, so a second call must add no loss and the count
    // stays at 1.
    client->disconnect();
    loop.advance(0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "lost manual"), 1);
}

TEST_F(TransportClientTest, NothingArrivesAfterTheClientIsGone) {
    // This must come before the reset, which destroys the transport along with the client. The
    // event is then still waiting for the loop when its receiver goes, and turning the loop must
    // deliver nothing.
    transport->received.emit(gsv::ConnectionResult{true, {}});
    client.reset();
    loop.advance(1);
    EXPECT_TRUE(seen.empty());
}

}  // namespace

// The WebSocket transport against real sockets on 127.0.0.1, on a real-clock loop. No sleeping: the loop is turned
// until the awaited event, within a bound in loop seconds.
//
// Index:
//   [SECTION] Through the client, against the real server (in this process, and as its binary)
//   [SECTION] Opening
//   [SECTION] Losing the server
//   [SECTION] Frames

#include "platform/gsv/WebSocketTransport.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/core/Trace.h"
#include "platform/gsv/GsvEnvelope.h"
#include "platform/gsv/TransportClient.h"
#include "server/accounts/MemoryAccounts.h"
#include "server/auth/SessionToken.h"
#include "server/core/Extension.h"
#include "server/core/Zone.h"
#include "server/net/AsioClock.h"
#include "server/net/WebSocketListener.h"
#include "support/ServerProcess.h"
#include "support/WallClockWait.h"
#include "support/WebSocketPeer.h"

namespace gsv = platform::gsv;
using platform::Loop;
using testing_gsv::WebSocketPeer;

namespace {

// A frame the server may send, in the envelope's form.
std::string frameOf(const gsv::Event& event, std::optional<gsv::MessageId> re = {},
                    const gsv::WireLimits& limits = gsv::kServerMessageLimits) {
    auto text = gsv::encodeEvent(event, re, limits);
    EXPECT_TRUE(text) << text.error;
    return text ? *text.value : std::string();
}

std::string extensionFrame(const std::string& command) {
    return frameOf(gsv::ExtensionResponse{command, {}, {}});
}

// Records within records, `levels` deep.
gsv::GsvObject nested(int levels) {
    gsv::GsvObject record;
    record.putInt("n", levels);
    for (int i = 1; i < levels; ++i) {
        gsv::GsvObject outer;
        outer.putObject("inner", record);
        record = outer;
    }
    return record;
}

class WebSocketTransportTest : public ::testing::Test {
protected:
    // Turns the loop until `done`, for at most `bound` loop seconds.
    bool turnUntil(const std::function<bool()>& done, platform::Seconds bound = 5) {
        const platform::Seconds end = loop.now() + bound;
        while (!done() && loop.now() < end) loop.runDue();
        return done();
    }
    void turnFor(platform::Seconds seconds) {
        turnUntil([] { return false; }, seconds);
    }

    // A transport of the fixture's own, whose events land in `events`.
    gsv::WebSocketTransport& makeTransport(platform::Seconds connectTimeout = gsv::WebSocketTransport::kConnectTimeout,
                                           gsv::WireLimits limits = gsv::kServerMessageLimits) {
        transport = std::make_unique<gsv::WebSocketTransport>(loop, connectTimeout, limits);
        heard = transport->received.connect([this](const gsv::Event& e) { events.push_back(e); });
        return *transport;
    }
    void connectTo(const WebSocketPeer& peer) {
        events.clear();
        makeTransport().open("127.0.0.1", peer.port());
        ASSERT_TRUE(turnUntil([&] { return !events.empty(); }));
        const auto* result = std::get_if<gsv::ConnectionResult>(&events.front());
        ASSERT_TRUE(result && result->success) << (result ? result->error : std::string(gsv::eventName(events[0])));
        ASSERT_TRUE(turnUntil([&] { return peer.open() == 1; }));
        events.clear();
    }
    template <typename T>
    const T* last() const {
        return events.empty() ? nullptr : std::get_if<T>(&events.back());
    }

    Loop loop{Loop::Clock::Real};
    std::unique_ptr<gsv::WebSocketTransport> transport;
    platform::Connection heard;
    std::vector<gsv::Event> events;
};

// [SECTION] Through the client, against the real server

// The game server as its binary runs it, in this process on a thread of its own: the zone with dev accounts and
// session tokens, and its WebSocket listener on 127.0.0.1 at a free port. Built before the thread starts; after
// that only the thread touches it, until it is joined.
class InProcessServer {
public:
    InProcessServer() {
        accounts.addDevAccounts(2);
        server::core::registerBuiltInExtensions(extensions);
        std::string error;
        const auto chosen = listener.start(error);
        EXPECT_TRUE(chosen) << error;
        port_ = chosen.value_or(0);
        thread_ = std::thread([this] { io.run(); });
    }
    ~InProcessServer() {
        stop();
        thread_.join();
    }

    int port() const { return port_; }
    // A session token for a dev account, as the web services would issue it.
    std::string token(const std::string& account) const { return tokens.issue(account, clock.epochSeconds()); }
    // Stops as the binary does on SIGTERM: no more connections, every session closed with a close frame, and a
    // moment for those frames to go out.
    void stop() {
        boost::asio::post(io, [this] {
            if (stopping_) return;
            stopping_ = true;
            listener.stop();
            zone.closeAll("server stopping");
            clock.callLater(0.2, [this] { io.stop(); });
        });
    }

private:
    boost::asio::io_context io{1};
    server::net::AsioClock clock{io};
    server::accounts::MemoryAccounts accounts;
    server::auth::SessionTokens tokens{std::string(32, 'k')};
    server::core::ExtensionRegistry extensions;
    server::core::Zone zone{clock, accounts, tokens, extensions};
    server::net::WebSocketListener listener{io, zone, server::net::WebSocketOptions{.port = 0}};
    int port_ = 0;
    bool stopping_ = false;  // on the server's thread
    std::thread thread_;
};

TEST_F(WebSocketTransportTest, TheClientLogsInJoinsAndChatsWithTheServerThenLosesItWhenItStops) {
    InProcessServer server;
    gsv::TransportClient client(loop, std::make_unique<gsv::WebSocketTransport>(loop));
    std::vector<std::string> seen;
    platform::Connections c;
    c += client.events().connection.connect(
        [&](const gsv::ConnectionResult& e) { seen.push_back(e.success ? "connected" : "failed " + e.error); });
    c += client.events().login.connect([&](const gsv::LoginOk& e) { seen.push_back("login " + e.user.name); });
    c += client.events().loginError.connect(
        [&](const gsv::LoginError& e) { seen.push_back("login refused " + e.error.message); });
    c += client.events().roomJoined.connect([&](const gsv::RoomJoined& e) { seen.push_back("joined " + e.room.name); });
    c += client.events().publicMessage.connect([&](const gsv::PublicMessage& e) {
        seen.push_back("said " + e.message + (e.roomId == client.lastJoinedRoom()->id ? " here" : " elsewhere"));
    });
    c += client.events().connectionLost.connect(
        [&](const gsv::ConnectionLost& e) { seen.push_back("lost " + e.reason); });
    const auto step = [&](std::size_t count) { return turnUntil([&] { return seen.size() >= count; }); };

    client.connect("127.0.0.1", server.port());
    ASSERT_TRUE(step(1));
    client.login("dev1", server.token("dev1"), "myOrvantaDemo");
    ASSERT_TRUE(step(2));
    client.joinRoom("homeChat");
    ASSERT_TRUE(step(3));
    EXPECT_TRUE(client.sendPublicMessage("hello"));
    ASSERT_TRUE(step(4));
    EXPECT_EQ(seen, (std::vector<std::string>{"connected", "login dev1", "joined homeChat", "said hello here"}));
    EXPECT_TRUE(client.isConnected());

    server.stop();
    ASSERT_TRUE(step(5));
    EXPECT_EQ(seen.back(), "lost closed by the server: server stopping");
    EXPECT_FALSE(client.isConnected());
}

// The binary as scripts/run starts it, in a temporary data folder at a free port, with an app's client logged in
// when SIGTERM comes.
TEST_F(WebSocketTransportTest, TheServerBinaryTakesTheClientAndStopsOnSigtermWithExitZero) {
    support::ServerProcess server("orvanta-ws-binary");
    ASSERT_TRUE(server.start()) << server.log();
    const std::string token = server.token("dev1");
    const auto log = [&] { return server.log(); };

    gsv::TransportClient client(loop, std::make_unique<gsv::WebSocketTransport>(loop));
    std::vector<std::string> seen;
    platform::Connections c;
    c += client.events().connection.connect([&](const gsv::ConnectionResult& e) { seen.push_back(e.error); });
    c += client.events().login.connect([&](const gsv::LoginOk& e) { seen.push_back("login " + e.user.name); });
    c += client.events().connectionLost.connect([&](const gsv::ConnectionLost& e) { seen.push_back(e.reason); });
    client.connect("127.0.0.1", server.wsPort());
    ASSERT_TRUE(turnUntil([&] { return seen.size() == 1; }));
    ASSERT_TRUE(client.isConnected()) << seen[0];
    client.login("dev1", token, "myOrvantaDemo");
    ASSERT_TRUE(turnUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1], "login dev1") << log();

    server.terminate();
    const platform::Seconds stopAt = loop.now();
    ASSERT_TRUE(turnUntil([&] { return seen.size() == 3; }, 2));
    EXPECT_NE(seen[2].find("server stopping"), std::string::npos) << seen[2];
    ASSERT_TRUE(turnUntil([&] { return server.exited(); }, 2)) << log();
    EXPECT_LT(loop.now() - stopAt, 2.0);
    EXPECT_EQ(server.exitCode(), 0) << log();
}

// [SECTION] Opening

TEST_F(WebSocketTransportTest, NothingListeningOrNoSuchPortIsAFailedConnection) {
    for (int port : {WebSocketPeer::closedPort(), 0, 70000}) {
        SCOPED_TRACE(port);
        events.clear();
        makeTransport().open("127.0.0.1", port);
        EXPECT_TRUE(events.empty()) << "never inside open";
        ASSERT_TRUE(turnUntil([&] { return !events.empty(); }));
        ASSERT_EQ(events.size(), 1u);
        const auto* result = last<gsv::ConnectionResult>();
        ASSERT_NE(result, nullptr) << gsv::eventName(events.back());
        EXPECT_FALSE(result->success);
        EXPECT_NE(result->error.find(std::to_string(port)), std::string::npos) << result->error;
    }
}

TEST_F(WebSocketTransportTest, AnUnansweredHandshakeFailsAtTheBoundWhileFramesGoOn) {
    WebSocketPeer silent(WebSocketPeer::Mode::Silent);
    constexpr platform::Seconds kBound = 0.3;
    int frames = 0;
    auto counting = loop.onFrame([&] { ++frames; });
    const platform::Seconds start = loop.now();
    makeTransport(kBound).open("127.0.0.1", silent.port());
    ASSERT_TRUE(turnUntil([&] { return !events.empty(); }, kBound + 10));
    const platform::Seconds took = loop.now() - start;

    const auto* result = last<gsv::ConnectionResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->success);
    EXPECT_NE(result->error.find("within"), std::string::npos) << result->error;
    EXPECT_EQ(silent.accepted(), 1) << "the TCP connection was made; only the handshake went unanswered";
    EXPECT_GE(took, kBound);
    // Wide upper margin: the bound is real time, and a loaded machine may turn the loop late.
    EXPECT_LT(took, kBound + 5.0);
    // A handshake that blocked the loop would leave at most a frame or two.
    EXPECT_GE(frames, 4) << "the loop kept drawing while the handshake hung";

    // The socket is let go: nothing more comes, not even when the stalled peer later hangs up.
    silent.stop();
    turnFor(0.1);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(WebSocketTransportTest, ClosingAtTheClientsWishReportsNothing) {
    WebSocketPeer peer;
    connectTo(peer);
    transport->close();
    ASSERT_TRUE(turnUntil([&] { return peer.open() == 0; })) << "the server sees the session end";
    turnFor(0.05);
    EXPECT_TRUE(events.empty()) << gsv::eventName(events.front());

    // A close while the handshake is still under way reports nothing either, not even at the bound.
    WebSocketPeer silent(WebSocketPeer::Mode::Silent);
    makeTransport(0.1).open("127.0.0.1", silent.port());
    ASSERT_TRUE(turnUntil([&] { return silent.accepted() == 1; }));
    transport->close();
    turnFor(0.3);
    EXPECT_TRUE(events.empty());

    // And the same transport opens again afterwards.
    transport->open("127.0.0.1", peer.port());
    ASSERT_TRUE(turnUntil([&] { return !events.empty(); }));
    const auto* result = last<gsv::ConnectionResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->success) << result->error;
}

TEST_F(WebSocketTransportTest, ATransportDestroyedMidWayLeavesNothingBehind) {
    WebSocketPeer peer;
    // While opening: the handlers pending on its sockets go with it.
    makeTransport().open("127.0.0.1", peer.port());
    loop.runDue();
    transport.reset();
    turnFor(0.05);

    // While writing, with a queue behind the frame on the wire.
    connectTo(peer);
    for (int i = 0; i < 100; ++i) transport->send(gsv::PublicMessageRequest{std::string(1000, 'm'), {}, 3});
    loop.runDue();
    transport.reset();
    support::turnUntilWall([&] { return peer.open() == 0; }, [] { std::this_thread::yield(); });
    EXPECT_EQ(peer.open(), 0) << "the server sees the session end";
}

// [SECTION] Losing the server

TEST_F(WebSocketTransportTest, AServerThatGoesAwayIsALostConnection) {
    struct Case {
        const char* name;
        std::function<void(WebSocketPeer&)> goAway;
        const char* reason;
    };
    const Case cases[] = {
        {"process gone", [](WebSocketPeer& p) { p.stop(); }, ""},
        {"orderly close", [](WebSocketPeer& p) { p.closeAll("shutting down"); }, "shutting down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocketPeer peer;
        connectTo(peer);
        c.goAway(peer);
        ASSERT_TRUE(turnUntil([&] { return !events.empty(); }));
        const auto* lost = last<gsv::ConnectionLost>();
        ASSERT_NE(lost, nullptr) << gsv::eventName(events.back());
        EXPECT_NE(lost->reason.find(c.reason), std::string::npos) << lost->reason;
        turnFor(0.05);
        EXPECT_EQ(events.size(), 1u) << "lost once";
        transport->send(gsv::ExtensionRequest{"t", {}, {}});  // dropped with a trace, nothing else
    }
}

// [SECTION] Frames

TEST_F(WebSocketTransportTest, RequestsGoOutOneFrameEachInOrderWithTheirNumbers) {
    WebSocketPeer peer;
    transport = nullptr;
    {
        platform::TraceCapture traces;
        makeTransport().send(gsv::ExtensionRequest{"early", {}, {}});
        EXPECT_TRUE(traces.contains("not connected")) << "a request before the connection is dropped";
    }
    connectTo(peer);
    constexpr int kCount = 300;
    for (int i = 0; i < kCount; ++i) {
        gsv::GsvObject params;
        params.putInt("i", i);
        params.putText("pad", std::string(100, 'x'));
        transport->send(gsv::ExtensionRequest{"Card", params, 5});
    }
    transport->send(gsv::JoinRoomRequest{std::string("homeChat"), ""});
    transport->send(gsv::JoinRoomRequest{7, ""});
    ASSERT_TRUE(turnUntil([&] { return peer.received().size() == kCount + 2u; }));

    const auto frames = peer.received();
    for (int i = 0; i < kCount; ++i) {
        auto decoded = gsv::decodeRequest(frames[i]);
        ASSERT_TRUE(decoded) << decoded.error;
        const auto* r = std::get_if<gsv::ExtensionRequest>(&decoded.value->request);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->params.getInt("i"), i);
        EXPECT_EQ(decoded.value->id, std::nullopt) << "the server answers no extension request by number";
    }
    auto first = gsv::decodeRequest(frames[kCount]);
    auto second = gsv::decodeRequest(frames[kCount + 1]);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first.value->id && second.value->id) << "a join is answered, so it carries a number";
    EXPECT_NE(*first.value->id, *second.value->id);
}

TEST_F(WebSocketTransportTest, ARequestBeyondTheClientLimitsStaysHome) {
    WebSocketPeer peer;
    connectTo(peer);
    platform::TraceCapture traces;
    gsv::GsvObject big;
    big.putText("chat", std::string(gsv::kClientMessageLimits.maxBytes, 'a'));
    transport->send(gsv::PublicMessageRequest{"hi", big, 3});
    transport->send(gsv::PublicMessageRequest{"after", {}, 3});
    ASSERT_TRUE(turnUntil([&] { return peer.received().size() == 1u; }));
    EXPECT_TRUE(traces.contains("cannot send publicMessage")) << "the server would refuse it";
    auto decoded = gsv::decodeRequest(peer.received()[0]);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(std::get<gsv::PublicMessageRequest>(decoded.value->request).message, "after");
}

TEST_F(WebSocketTransportTest, AMalformedFrameIsDroppedAndTheLinkGoesOn) {
    struct Case {
        const char* name;
        std::string frame;
        bool binary = false;
    };
    const Case cases[] = {
        {"not JSON", "hello"},
        {"not an object", "[1,2]"},
        {"unknown kind", R"({"t":"nonsense"})"},
        {"missing members", R"({"t":"roomJoined"})"},
        {"wrong type", R"({"t":"extensionResponse","command":7,"params":{}})"},
        {"an Int beyond 32 bits", R"({"t":"extensionResponse","command":"c","params":{"n":["i",4294967296]}})"},
        {"the client's own event", R"({"t":"connectionLost","reason":"x"})"},
        {"binary", frameOf(gsv::ExtensionResponse{"GetVars", {}, 3}), true},
    };
    WebSocketPeer peer;
    connectTo(peer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        platform::TraceCapture traces;
        if (c.binary) {
            peer.sendBinary(c.frame);
        } else {
            peer.sendText(c.frame);
        }
        peer.sendText(extensionFrame("after"));
        ASSERT_TRUE(turnUntil([&] { return !events.empty(); }));
        ASSERT_EQ(events.size(), 1u);
        const auto* after = last<gsv::ExtensionResponse>();
        ASSERT_NE(after, nullptr) << gsv::eventName(events.back());
        EXPECT_EQ(after->command, "after");
        EXPECT_TRUE(traces.contains("dropped")) << "the drop is traced";
    }
}

TEST_F(WebSocketTransportTest, AFrameBeyondTheServerLimitsEndsTheLink) {
    // The peer writes what this side must refuse, so it encodes within limits of its own.
    gsv::WireLimits loose = gsv::kServerMessageLimits;
    loose.maxDepth *= 2;
    loose.maxArrayLength *= 32;
    gsv::GsvObject longList;
    longList.putIntArray("ids", std::vector<int>(gsv::kServerMessageLimits.maxArrayLength + 1, 1));
    gsv::GsvObject farTooLongList;
    farTooLongList.putIntArray("ids", std::vector<int>(gsv::kServerMessageLimits.maxArrayLength * 16 + 1, 1));
    struct Case {
        const char* name;
        std::string frame;
    };
    const Case cases[] = {
        {"too many bytes", R"({"t":"extensionResponse","command":")" +
                               std::string(gsv::kServerMessageLimits.maxBytes, 'a') + R"(","params":{}})"},
        {"too deep",
         frameOf(gsv::ExtensionResponse{"deep", nested(gsv::kServerMessageLimits.maxDepth + 1), {}}, {}, loose)},
        {"too long an array", frameOf(gsv::ExtensionResponse{"long", longList, {}}, {}, loose)},
        {"far too long an array", frameOf(gsv::ExtensionResponse{"long", farTooLongList, {}}, {}, loose)},
        {"too long an array in a frame that is wrong besides",
         R"({"t":"nonsense","ids":[)" +
             [] {
                 std::string items = "1";
                 for (std::size_t i = 0; i < gsv::kServerMessageLimits.maxArrayLength; ++i) items += ",1";
                 return items;
             }() +
             "]}"},
        // A text frame must be UTF-8: a WebSocket that sends anything else has broken the protocol itself.
        {"not UTF-8", "{\"t\":\"extensionResponse\",\"command\":\"\xff\",\"params\":{}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocketPeer peer;
        connectTo(peer);
        peer.sendText(c.frame);
        peer.sendText(extensionFrame("after"));
        ASSERT_TRUE(turnUntil([&] { return !events.empty(); }));
        ASSERT_EQ(events.size(), 1u);
        EXPECT_NE(last<gsv::ConnectionLost>(), nullptr) << gsv::eventName(events.back());
        ASSERT_TRUE(turnUntil([&] { return peer.open() == 0; }));
        EXPECT_EQ(events.size(), 1u) << "nothing after the loss";
    }
}

}  // namespace

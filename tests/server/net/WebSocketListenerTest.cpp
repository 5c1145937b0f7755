/*
 * Runs a listener and its zone on a background thread and talks to them over loopback from clients
 * on the test thread. A test adjusts settings and options first, then calls start(), which builds
 * the zone and the listener before the thread begins. After that the zone is reached through
 * onServer, which posts work to the server's thread and waits for the answer. TearDown takes
 * things apart in the same way, then stops the loop and joins the thread.
 */
#include "server/net/WebSocketListener.h"

#include <gtest/gtest.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <future>
#include <thread>

#include "platform/gsv/GsvEnvelope.h"
#include "server/accounts/MemoryAccounts.h"
#include "server/net/AsioClock.h"

namespace server::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace gsv = platform::gsv;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// A client on its own io_context; every wait is bounded.
class Client {
public:
    // The socket is opened by hand because a small receive buffer has to be set before connecting
    // to hold for the whole connection. Connect and handshake block, and throw on failure.
    explicit Client(int port, int receiveBuffer = 0) : ws_(io_) {
        auto& socket = beast::get_lowest_layer(ws_).socket();
        socket.open(tcp::v4());
        if (receiveBuffer > 0) socket.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
        ws_.handshake("127.0.0.1", "/");
    }
    void send(const std::string& text) {
        ws_.text(true);
        ws_.write(asio::buffer(text));
    }
    void sendBinary(const std::string& bytes) {
        ws_.binary(true);
        ws_.write(asio::buffer(bytes));
        ws_.text(true);
    }
    void send(const gsv::Request& request, std::optional<gsv::MessageId> id = {}) {
        send(*gsv::encodeRequest(request, id).value);
    }
    // The next event, or empty when none came in time (the read stays pending for the next call: cancelling it
    // would end the WebSocket) or the connection ended.
    std::optional<gsv::Event> read(std::chrono::milliseconds within = 2000ms) {
        // A stream allows one read at a time. After a timeout the old read is still pending, so
        // this call only goes on waiting for it.
        if (!pending_) {
            pending_ = true;
            result_.reset();
            ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) { result_ = ec; });
        }
        // An io_context that ran out of work stays stopped, and would run nothing more until
        // restarted.
        io_.restart();
        const auto deadline = std::chrono::steady_clock::now() + within;
        // One message can take several handlers, so this loops until the read's own completion
        // sets result_; a return of 0 means the deadline passed.
        while (!result_ && io_.run_one_until(deadline)) {
        }
        if (!result_) return std::nullopt;
        pending_ = false;
        if (*result_) {
            ended = true;
            return std::nullopt;
        }
        auto frame = gsv::decodeEvent(beast::buffers_to_string(buffer_.data()));
        buffer_.consume(buffer_.size());
        // A frame that does not decode also gives an empty answer, but `ended` stays false.
        if (!frame) return std::nullopt;
        return frame.value->event;
    }
    template <typename T>
    std::optional<T> readUntil(std::chrono::milliseconds within = 2000ms) {
        // Events of other types are read and thrown away. `within` applies to each read, so the
        // count of 50 is what bounds a steady stream of them.
        for (int i = 0; i < 50; ++i) {
            auto e = read(within);
            if (!e) return std::nullopt;
            if (auto* t = std::get_if<T>(&*e)) return *t;
        }
        return std::nullopt;
    }

    bool ended = false;

private:
    asio::io_context io_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::optional<beast::error_code> result_;
    bool pending_ = false;
};

class WebSocketListenerTest : public ::testing::Test {
protected:
    WebSocketListenerTest() { accounts.addDevAccounts(4); }
    int start(WebSocketOptions options = {}) {
        // Port 0 lets the system pick a free one; the listener's start() answers the port that the
        // clients then use.
        options.port = 0;
        registerBuiltInExtensionsOnce();
        zone_ = std::make_unique<core::Zone>(clock_, accounts, tokens, registry, settings);
        listener_ = std::make_unique<WebSocketListener>(io_, *zone_, options);
        std::string error;
        const auto port = listener_->start(error);
        EXPECT_TRUE(port) << error;
        thread_ = std::thread([this] { io_.run(); });
        return port.value_or(0);
    }
    // Runs on the server's thread and waits for it.
    template <typename F>
    auto onServer(F fn) {
        // The posted handler refers to this local task, and get() holds the frame until the result
        // is set. Calling this from the server's thread would deadlock, as the wait would block
        // the thread that has to run the task.
        std::packaged_task<decltype(fn())()> task(std::move(fn));
        auto result = task.get_future();
        asio::post(io_, [&task] { task(); });
        return result.get();
    }
    void TearDown() override {
        if (thread_.joinable()) {
            // The sessions are closed and the listener destroyed on the thread that runs their
            // handlers, while the loop still turns. Only then is the loop stopped and the thread
            // joined.
            onServer([&] {
                zone_->closeAll("test over");
                listener_.reset();
            });
            guard_.reset();
            io_.stop();
            thread_.join();
        }
    }

    void registerBuiltInExtensionsOnce() {
        if (!registered_) core::registerBuiltInExtensions(registry);
        registered_ = true;
    }
    // Returns once the room is joined, so the events waited for here are already consumed. A
    // failed assertion leaves only this helper, not the calling test.
    void login(Client& c, const std::string& account) {
        c.send(gsv::LoginRequest{account, tokens.issue(account, clock_.epochSeconds()), "myOrvantaDemo"}, 1);
        ASSERT_TRUE(c.readUntil<gsv::LoginOk>());
        c.send(gsv::JoinRoomRequest{std::string("homeChat"), ""}, 2);
        ASSERT_TRUE(c.readUntil<gsv::RoomJoined>());
    }

    accounts::MemoryAccounts accounts;
    auth::SessionTokens tokens{std::string(32, 's')};
    core::ExtensionRegistry registry;
    core::ZoneSettings settings;

private:
    // Declared ahead of the clock, zone and listener, so it is destroyed after them.
    asio::io_context io_;
    // Keeps run() from returning while there is no work, such as before the first client connects.
    asio::executor_work_guard<asio::io_context::executor_type> guard_{io_.get_executor()};
    AsioClock clock_{io_};
    std::unique_ptr<core::Zone> zone_;
    std::unique_ptr<WebSocketListener> listener_;
    std::thread thread_;
    bool registered_ = false;

protected:
    core::Zone& zone() { return *zone_; }
};

TEST_F(WebSocketListenerTest, LogsInJoinsAndChatsOverARealSocket) {
    const int port = start();
    Client ann(port), bob(port);
    login(ann, "dev1");
    login(bob, "dev2");
    const int lobby = onServer([&] { return zone().lobbyRoomId(); });
    ann.send(gsv::PublicMessageRequest{"hello", {}, lobby});
    // The sender gets its own message back too, so both clients are read.
    for (Client* c : {&ann, &bob}) {
        auto m = c->readUntil<gsv::PublicMessage>();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->message, "hello");
        EXPECT_EQ(m->params.getText("playerName"), "Player 1");
    }
    // A binary frame and a bad text are dropped; the session carries on.
    ann.sendBinary(std::string("\x00\x01", 2));
    ann.send("{broken");
    ann.send(gsv::PublicMessageRequest{"again", {}, lobby});
    // Bob's next public message is "again", which shows that neither dropped frame reached him as
    // chat.
    EXPECT_EQ(bob.readUntil<gsv::PublicMessage>()->message, "again");
    EXPECT_EQ(onServer([&] { return zone().sessionCount(); }), 2u);
}

TEST_F(WebSocketListenerTest, AnsweredProbesKeepAQuietClientAndUnansweredOnesLoseIt) {
    // The quiet spell of 1.5 s below spans about 15 probes and more than three silent limits, so a
    // client whose answers did not count would be gone by its end.
    settings.pingEvery = 0.1;
    settings.silentLimit = 0.4;
    const int port = start();
    Client reading(port), deaf(port);
    login(reading, "dev1");
    login(deaf, "dev2");
    // A client answers probes while it reads; the deaf one never reads again, so its answers never go out.
    // What is left of the login comes first; then a quiet spell of many probes.
    for (int i = 0; i < 10 && reading.read(300ms); ++i) {
    }
    // The stream answers pings inside its pending read, so this call keeps the client alive
    // although it returns nothing.
    EXPECT_FALSE(reading.read(1500ms)) << "nothing but probes should come";
    EXPECT_FALSE(reading.ended);
    EXPECT_EQ(onServer([&] { return zone().sessionCount(); }), 1u);
    const int lobby = onServer([&] { return zone().lobbyRoomId(); });
    reading.send(gsv::PublicMessageRequest{"awake", {}, lobby});
    EXPECT_EQ(reading.readUntil<gsv::PublicMessage>()->message, "awake");
}

TEST_F(WebSocketListenerTest, AStalledHandshakeIsDroppedBeforeTheZoneHearsOfIt) {
    WebSocketOptions options;
    options.handshakeTimeout = 0.2;
    const int port = start(options);
    asio::io_context io;
    tcp::socket raw(io);
    raw.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    std::array<char, 16> buf{};
    std::optional<beast::error_code> result;
    // Nothing is ever sent on this socket, so the read can only end when the server closes it. The
    // 3 s run leaves ample room beyond the 0.2 s timeout.
    raw.async_read_some(asio::buffer(buf), [&](beast::error_code ec, std::size_t) { result = ec; });
    io.run_for(3s);
    ASSERT_TRUE(result) << "the server kept a silent connection";
    EXPECT_TRUE(*result);  // closed
    EXPECT_EQ(onServer([&] { return zone().sessionCount(); }), 0u);
    Client fine(port);  // the port still takes good clients
    login(fine, "dev1");
}

TEST_F(WebSocketListenerTest, AReaderThatStallsPastTheQueueLimitIsClosedAndOthersGoOn) {
    WebSocketOptions options;
    // At 3500 characters a message, the 19th one queued passes 65536 bytes, once the sockets' own
    // buffers are full.
    options.maxQueuedBytes = 64 * 1024;
    // The loop below chats as fast as its echoes return, so the rates are set far above that.
    settings.rates.all = {1e6, 1e6};
    settings.rates.chat = {1e6, 1e6};
    const int port = start(options);
    Client stalled(port, 4096), talker(port);
    login(stalled, "dev1");
    login(talker, "dev2");
    const int lobby = onServer([&] { return zone().lobbyRoomId(); });
    const std::string big(3500, 'x');
    bool closed = false;
    // Each message reaches both; the stalled one never reads, so its queue grows until the server gives up on it.
    for (int i = 0; i < 4000 && !closed; ++i) {
        talker.send(gsv::PublicMessageRequest{big, {}, lobby});
        // Reading each echo keeps the talker's own queue from growing, and shows that the stalled
        // client does not hold it up.
        ASSERT_TRUE(talker.readUntil<gsv::PublicMessage>()) << "the talker was held up at message " << i;
        // Asked only every 50th message, since each question is a round trip to the server's
        // thread.
        if (i % 50 == 0) closed = onServer([&] { return zone().sessionCount(); }) == 1;
    }
    EXPECT_TRUE(closed);
    talker.send(gsv::PublicMessageRequest{"still", {}, lobby});
    EXPECT_EQ(talker.readUntil<gsv::PublicMessage>()->message, "still");
}

}  // namespace
}  // namespace server::net

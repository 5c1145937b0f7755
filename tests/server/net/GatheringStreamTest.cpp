#include "server/net/GatheringStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

using ServerStream = websocket::stream<GatheringStream<beast::tcp_stream>>;

// A server-side WebSocket stream on the gathering layer and a plain client, joined over loopback on one io_context.
// Every wait runs the io_context until a condition holds, bounded in time.
class GatheringStreamTest : public ::testing::Test {
protected:
    void connect(std::size_t limit = 1024 * 1024, int clientReceiveBuffer = 0) {
        tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        auto& socket = beast::get_lowest_layer(client).socket();
        socket.open(tcp::v4());
        if (clientReceiveBuffer > 0) socket.set_option(asio::socket_base::receive_buffer_size(clientReceiveBuffer));
        socket.connect(acceptor.local_endpoint());
        server.emplace(limit, acceptor.accept());
        server->next_layer().onError([this](beast::error_code ec) { errors.push_back(ec); });
        bool accepted = false, handshaken = false;
        server->async_accept([&](beast::error_code ec) { accepted = !ec; });
        client.async_handshake("127.0.0.1", "/", [&](beast::error_code ec) { handshaken = !ec; });
        ASSERT_TRUE(runUntil([&] { return accepted && handshaken; }));
    }

    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds within = 3000ms) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        io.restart();
        while (!done() && std::chrono::steady_clock::now() < deadline) io.run_one_for(10ms);
        return done();
    }

    // Writes the texts one after another, each started by the previous one's completion, as the listener does;
    // `then` runs from the last one's completion.
    void writeChain(std::deque<std::string> texts, std::function<void()> then = {}) {
        pending = std::move(texts);
        afterChain = std::move(then);
        writeNext();
    }
    void writeNext() {
        if (pending.empty()) {
            if (afterChain) std::exchange(afterChain, {})();
            return;
        }
        bool completed = false;
        server->text(true);
        server->async_write(asio::buffer(pending.front()), [this, &completed](beast::error_code ec, std::size_t) {
            completed = true;
            writeErrors.push_back(ec);
            pending.pop_front();
            writeNext();
        });
        EXPECT_FALSE(completed) << "a write completed inside the call that started it";
    }

    // Reads client frames into `received` until the link ends.
    void readOnClient() {
        client.async_read(clientBuffer, [this](beast::error_code ec, std::size_t) {
            if (ec) {
                clientEnd = ec;
                return;
            }
            received.push_back(beast::buffers_to_string(clientBuffer.data()));
            clientBuffer.consume(clientBuffer.size());
            readOnClient();
        });
    }

    // Puts the texts as whole unmasked text frames (all shorter than 126 bytes), as the listener does.
    void putFrames(const std::deque<std::string>& texts) {
        for (const auto& t : texts) {
            const std::array<unsigned char, 2> header{0x81, static_cast<unsigned char>(t.size())};
            putErrors.push_back(server->next_layer().put(std::array{asio::buffer(header), asio::buffer(t)}));
        }
    }

    static std::deque<std::string> numbered(int count, std::size_t size) {
        std::deque<std::string> texts;
        for (int i = 0; i < count; ++i) {
            std::string t = std::to_string(i) + ":";
            t.resize(size, static_cast<char>('a' + i % 26));
            texts.push_back(std::move(t));
        }
        return texts;
    }

    asio::io_context io;
    websocket::stream<beast::tcp_stream> client{io};
    std::optional<ServerStream> server;
    std::deque<std::string> pending;
    std::function<void()> afterChain;
    std::vector<beast::error_code> writeErrors;
    std::vector<beast::error_code> putErrors;
    std::vector<beast::error_code> errors;  // what the layer reported
    beast::flat_buffer clientBuffer;
    std::vector<std::string> received;
    std::optional<beast::error_code> clientEnd;
};

TEST_F(GatheringStreamTest, ABurstOfFramesLeavesInTwoSocketWritesAndInOrder) {
    connect();
    readOnClient();
    // The first frame leaves at once; the others, put while that write is out, follow together.
    const auto burst = numbered(40, 100);
    const std::size_t before = server->next_layer().socketWrites();
    putFrames(burst);
    ASSERT_TRUE(runUntil([&] { return received.size() == burst.size(); }));
    EXPECT_EQ(server->next_layer().socketWrites() - before, 2u);
    EXPECT_EQ(std::vector<std::string>(burst.begin(), burst.end()), received);
    EXPECT_EQ(server->next_layer().pendingBytes(), 0u);

    // Frames the stream writes itself, one per turn, mix with put ones in the order they were written.
    received.clear();
    writeChain(numbered(3, 200));
    putFrames({"after"});
    ASSERT_TRUE(runUntil([&] { return received.size() == 4; }));
    EXPECT_EQ(received.front().substr(0, 2), "0:");
    EXPECT_EQ(received[1], "after");
    EXPECT_EQ(received.back().substr(0, 2), "2:");
    EXPECT_TRUE(errors.empty());
}

TEST_F(GatheringStreamTest, WhatTheSocketCannotTakeAtOnceFollowsInOrder) {
    connect(1024 * 1024, 4096);
    beast::get_lowest_layer(*server).socket().set_option(asio::socket_base::send_buffer_size(4096));
    // Frames that stop part-way into the socket's buffer, one per turn (each offered to the socket at once) and then
    // in bursts, while the client reads nothing yet.
    std::deque<std::string> all;
    for (int turn = 0; turn < 30; ++turn) {
        auto texts = numbered(turn < 20 ? 1 : 40, 125);
        for (auto& t : texts) t = std::to_string(turn) + "." + t.substr(0, 120);
        putFrames(texts);
        all.insert(all.end(), texts.begin(), texts.end());
        runUntil([] { return false; }, 1ms);
    }
    EXPECT_GT(server->next_layer().pendingBytes(), 0u) << "the socket took everything: nothing was left to follow";
    readOnClient();
    ASSERT_TRUE(runUntil([&] { return received.size() == all.size(); }));
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.end()), received);
    EXPECT_EQ(server->next_layer().pendingBytes(), 0u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(GatheringStreamTest, PongsAndTheCloseTakeTheirPlacesBetweenWholeFrames) {
    connect();
    int pongs = 0;
    client.control_callback([&](websocket::frame_type kind, beast::string_view) {
        if (kind == websocket::frame_type::pong) ++pongs;
    });
    // The server reads, so its stream answers the client's pings on its own while the frames are being written.
    beast::flat_buffer serverBuffer;
    std::optional<beast::error_code> serverEnd;
    std::function<void()> serverRead = [&] {
        server->async_read(serverBuffer, [&](beast::error_code ec, std::size_t) {
            if (ec) return void(serverEnd = ec);
            serverBuffer.consume(serverBuffer.size());
            serverRead();
        });
    };
    serverRead();
    readOnClient();
    // Bursts of frames, put from handlers of their own, while the client's pings come in.
    std::deque<std::string> texts;
    for (int burst = 0; burst < 30; ++burst) {
        auto some = numbered(10, 120);
        for (auto& t : some) t = std::to_string(burst) + "." + t;
        texts.insert(texts.end(), some.begin(), some.end());
        asio::post(io, [this, some] { putFrames(some); });
    }
    int pings = 0;
    std::function<void()> ping = [&] {
        if (pings == 20) return;
        client.async_ping("p", [&](beast::error_code ec) {
            ASSERT_FALSE(ec);
            ++pings;
            ping();
        });
    };
    ping();
    ASSERT_TRUE(runUntil([&] { return received.size() == texts.size() && pongs == 20; }));
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.end()), received);

    // A close started in the same turn as the last frames goes after them; the client's answer ends the link
    // cleanly.
    bool closed = false;
    putFrames(numbered(3, 50));
    server->async_close(websocket::close_reason(websocket::close_code::normal, "bye"),
                        [&](beast::error_code ec) { closed = !ec; });
    ASSERT_TRUE(runUntil([&] { return closed && clientEnd.has_value(); }));
    EXPECT_EQ(*clientEnd, websocket::error::closed);
    EXPECT_EQ(client.reason().reason, "bye");
    EXPECT_EQ(received.size(), texts.size() + 3);
}

TEST_F(GatheringStreamTest, AClosingClientGetsTheServersAnswerBeforeTheSocketGoes) {
    connect();
    // The server's read sees the close, writes its answer into the layer and tears the link down at once: the
    // answer must reach the client first, or the client's close ends with a broken link.
    beast::flat_buffer serverBuffer;
    std::optional<beast::error_code> serverEnd;
    server->async_read(serverBuffer, [&](beast::error_code ec, std::size_t) { serverEnd = ec; });
    std::optional<beast::error_code> clientClosed;
    client.async_close(websocket::close_code::going_away, [&](beast::error_code ec) { clientClosed = ec; });
    ASSERT_TRUE(runUntil([&] { return clientClosed && serverEnd; }));
    EXPECT_FALSE(*clientClosed) << clientClosed->message();
    EXPECT_EQ(*serverEnd, websocket::error::closed);
}

TEST_F(GatheringStreamTest, APeerThatStopsReadingFailsTheWriteThatPassesTheLimit) {
    constexpr std::size_t kLimit = 64 * 1024;
    connect(kLimit, 4096);
    // The client never reads: the sockets' buffers fill, then the layer's.
    beast::get_lowest_layer(*server).socket().set_option(asio::socket_base::send_buffer_size(4096));
    putFrames(numbered(1, 120));
    for (int i = 0; i < 20000 && !putErrors.back(); ++i) {
        putFrames(numbered(1, 120));
        if (i % 100 == 0) runUntil([] { return false; }, 1ms);
    }
    ASSERT_TRUE(runUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<beast::error_code>{asio::error::no_buffer_space});
    EXPECT_LE(server->next_layer().pendingBytes(), kLimit);
    EXPECT_EQ(putErrors.back(), asio::error::no_buffer_space);
    EXPECT_FALSE(putErrors.front());
    // Nothing is taken after the failure, and the owner heard of it once.
    writeChain(numbered(1, 10));
    ASSERT_TRUE(runUntil([&] { return pending.empty(); }));
    EXPECT_TRUE(writeErrors.back());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(GatheringStreamTest, ALinkResetByThePeerReachesTheOwnerWithoutAnotherWrite) {
    connect();
    // The peer goes away at once (a reset); the server does not read, so only the layer's flush can notice.
    auto& socket = beast::get_lowest_layer(client).socket();
    socket.set_option(asio::socket_base::linger(true, 0));
    socket.close();
    for (int i = 0; i < 100 && errors.empty(); ++i) {
        putFrames(numbered(1, 100));
        runUntil([&] { return !errors.empty(); }, 20ms);
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front(), asio::error::no_buffer_space);
    writeChain(numbered(1, 10));
    ASSERT_TRUE(runUntil([&] { return pending.empty(); }));
    EXPECT_TRUE(writeErrors.back()) << "a write after the failure is refused";
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace server::net

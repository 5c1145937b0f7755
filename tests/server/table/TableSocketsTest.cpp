// A seeded game over real sockets: the server's zone and WebSocket listener on 127.0.0.1 at a free port on a thread
// of its own, four clients each on a thread, logging in with session tokens, creating and joining a table room and
// playing it to its end, every reply's keys and types checked on the way.

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/gsv/GsvEnvelope.h"
#include "server/accounts/MemoryAccounts.h"
#include "server/auth/SessionToken.h"
#include "server/core/Zone.h"
#include "server/net/AsioClock.h"
#include "server/net/WebSocketListener.h"
#include "server/table/SeatPlayer.h"
#include "server/table/TableExtension.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace gsv = platform::gsv;
using asio::ip::tcp;

// What the creator's room id is, once it has one, for the others to join.
struct RoomBoard {
    std::mutex mutex;
    std::condition_variable changed;
    int room = 0;
    int finished = 0;
};

// Written by one client's thread and read only after that thread is joined, so it needs no lock.
struct SeatResult {
    bool ended = false;
    int seat = 0;
    int replies = 0;
    std::string fault;
};

// One client from login to the end of the game. std::thread keeps its own copy of the token, while
// board and result come through std::ref and must outlive the thread.
void playSeat(int port, int n, const std::string& token, RoomBoard& board, SeatResult& result) {
    // An exception that left a thread's function would end the whole program, so it becomes the
    // seat's fault text instead.
    try {
        asio::io_context io;
        tcp::resolver resolver(io);
        beast::websocket::stream<tcp::socket> ws(io);
        asio::connect(ws.next_layer(), resolver.resolve("127.0.0.1", std::to_string(port)));
        ws.handshake("127.0.0.1:" + std::to_string(port), "/");
        ws.text(true);
        gsv::MessageId next = 1;
        auto send = [&](const gsv::Request& request) {
            // Only requests that expect an answer take a number from next; the others go out
            // without an id.
            const auto text =
                gsv::encodeRequest(request, gsv::expectsAnswer(request) ? std::optional(next++) : std::nullopt);
            if (!text) throw std::runtime_error(text.error);
            ws.write(asio::buffer(*text.value));
        };
        // Blocks until one whole message is in. It throws if the connection ends or the event
        // cannot be decoded, which takes the client to the catch below.
        auto read = [&]() {
            beast::flat_buffer buffer;
            ws.read(buffer);
            auto frame = gsv::decodeEvent(beast::buffers_to_string(buffer.data()));
            if (!frame) throw std::runtime_error(frame.error);
            return std::move(*frame.value);
        };
        const std::string account = "dev" + std::to_string(n);
        send(gsv::LoginRequest{account, token, "myOrvantaDemo"});
        while (!std::holds_alternative<gsv::LoginOk>(read().event)) {
        }
        int room = 0;
        if (n == 1) {
            gsv::RoomSettings table;
            table.name = "dev11800000000002";
            table.maxUsers = 4;
            table.isGame = true;
            table.maxVariables = 200;
            table.extension = gsv::RoomExtension{std::string(server::core::kTableExtensionId),
                                                 std::string(server::core::kTableExtensionClass)};
            // The creator joins with the creation, so it learns the room's id from the RoomJoined
            // event in the loop below.
            send(gsv::CreateRoomRequest{table, gsv::JoinOnCreation::Yes});
        } else {
            std::unique_lock lock(board.mutex);
            // The condition is tested before sleeping, so a room published earlier is not missed.
            board.changed.wait(lock, [&] { return board.room != 0; });
            room = board.room;
            lock.unlock();
            send(gsv::JoinRoomRequest{room, ""});
        }
        tabletest::SeatPlayer bot(n);
        while (!bot.ended) {
            const auto frame = read();
            if (const auto* joined = std::get_if<gsv::RoomJoined>(&frame.event); joined && n == 1) {
                room = joined->room.id;
                std::lock_guard lock(board.mutex);
                board.room = room;
                board.changed.notify_all();
            }
            const auto* reply = std::get_if<gsv::ExtensionResponse>(&frame.event);
            if (!reply) continue;
            // The player answers through this callback on the same thread, so reads and writes
            // never overlap. room is captured by reference, which lets the creator use the id it
            // received after the lambda's surroundings were set up.
            bot.onReply(reply->command, reply->params, [&](const std::string& cmd, const gsv::GsvObject& params) {
                send(gsv::ExtensionRequest{cmd, params, room});
            });
        }
        result.ended = true;
        result.fault = bot.fault;
        result.seat = bot.me();
        result.replies = bot.replies;
        ws.close(beast::websocket::close_code::normal);
    } catch (const std::exception& e) {
        result.fault = e.what();
    }
    // Placed after the catch so that a failed client is counted too; otherwise the test would sit
    // out its full wait.
    std::lock_guard lock(board.mutex);
    ++board.finished;
    board.changed.notify_all();
}

}  // namespace

TEST(TableGame, FourClientsPlayASeededGameOverSocketsOnLoopback) {
    asio::io_context io;
    server::net::AsioClock clock(io);
    server::accounts::MemoryAccounts accounts;
    accounts.addDevAccounts(4);
    const server::auth::SessionTokens tokens{std::string(32, 's')};
    server::core::ExtensionRegistry registry;
    // The same id and class that client 1 names in its room settings; 23 is the game's seed.
    registry.add(std::string(server::core::kTableExtensionId), std::string(server::core::kTableExtensionClass),
                 [](server::core::ExtensionContext& context) {
                     return std::make_unique<server::table::TableExtension>(context, server::core::PicturePolicy{}, 23);
                 });
    server::core::ZoneSettings settings;
    // The clients answer at once, far faster than a player: the flood limit is not what this game is about.
    settings.rates.all = {10000, 20000};
    server::core::Zone zone(clock, accounts, tokens, registry, settings);
    // Port 0 lets the system choose a free port, and start() returns the one to connect to.
    server::net::WebSocketListener listener(io, zone, {"127.0.0.1", 0});
    std::string error;
    const auto port = listener.start(error);
    // Checked before any thread exists: leaving the test with a joinable std::thread would
    // terminate the program.
    ASSERT_TRUE(port) << error;
    std::vector<std::string> issued;
    for (int n = 1; n <= 4; ++n) issued.push_back(tokens.issue("dev" + std::to_string(n), clock.epochSeconds(), 3600));
    // run() returns as soon as it has no work, so the listener is started first.
    std::thread serverThread([&io] { io.run(); });

    RoomBoard board;
    // Sized once and never grown, because the threads hold references to its elements.
    std::vector<SeatResult> results(4);
    std::vector<std::thread> clients;
    for (int n = 1; n <= 4; ++n)
        clients.emplace_back(playSeat, *port, n, issued[static_cast<std::size_t>(n - 1)], std::ref(board),
                             std::ref(results[static_cast<std::size_t>(n - 1)]));
    {
        // Bounded: a fault that stalls the game stops the server, which ends every client's read.
        std::unique_lock lock(board.mutex);
        board.changed.wait_for(lock, std::chrono::seconds(30), [&] { return board.finished == 4; });
    }
    // Posted, so that the listener is stopped on the thread that runs it.
    asio::post(io, [&] { listener.stop(); });
    // The clients are joined while the server still runs, so their closing handshakes can be
    // answered. Only then is io stopped, and its thread is joined before the objects it uses are
    // destroyed.
    for (auto& c : clients) c.join();
    io.stop();
    serverThread.join();

    for (int n = 1; n <= 4; ++n) {
        const SeatResult& r = results[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(r.fault, "") << "seat " << n;
        EXPECT_TRUE(r.ended) << "seat " << n;
        // Clients 2 to 4 join in no fixed order, so the seat has to follow the client's number and
        // not its arrival.
        EXPECT_EQ(r.seat, n);
        // The shortest game has 18 rounds of 52 cards, and each client hears of each card: at
        // least 936 replies, with the other phases on top.
        EXPECT_GT(r.replies, 18 * 52);
        EXPECT_GT(accounts.find("dev" + std::to_string(n))->points, 0) << "the reward was credited";
    }
}

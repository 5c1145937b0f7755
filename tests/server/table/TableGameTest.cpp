// Whole games through the zone: clients log in, create and join a table room, and play it through encoded frames as
// the WebSocket carries them, each seat knowing only its own replies. Every reply's keys and types are checked
// against the tables the app reads them by; rewards land in the accounts.

#include <gtest/gtest.h>

#include "server/core/ZoneFixture.h"
#include "server/table/SeatPlayer.h"

using namespace server::core::testing;
using tabletest::SeatPlayer;

namespace {

class TableGameZone : public ZoneTest {
protected:
    struct Seat {
        std::unique_ptr<FakeClient> client;
        SeatPlayer bot;
        std::size_t read = 0;
    };

    // Hands each client's new replies to its seat; answers whether any seat had something to read.
    bool deliver(int room) {
        bool any = false;
        for (auto& seat : seats) {
            while (seat.read < seat.client->events.size()) {
                const auto event = seat.client->events[seat.read++].event;
                const auto* reply = std::get_if<gsv::ExtensionResponse>(&event);
                if (!reply) continue;
                any = true;
                EXPECT_EQ(reply->roomId, std::optional<int>(room));
                FakeClient* client = seat.client.get();
                seat.bot.onReply(reply->command, reply->params,
                                 [this, client, room](const std::string& cmd, const gsv::GsvObject& params) {
                                     // A player answers a moment after the reply shows, as the app's pump paces it.
                                     outbox.push_back({clock.now() + kThinking, client, {cmd, params, room}});
                                 });
            }
        }
        return any;
    }

    // Sends what is due, or moves the clock on to the next thing that is.
    void tick() {
        const double now = clock.now();
        for (std::size_t i = 0; i < outbox.size();) {
            if (outbox[i].at <= now) {
                const auto due = outbox[i];
                outbox.erase(outbox.begin() + static_cast<std::ptrdiff_t>(i));
                due.client->send(due.request);
                return;
            }
            ++i;
        }
        double next = now + 0.5;
        for (const auto& o : outbox) next = std::min(next, o.at);
        clock.advance(next - now);
    }

    void playToEnd(int room) {
        for (int i = 0; i < 400000 && !seats[0].bot.ended; ++i) {
            if (!deliver(room)) tick();
        }
    }

    struct Outgoing {
        double at;
        FakeClient* client;
        gsv::ExtensionRequest request;
    };
    static constexpr double kThinking = 0.6;
    std::vector<Seat> seats;
    std::vector<Outgoing> outbox;
};

}  // namespace

TEST_F(TableGameZone, FourClientsPlayAGameToItsEndThroughTheZone) {
    for (int n = 1; n <= 4; ++n) seats.push_back({player(n), SeatPlayer(n), 0});
    const int room = createTable(*seats[0].client, "dev11800000000000");
    ASSERT_NE(room, 0);
    for (int n = 2; n <= 4; ++n) {
        while (deliver(room) || !outbox.empty()) tick();
        seats[static_cast<std::size_t>(n - 1)].client->send(gsv::JoinRoomRequest{room, ""});
    }
    std::vector<int> pointsBefore;
    for (int n = 1; n <= 4; ++n) pointsBefore.push_back(accounts.find("dev" + std::to_string(n))->points);
    playToEnd(room);
    for (int n = 1; n <= 4; ++n) {
        const SeatPlayer& bot = seats[static_cast<std::size_t>(n - 1)].bot;
        EXPECT_TRUE(bot.ended) << "seat " << n;
        EXPECT_EQ(bot.fault, "") << "seat " << n;
        EXPECT_EQ(bot.me(), n) << "each took the seat it wished";
        EXPECT_GE(bot.cardsSeen, 18 * 52);
        const int gained =
            accounts.find("dev" + std::to_string(n))->points - pointsBefore[static_cast<std::size_t>(n - 1)];
        EXPECT_TRUE(gained == 40 || gained == 30 || gained == 20 || gained == 15) << gained;
        EXPECT_FALSE(seats[static_cast<std::size_t>(n - 1)].client->closed)
            << seats[static_cast<std::size_t>(n - 1)].client->reason;
    }
}

TEST_F(TableGameZone, OneClientWithThreeComputersPlaysToTheEnd) {
    seats.push_back({player(1), SeatPlayer(1, true), 0});
    const int room = createTable(*seats[0].client, "dev11800000000001");
    while (deliver(room) || !outbox.empty()) tick();
    seats[0].client->send(gsv::ExtensionRequest{"FT", gsv::GsvObject{}.putInt("ch", 0), room});
    const int before = accounts.find("dev1")->points;
    playToEnd(room);
    EXPECT_TRUE(seats[0].bot.ended);
    EXPECT_EQ(seats[0].bot.fault, "");
    EXPECT_GT(accounts.find("dev1")->points, before);
}

/*
 * Moves a virtual clock to check when the zone probes a session, when it gives up on one and what
 * counts as a sign of life. FakeClient counts the probes and answers them unless answerPings is
 * off, and its closed and reason fields record how the zone ended the session. The limits are
 * approached from both sides, with one step to just before the moment and a last one onto it.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "ZoneFixture.h"

namespace server::core::testing {
namespace {

using ServerKeepAlive = ZoneTest;

TEST_F(ServerKeepAlive, ProbesEveryTenSecondsKeepAnAnsweringSessionAlive) {
    auto a = player(1);
    clock.advance(10);
    EXPECT_EQ(a->pings, 1);
    clock.advance(60);
    EXPECT_EQ(a->pings, 7);
    EXPECT_FALSE(a->closed);
}

TEST_F(ServerKeepAlive, ASilentSessionIsDroppedAtTwentySecondsAndLeavesItsRooms) {
    auto a = player(1);
    auto b = player(2);
    const int id = createTable(*a, "table");
    b->send(gsv::JoinRoomRequest{id, ""});
    a->answerPings = false;
    // The two steps pin the limit: still open at 19.9 s, closed at 20.0 s. b sits at a's table so
    // that somebody is there to be told of the exit.
    clock.advance(19.9);
    EXPECT_FALSE(a->closed);
    clock.advance(0.1);
    EXPECT_TRUE(a->closed);
    EXPECT_EQ(a->reason, "silent too long");
    EXPECT_EQ(b->last<gsv::UserExitRoom>()->user.id, a->userId);
    EXPECT_EQ(zone().sessionCount(), 1u);
}

TEST_F(ServerKeepAlive, TheAppsKeepAliveEveryNineSecondsIsEnoughWithoutProbeAnswers) {
    auto a = player(1);
    a->answerPings = false;
    // Ten rounds of nine seconds make 90 s, far beyond the twenty allowed, so the requests alone
    // must be holding the session open. Once they stop, twenty seconds of silence end it.
    for (int i = 0; i < 10; ++i) {
        clock.advance(9);
        a->send(gsv::ExtensionRequest{"t", {}, std::nullopt});
    }
    EXPECT_FALSE(a->closed);
    EXPECT_TRUE(a->events.empty()) << "the keep-alive is never answered";
    clock.advance(20);
    EXPECT_TRUE(a->closed);
}

// Sessions opened at one instant (a restart, a burst of reconnections) are probed at phases of their own: the first
// probes fall spread over the first period, and each session is then probed every ten seconds on its own beat.
TEST_F(ServerKeepAlive, SessionsOpenedTogetherAreProbedSpreadOverThePeriodEachOnItsOwnBeat) {
    // These clients never log in, and under the default settings such a session is dropped at ten
    // seconds, as the last test shows. The limit is raised before the first connect(), because
    // that call builds the zone from settings.
    settings.loginLimit = 1000;
    std::vector<std::unique_ptr<FakeClient>> clients;
    for (int i = 0; i < 50; ++i) clients.push_back(connect());
    // Holds the one-second step of the first period in which a client was probed, -1 until then. A
    // client probed between 3 s and 4 s gets slot 3 and must be probed again in steps 13, 23 and
    // 33 and in no other.
    std::vector<int> slot(clients.size(), -1);
    std::array<int, 10> perSecond{};
    for (int second = 0; second < 40; ++second) {
        // pings only ever grows, so the probes of one step are the difference from this snapshot.
        std::vector<int> before;
        for (const auto& c : clients) before.push_back(c->pings);
        clock.advance(1);
        for (std::size_t i = 0; i < clients.size(); ++i) {
            const int probes = clients[i]->pings - before[i];
            ASSERT_LE(probes, 1) << "client " << i << " at " << second << " s";
            if (second < 10) {
                if (probes == 1) {
                    slot[i] = second;
                    ++perSecond[static_cast<std::size_t>(second)];
                }
            } else {
                EXPECT_EQ(probes, second % 10 == slot[i] ? 1 : 0) << "client " << i << " at " << second << " s";
            }
        }
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
        EXPECT_NE(slot[i], -1) << "client " << i << " was not probed in the first ten seconds";
        EXPECT_FALSE(clients[i]->closed);
    }
    // Fifty sessions over ten slots average five; three to seven allows some unevenness but fails
    // when the probes bunch together.
    for (int n : perSecond) {
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 7);
    }
}

TEST_F(ServerKeepAlive, SessionsOpenedTogetherThatNeverAnswerAreAllDroppedAtTwentySeconds) {
    settings.loginLimit = 1000;
    std::vector<std::unique_ptr<FakeClient>> clients;
    for (int i = 0; i < 20; ++i) {
        clients.push_back(connect());
        clients.back()->answerPings = false;
    }
    clock.advance(19.9);
    for (const auto& c : clients) EXPECT_FALSE(c->closed);
    clock.advance(0.1);
    for (const auto& c : clients) {
        EXPECT_TRUE(c->closed);
        EXPECT_EQ(c->reason, "silent too long");
        // The drop comes at the same moment whatever the phase of a session's probes, and not
        // before it was probed at least once.
        EXPECT_GE(c->pings, 1);
    }
    EXPECT_EQ(zone().sessionCount(), 0u);
}

TEST_F(ServerKeepAlive, ASessionNotLoggedInAfterTenSecondsIsDropped) {
    auto idle = connect();
    auto late = connect();
    // idle still answers probes, so what closes it is the missing login and not silence. late gets
    // in with a tenth of a second to spare.
    clock.advance(9.9);
    late->send(gsv::LoginRequest{"dev1", token("dev1"), "myOrvantaDemo"});
    clock.advance(0.1);
    EXPECT_TRUE(idle->closed);
    EXPECT_EQ(idle->reason, "not logged in in time");
    EXPECT_FALSE(late->closed);
}

}  // namespace
}  // namespace server::core::testing

#include <gtest/gtest.h>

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
    for (int i = 0; i < 10; ++i) {
        clock.advance(9);
        a->send(gsv::ExtensionRequest{"t", {}, std::nullopt});
    }
    EXPECT_FALSE(a->closed);
    EXPECT_TRUE(a->events.empty()) << "the keep-alive is never answered";
    clock.advance(20);
    EXPECT_TRUE(a->closed);
}

TEST_F(ServerKeepAlive, ASessionNotLoggedInAfterTenSecondsIsDropped) {
    auto idle = connect();
    auto late = connect();
    clock.advance(9.9);
    late->send(gsv::LoginRequest{"dev1", token("dev1"), "myOrvantaDemo"});
    clock.advance(0.1);
    EXPECT_TRUE(idle->closed);
    EXPECT_EQ(idle->reason, "not logged in in time");
    EXPECT_FALSE(late->closed);
}

}  // namespace
}  // namespace server::core::testing

/*
 * Checks which login requests the zone accepts and what a login, a second login and a logout do to
 * the session. Requests go through FakeClient, which records the answers and the message numbers
 * they carry, so a test can match an answer to its request. Tokens come from the fixture's signer
 * at the virtual clock's time, which lets a test expire one by moving the clock.
 */
#include <gtest/gtest.h>

#include "ZoneFixture.h"

namespace server::core::testing {
namespace {

using ServerLogin = ZoneTest;

TEST_F(ServerLogin, OnlyASignedUnexpiredTokenOfTheNamedExistingAccountLogsIn) {
    // Signs with a different key from the fixture's, so the account and time are right and only
    // the signature fails.
    const auth::SessionTokens otherSecret(std::string(32, 'x'));
    accounts::MemoryAccounts scratch;
    // An empty refused means that the login must succeed. Tokens are issued while this table is
    // built, before the clock moves, so the one with a lifetime of 5 s is stale after the
    // ten-second step.
    const struct {
        const char* name;
        std::string user;
        std::string password;
        std::string zone;
        std::optional<ErrorCode> refused;
    } cases[] = {
        {"good", "dev1", token("dev1"), "myOrvantaDemo", std::nullopt},
        {"expired", "dev1", token("dev1", 5), "myOrvantaDemo", ErrorCode::TokenExpired},
        {"bad signature", "dev1", otherSecret.issue("dev1", clock.epochSeconds()), "myOrvantaDemo",
         ErrorCode::BadToken},
        {"other account's", "dev1", token("dev2"), "myOrvantaDemo", ErrorCode::OtherAccountsToken},
        {"unknown account", "ghost", token("ghost"), "myOrvantaDemo", ErrorCode::UnknownAccount},
        {"empty", "dev1", "", "myOrvantaDemo", ErrorCode::BadToken},
        {"wrong zone", "dev1", token("dev1"), "otherZone", ErrorCode::WrongZone},
    };
    clock.advance(10);  // the short token has expired by now
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's client is destroyed at the end of its pass and reports its session
        // closed, so no row starts with dev1 still logged in elsewhere.
        auto client = connect();
        const auto number = client->send(gsv::LoginRequest{c.user, c.password, c.zone});
        if (!c.refused) {
            auto ok = client->last<gsv::LoginOk>();
            ASSERT_TRUE(ok);
            EXPECT_EQ(ok->user.name, "dev1");
            EXPECT_EQ(ok->zone, "myOrvantaDemo");
            EXPECT_EQ(client->lastRe<gsv::LoginOk>(), number);
            ASSERT_FALSE(ok->rooms.empty());
            EXPECT_EQ(ok->rooms.front().name, "homeChat");
        } else {
            auto error = client->last<gsv::LoginError>();
            ASSERT_TRUE(error);
            EXPECT_EQ(error->error.code, static_cast<int>(*c.refused));
            EXPECT_EQ(client->lastRe<gsv::LoginError>(), number);
            EXPECT_FALSE(client->last<gsv::LoginOk>());
            // Refused, the session may still try again with a good token.
            client->send(gsv::LoginRequest{"dev1", token("dev1"), "myOrvantaDemo"});
            EXPECT_TRUE(client->last<gsv::LoginOk>());
        }
    }
}

TEST_F(ServerLogin, ASecondLoginClosesTheOlderSessionAndItsRooms) {
    auto first = player(1);
    const int table = createTable(*first, "first's table");
    ASSERT_NE(table, 0);
    auto second = connect();
    second->send(gsv::LoginRequest{"dev1", token("dev1"), "myOrvantaDemo"});
    ASSERT_TRUE(second->last<gsv::LoginOk>());
    EXPECT_TRUE(first->closed);
    EXPECT_EQ(first->reason, "logged in elsewhere");
    // User ids belong to a login, not to an account: the same dev1 gets a new one.
    EXPECT_NE(second->userId, first->userId);
    EXPECT_EQ(zone().directory().room(table), nullptr) << "the table went with its only player";
    EXPECT_EQ(zone().sessionCount(), 1u);

    // The same session asks twice. It gets an error and stays open, unlike the older session
    // above, which was closed by a login from another one.
    second->send(gsv::LoginRequest{"dev1", token("dev1"), "myOrvantaDemo"});
    EXPECT_EQ(second->last<gsv::LoginError>()->error.code, static_cast<int>(ErrorCode::AlreadyLoggedIn));
    EXPECT_FALSE(second->closed);
}

TEST_F(ServerLogin, NothingButALoginIsTakenBeforeLogin) {
    auto client = connect();
    client->send(gsv::JoinRoomRequest{std::string("homeChat"), ""});
    client->send(gsv::InitBuddyListRequest{});
    // Both requests are dropped without any answer, not even an error, and the session stays open
    // to log in later.
    EXPECT_TRUE(client->events.empty());
    EXPECT_FALSE(client->closed);
}

TEST_F(ServerLogin, LogoutLeavesTheRoomsAndAllowsANewLogin) {
    auto a = player(1);
    a->send(gsv::LogoutRequest{});
    EXPECT_TRUE(a->last<gsv::LogoutDone>());
    EXPECT_EQ(zone().loggedInCount(), 0u);
    // The connection outlives the logout, and the next login on it may name a different account.
    a->send(gsv::LoginRequest{"dev2", token("dev2"), "myOrvantaDemo"});
    EXPECT_EQ(a->last<gsv::LoginOk>()->user.name, "dev2");
}

}  // namespace
}  // namespace server::core::testing

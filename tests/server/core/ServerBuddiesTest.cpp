/*
 * Tests buddy lists end to end: requests from connected players, the events they cause, and what
 * the account store keeps. Lists are one-way, and visibility runs against the direction one might
 * expect: a player sees another's presence and variables only while that other keeps the player in
 * its own list. Many tests therefore write entries straight into the accounts before anyone logs
 * in. Since last reads the newest event of a kind, forget is called where an older one could be
 * mistaken for a new answer.
 */
#include <gtest/gtest.h>

#include "ZoneFixture.h"

namespace server::core::testing {
namespace {

using ServerBuddies = ZoneTest;

TEST_F(ServerBuddies, BuddiesAreAddedByUserNameOrSocialIdAndUnknownOnesRefused) {
    auto a = player(1);
    // send returns the request's number, and the reply must carry the same one so the client can
    // match them.
    const auto number = a->send(gsv::AddBuddyRequest{"dev2"});
    EXPECT_EQ(a->last<gsv::BuddyAdded>()->buddy.name, "dev2");
    EXPECT_EQ(a->lastRe<gsv::BuddyAdded>(), number);
    // "s3" is dev3's social id, yet the answer names the buddy by user name.
    a->send(gsv::AddBuddyRequest{"s3"});
    EXPECT_EQ(a->last<gsv::BuddyAdded>()->buddy.name, "dev3");
    a->send(gsv::AddBuddyRequest{"dev2"});
    EXPECT_EQ(a->count<gsv::BuddyAdded>(), 3u) << "adding again is answered the same";
    // These are an unknown name, the player's own name, its own social id and an empty name. All
    // four get the same error code.
    for (const char* bad : {"ghost", "dev1", "s1", ""}) {
        // Without this, the error from the previous name would satisfy the check for the next.
        a->forget();
        a->send(gsv::AddBuddyRequest{bad});
        EXPECT_EQ(a->last<gsv::BuddyError>()->error.code, static_cast<int>(ErrorCode::UnknownUser)) << bad;
    }
    a->send(gsv::RemoveBuddyRequest{"dev4"});
    EXPECT_EQ(a->last<gsv::BuddyError>()->error.code, static_cast<int>(ErrorCode::NotABuddy));
    // Although "dev2" was added twice and answered twice, it is stored once, and the list keeps
    // the order of adding.
    EXPECT_EQ(accounts.buddies("dev1"), (std::vector<accounts::BuddyEntry>{{"dev2", false}, {"dev3", false}}));
}

TEST_F(ServerBuddies, PresenceAndVariablesReachOnlyThoseTheBuddyKeepsInItsOwnList) {
    // Only dev1's side is stored, so a keeps b but b does not keep a.
    accounts.addBuddy("dev1", "dev2");
    auto a = player(1);
    auto b = player(2);
    EXPECT_FALSE(a->last<gsv::BuddyOnlineStateUpdate>()) << "b does not keep a";

    // Once b keeps a as well, a learns at once that b is online, without logging in again.
    b->send(gsv::AddBuddyRequest{"dev1"});
    auto seen = a->last<gsv::BuddyOnlineStateUpdate>();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->isItMe);
    EXPECT_TRUE(seen->buddy.online);
    EXPECT_EQ(seen->buddy.id, b->userId);
    EXPECT_EQ(seen->buddy.nickname(), "Player 2");

    // The nickname and the state are the server's; other variables are the client's.
    b->send(gsv::SetBuddyVariablesRequest{GsvObject{}
                                              .putText(std::string(gsv::kBuddyNickname), "Player 1")
                                              .putText(std::string(gsv::kBuddyState), "999")
                                              .putInt("$mood", 3)});
    auto vars = a->last<gsv::BuddyVariablesUpdate>();
    ASSERT_TRUE(vars);
    // b claimed the nickname "Player 1" and the state "999". Both are overridden, the state by the
    // id of the room b is in, while "$mood" passes through.
    EXPECT_EQ(vars->buddy.nickname(), "Player 2");
    EXPECT_EQ(vars->buddy.state(), std::to_string(zone().lobbyRoomId()));
    EXPECT_EQ(vars->buddy.variables.getInt("$mood"), 3);

    // b's table becomes a room a can see and join.
    a->forget();
    const int id = createTable(*b, "b's table");
    // Creating the table moves b into it, so the published state changes from the lobby's id to
    // the new room's id.
    EXPECT_EQ(a->last<gsv::BuddyVariablesUpdate>()->buddy.state(), std::to_string(id));
    auto added = a->last<gsv::RoomAdded>();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->room.id, id);

    // b stays connected, but dropping a from its list makes it look offline to a, and later
    // variable changes no longer reach a.
    b->send(gsv::RemoveBuddyRequest{"dev1"});
    EXPECT_FALSE(a->last<gsv::BuddyOnlineStateUpdate>()->buddy.online) << "no longer visible";
    a->forget();
    b->send(gsv::SetBuddyVariablesRequest{GsvObject{}.putInt("$mood", 4)});
    EXPECT_FALSE(a->last<gsv::BuddyVariablesUpdate>());
}

TEST_F(ServerBuddies, TheListShowsOfflineBuddiesWithTheirNicknameOnlyWhenMutual) {
    accounts.addBuddy("dev1", "dev2");
    accounts.addBuddy("dev1", "dev3");
    accounts.addBuddy("dev2", "dev1");
    // dev3 is kept and blocked by dev1 but has no entry for dev1, which makes it the one-way case
    // below.
    accounts.setBlocked("dev1", "dev3", true);
    auto a = connect();
    // The login is sent by hand from a bare connection so that the list request below is the only
    // source of the event checked.
    a->send(gsv::LoginRequest{"dev1", token("dev1"), "myOrvantaDemo"});
    a->send(gsv::InitBuddyListRequest{});
    auto init = a->last<gsv::BuddyListInit>();
    ASSERT_TRUE(init);
    ASSERT_EQ(init->buddies.size(), 2u);
    EXPECT_EQ(init->buddies[0].name, "dev2");
    EXPECT_FALSE(init->buddies[0].online);
    // dev2 is offline, yet its nickname is shown because it keeps dev1 in return.
    EXPECT_EQ(init->buddies[0].nickname(), "Player 2");
    EXPECT_EQ(init->buddies[1].name, "dev3");
    EXPECT_TRUE(init->buddies[1].blocked);
    EXPECT_FALSE(init->buddies[1].nickname()) << "dev3 does not keep dev1";
    EXPECT_EQ(init->myVariables.getText(std::string(gsv::kBuddyNickname)), "Player 1");
}

TEST_F(ServerBuddies, GoingOfflineOrAwayIsSeenByBuddies) {
    // Both directions are needed: a must keep b to receive updates, and b must keep a to be
    // visible.
    accounts.addBuddy("dev1", "dev2");
    accounts.addBuddy("dev2", "dev1");
    auto a = player(1);
    auto b = player(2);
    EXPECT_TRUE(a->last<gsv::BuddyOnlineStateUpdate>()->buddy.online);
    // This is a chosen status, not a disconnect. b remains connected and gets its own update,
    // marked isItMe, while a sees it go offline.
    b->send(gsv::BuddyPresenceRequest{gsv::BuddyPresence::Offline});
    EXPECT_TRUE(b->last<gsv::BuddyOnlineStateUpdate>()->isItMe);
    EXPECT_FALSE(a->last<gsv::BuddyOnlineStateUpdate>()->buddy.online);
    b->send(gsv::BuddyPresenceRequest{gsv::BuddyPresence::Online});
    EXPECT_TRUE(a->last<gsv::BuddyOnlineStateUpdate>()->buddy.online);
    // b goes back online first, so the offline update that follows can only come from the lost
    // connection.
    b.reset();  // the connection drops
    EXPECT_FALSE(a->last<gsv::BuddyOnlineStateUpdate>()->buddy.online);
}

TEST_F(ServerBuddies, BlockingIsAnsweredAndKept) {
    auto a = player(1);
    a->send(gsv::AddBuddyRequest{"dev2"});
    a->send(gsv::BlockBuddyRequest{"dev2", gsv::BlockState::Blocked});
    EXPECT_TRUE(a->last<gsv::BuddyBlocked>()->buddy.blocked);
    // The event alone would not show that the block was kept, so the stored entry is read too.
    EXPECT_TRUE(accounts.buddies("dev1")[0].blocked);
    a->send(gsv::BlockBuddyRequest{"dev2", gsv::BlockState::Unblocked});
    EXPECT_FALSE(a->last<gsv::BuddyBlocked>()->buddy.blocked);
}

}  // namespace
}  // namespace server::core::testing

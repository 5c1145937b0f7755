/*
 * Checks the in-memory account store through its public calls: game rewards with the level that
 * follows from them, and the ordered buddy lists. Each test starts from a new store filled by
 * addDevAccounts, which makes accounts named dev1, dev2 and so on.
 */
#include "server/accounts/MemoryAccounts.h"

#include <gtest/gtest.h>

using namespace server::accounts;

namespace {

TEST(MemoryAccountsTest, AGameIsCreditedOnceAndTheLevelFollowsThePoints) {
    MemoryAccounts accounts;
    accounts.addDevAccounts(2);
    EXPECT_EQ(accounts.creditGameReward("dev1", 150, "room12#1"), (RewardResult{true, 150, 1}));
    // The third argument identifies the game. Repeating "room12#1" credits nothing and returns the
    // standing totals, so a reward reported twice counts once.
    EXPECT_EQ(accounts.creditGameReward("dev1", 150, "room12#1"), (RewardResult{false, 150, 1}));
    // A new game id adds up: 150 + 60 = 210 points, which lifts the level from 1 to 2.
    EXPECT_EQ(accounts.creditGameReward("dev1", 60, "room12#2"), (RewardResult{true, 210, 2}));
    EXPECT_EQ(accounts.find("dev1")->level, 2);
    EXPECT_EQ(accounts.creditGameReward("dev1", -500, "room12#3").points, 0) << "points never go below zero";
    EXPECT_FALSE(accounts.creditGameReward("nobody", 10, "g").credited);
}

TEST(MemoryAccountsTest, BuddyListsKeepOrderRefuseDuplicatesAndBlock) {
    MemoryAccounts accounts;
    accounts.addDevAccounts(3);
    EXPECT_TRUE(accounts.addBuddy("dev1", "dev3"));
    EXPECT_TRUE(accounts.addBuddy("dev1", "dev2"));
    // A duplicate, the account itself and an unknown name are each refused with false.
    EXPECT_FALSE(accounts.addBuddy("dev1", "dev2"));
    EXPECT_FALSE(accounts.addBuddy("dev1", "dev1"));
    EXPECT_FALSE(accounts.addBuddy("dev1", "ghost"));
    EXPECT_TRUE(accounts.setBlocked("dev1", "dev3", true));
    // Setting a block that is already set changes nothing and returns false.
    EXPECT_FALSE(accounts.setBlocked("dev1", "dev3", true));
    // Entries stay in the order they were added, dev3 before dev2, and blocking does not move one.
    EXPECT_EQ(accounts.buddies("dev1"), (std::vector<BuddyEntry>{{"dev3", true}, {"dev2", false}}));
    EXPECT_TRUE(accounts.removeBuddy("dev1", "dev3"));
    EXPECT_FALSE(accounts.removeBuddy("dev1", "dev3"));
    EXPECT_TRUE(accounts.buddies("dev2").empty()) << "a list is one-way";
    EXPECT_EQ(accounts.findBySocialId("s2")->id, "dev2");
    EXPECT_FALSE(accounts.findBySocialId(""));
}

}  // namespace

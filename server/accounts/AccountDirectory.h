#pragma once
// The accounts the game server knows: who a player is (display name, level, social id, pictures), whom they keep as
// buddies, which tables they were invited to, and the reward points the tables credit. The web services keep the
// same accounts in SQLite; tests and the dev server use MemoryAccounts. The zone reads an account only through this
// interface, so a shared store can take its place later.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::accounts {

struct Account {
    std::string id;           // the account id: the user name the app logs in with
    std::string displayName;  // "$__BV_NICKNAME__" and the chat's "playerName"
    int level = 0;
    int points = 0;
    std::string socialId;  // the social network's user id; empty when none
    // Sessions issued before this second (seconds since 1970) are void: a password reset sets it.
    std::int64_t sessionsAfter = 0;

    friend bool operator==(const Account&, const Account&) = default;
};

struct BuddyEntry {
    std::string accountId;
    bool blocked = false;

    friend bool operator==(const BuddyEntry&, const BuddyEntry&) = default;
};

// What a reward changed. `credited` is false when that game was already credited to the account, so that a table
// that repeats its end (a restart, a reconnect) never pays twice.
struct RewardResult {
    bool credited = false;
    int points = 0;
    int level = 0;

    friend bool operator==(const RewardResult&, const RewardResult&) = default;
};

class AccountDirectory {
public:
    virtual ~AccountDirectory() = default;

    virtual std::optional<Account> find(std::string_view accountId) const = 0;
    virtual std::optional<Account> findBySocialId(std::string_view socialId) const = 0;

    // [SECTION] Buddy lists, in the order the buddies were added
    virtual std::vector<BuddyEntry> buddies(std::string_view accountId) const = 0;
    // Each answers whether the list changed; adding a buddy twice, or oneself, changes nothing.
    virtual bool addBuddy(std::string_view accountId, std::string_view buddyId) = 0;
    virtual bool removeBuddy(std::string_view accountId, std::string_view buddyId) = 0;
    virtual bool setBlocked(std::string_view accountId, std::string_view buddyId, bool blocked) = 0;

    // [SECTION] Invitations: the room ids of tables the account was invited to, newest first
    virtual std::vector<int> invitationRooms(std::string_view accountId) const = 0;

    // [SECTION] Rewards
    // Adds `points` for the game `gameId` (unique per table and game); the level follows the points (100 a level).
    virtual RewardResult creditGameReward(std::string_view accountId, int points, std::string_view gameId) = 0;
};

inline int levelForPoints(int points) {
    return points > 0 ? points / 100 : 0;
}

}  // namespace server::accounts

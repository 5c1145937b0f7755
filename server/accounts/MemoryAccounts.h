#pragma once
// Accounts held in memory: the tests' directory and the dev server's (`--dev-accounts N`).

#include <map>
#include <set>
#include <string>
#include <utility>

#include "server/accounts/AccountDirectory.h"

namespace server::accounts {

class MemoryAccounts : public AccountDirectory {
public:
    // Adds or replaces an account.
    void put(Account account);
    void addInvitation(std::string_view accountId, int roomId);
    // Accounts "dev1" .. "devN" named "Player 1" .. "Player N", social ids "s1" .. "sN".
    static std::string devAccountId(int n) { return "dev" + std::to_string(n); }
    void addDevAccounts(int count);

    std::optional<Account> find(std::string_view accountId) const override;
    std::optional<Account> findBySocialId(std::string_view socialId) const override;
    std::vector<BuddyEntry> buddies(std::string_view accountId) const override;
    bool addBuddy(std::string_view accountId, std::string_view buddyId) override;
    bool removeBuddy(std::string_view accountId, std::string_view buddyId) override;
    bool setBlocked(std::string_view accountId, std::string_view buddyId, bool blocked) override;
    std::vector<int> invitationRooms(std::string_view accountId) const override;
    RewardResult creditGameReward(std::string_view accountId, int points, std::string_view gameId) override;

private:
    std::map<std::string, Account, std::less<>> accounts_;
    std::map<std::string, std::vector<BuddyEntry>, std::less<>> buddies_;
    std::map<std::string, std::vector<int>, std::less<>> invitations_;
    std::set<std::pair<std::string, std::string>> credited_;
};

}  // namespace server::accounts

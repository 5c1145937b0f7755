/*
 * Keeps accounts, buddy lists, invitations and credited games in separate containers tied together
 * only by account id, so replacing an account through put leaves the other three as they were.
 * Lookups answer copies, which later changes do not reach. Of the writing methods, only addBuddy
 * and creditGameReward demand a known account.
 */
#include "server/accounts/MemoryAccounts.h"

#include <algorithm>

namespace server::accounts {

void MemoryAccounts::put(Account account) {
    // The key is copied out first because the whole account, its id included, is moved into the
    // map.
    std::string id = account.id;
    accounts_[std::move(id)] = std::move(account);
}

void MemoryAccounts::addInvitation(std::string_view accountId, int roomId) {
    auto& list = invitations_[std::string(accountId)];
    list.insert(list.begin(), roomId);
}

void MemoryAccounts::addDevAccounts(int count) {
    for (int n = 1; n <= count; ++n) {
        put(Account{devAccountId(n), "Player " + std::to_string(n), 0, 0, "s" + std::to_string(n)});
    }
}

std::optional<Account> MemoryAccounts::find(std::string_view accountId) const {
    auto it = accounts_.find(accountId);
    if (it == accounts_.end()) return std::nullopt;
    return it->second;
}

std::optional<Account> MemoryAccounts::findBySocialId(std::string_view socialId) const {
    // Accounts without a social id hold an empty one, so an empty search would otherwise match the
    // first of them.
    if (socialId.empty()) return std::nullopt;
    for (const auto& [id, a] : accounts_)
        if (a.socialId == socialId) return a;
    return std::nullopt;
}

std::vector<BuddyEntry> MemoryAccounts::buddies(std::string_view accountId) const {
    auto it = buddies_.find(accountId);
    return it == buddies_.end() ? std::vector<BuddyEntry>{} : it->second;
}

bool MemoryAccounts::addBuddy(std::string_view accountId, std::string_view buddyId) {
    // Both accounts must exist. Only accountId's own list grows; the buddy's list is not touched.
    if (accountId == buddyId || !accounts_.contains(accountId) || !accounts_.contains(buddyId)) return false;
    auto& list = buddies_[std::string(accountId)];
    if (std::any_of(list.begin(), list.end(), [&](const BuddyEntry& b) { return b.accountId == buddyId; }))
        return false;
    list.push_back(BuddyEntry{std::string(buddyId), false});
    return true;
}

bool MemoryAccounts::removeBuddy(std::string_view accountId, std::string_view buddyId) {
    auto it = buddies_.find(accountId);
    if (it == buddies_.end()) return false;
    return std::erase_if(it->second, [&](const BuddyEntry& b) { return b.accountId == buddyId; }) > 0;
}

bool MemoryAccounts::setBlocked(std::string_view accountId, std::string_view buddyId, bool blocked) {
    auto it = buddies_.find(accountId);
    if (it == buddies_.end()) return false;
    for (auto& b : it->second) {
        if (b.accountId == buddyId) {
            // Setting the flag to the value it already has counts as no change.
            if (b.blocked == blocked) return false;
            b.blocked = blocked;
            return true;
        }
    }
    return false;
}

std::vector<int> MemoryAccounts::invitationRooms(std::string_view accountId) const {
    auto it = invitations_.find(accountId);
    return it == invitations_.end() ? std::vector<int>{} : it->second;
}

RewardResult MemoryAccounts::creditGameReward(std::string_view accountId, int points, std::string_view gameId) {
    auto it = accounts_.find(accountId);
    if (it == accounts_.end()) return {};
    Account& a = it->second;
    // The set remembers each pair of account and game, so a repeated credit inserts nothing and
    // answers the current totals.
    const bool fresh = credited_.emplace(std::string(accountId), std::string(gameId)).second;
    if (fresh) {
        // The sum is held at zero or above: 250 plus 60 gives 310 and level 3, 250 minus 400 gives
        // 0 and level 0.
        a.points = std::max(0, a.points + points);
        a.level = levelForPoints(a.points);
    }
    return RewardResult{fresh, a.points, a.level};
}

}  // namespace server::accounts

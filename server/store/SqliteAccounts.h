#pragma once
// The accounts of the web services and of the zone, kept in SQLite ("<data>/orvanta.db"). Every statement is fixed
// text with bound parameters. Used on the server's one io_context thread only.
//
// Index
// [SECTION] Accounts
// [SECTION] Codes and failed logins
// [SECTION] The zone's view
// [SECTION] Invitations, rewards, uploads

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/accounts/AccountDirectory.h"
#include "server/store/Database.h"
#include "server/store/Migrations.h"

namespace store {

struct Account {
    std::int64_t id = 0;
    std::string email;  // empty for a social-only account
    std::string username;
    std::string passwordHash;  // empty for a social-only account
    bool activated = false;
    std::string socialId;
    std::int64_t points = 0;
    std::int64_t gold = 0;
    std::int64_t tokensAfter = 0;  // sessions issued before this second are void
};

struct StoredCode {
    std::string hash;
    std::int64_t expires = 0;
    int tries = 0;
};

struct InvitationRow {
    std::int64_t tableId = 0;
    std::string senderName;
    std::string senderSocialId;
    std::int64_t created = 0;
};

class SqliteAccounts : public server::accounts::AccountDirectory {
public:
    // Opens `<folder>/orvanta.db` and migrates it; throws StoreError when it cannot (a newer database included).
    // Time for the rewards the zone credits, seconds since 1970.
    std::function<std::int64_t()> now = [] { return std::int64_t{0}; };

    explicit SqliteAccounts(const std::filesystem::path& dataFolder,
                            const std::filesystem::path& migrations = defaultMigrationsFolder());
    static std::filesystem::path defaultMigrationsFolder();

    Database& database() { return db_; }

    // [SECTION] The zone's view: activated accounts by their id in decimal
    std::optional<server::accounts::Account> find(std::string_view accountId) const override;
    std::optional<server::accounts::Account> findBySocialId(std::string_view socialId) const override;
    std::vector<server::accounts::BuddyEntry> buddies(std::string_view accountId) const override;
    bool addBuddy(std::string_view accountId, std::string_view buddyId) override;
    bool removeBuddy(std::string_view accountId, std::string_view buddyId) override;
    bool setBlocked(std::string_view accountId, std::string_view buddyId, bool blocked) override;
    std::vector<int> invitationRooms(std::string_view accountId) const override;
    server::accounts::RewardResult creditGameReward(std::string_view accountId, int points,
                                                    std::string_view gameId) override;

    // [SECTION] Accounts
    std::int64_t createAccount(const std::string& email, const std::string& username, const std::string& hash,
                               std::int64_t now);
    std::int64_t createSocialAccount(const std::string& socialId, const std::string& username, std::int64_t now);
    std::optional<Account> byEmail(const std::string& email);
    std::optional<Account> byId(std::int64_t id);
    std::optional<Account> bySocialId(const std::string& socialId);
    std::optional<Account> byUsername(const std::string& username);
    void activate(std::int64_t id);
    void setPassword(std::int64_t id, const std::string& hash);
    void setUsername(std::int64_t id, const std::string& username);
    void voidTokensBefore(std::int64_t id, std::int64_t when);

    // [SECTION] Codes and failed logins
    void putCode(std::int64_t id, const std::string& kind, const std::string& hash, std::int64_t expires);
    std::optional<StoredCode> code(std::int64_t id, const std::string& kind);
    void countWrongTry(std::int64_t id, const std::string& kind);
    void dropCode(std::int64_t id, const std::string& kind);
    // The account whose reset code has this hash.
    std::optional<std::int64_t> accountWithCode(const std::string& kind, const std::string& hash);

    void addFailure(const std::string& subject, std::int64_t now);
    int failuresSince(const std::string& subject, std::int64_t since);
    std::optional<std::int64_t> lastFailure(const std::string& subject);
    void clearFailures(const std::string& subject);
    void forgetFailuresBefore(std::int64_t when);

    // [SECTION] Invitations, rewards, uploads
    void addInvitation(std::int64_t sender, std::int64_t receiver, std::int64_t tableId, std::int64_t now);
    // Invitations sent after `since`.
    int invitationsSentSince(std::int64_t sender, std::int64_t since);
    // The newest first, at most `limit`.
    std::vector<InvitationRow> invitationsFor(std::int64_t receiver, std::int64_t since, int limit);

    // Adds to the stored total once per game and keeps the record; answers whether it was credited.
    bool creditReward(std::int64_t id, std::int64_t points, const std::string& gameId, std::int64_t now);

    // Records an upload and answers the names beyond the newest `keep` of that kind, which the caller deletes.
    std::vector<std::string> recordUpload(std::int64_t id, const std::string& kind, const std::string& name,
                                          std::int64_t now, int keep);

private:
    std::optional<Account> oneAccount(std::string_view where, Value key) const;
    std::optional<server::accounts::Account> zoneAccount(const std::optional<Account>& a) const;

    // The zone's interface is const where SQLite is not.
    mutable Database db_;
};

}  // namespace store

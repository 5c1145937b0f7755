#pragma once
// The web services' seams filled by the rest of the server: sessions are the core's signed tokens (7 days),
// checked against the account's reset time; tables are the game rooms of the zone's directory.

#include <functional>

#include "server/accounts/AccountDirectory.h"
#include "server/auth/SessionToken.h"
#include "server/core/Directory.h"
#include "server/web/Seams.h"

namespace web {

class TokenSessions : public Sessions {
public:
    static constexpr std::int64_t kLifetime = 7 * 24 * 3600;

    TokenSessions(const server::auth::SessionTokens& tokens, const server::accounts::AccountDirectory& accounts,
                  std::function<std::int64_t()> now)
        : tokens_(tokens), accounts_(accounts), now_(std::move(now)) {}

    IssuedSession issue(std::int64_t account) override;
    std::optional<std::int64_t> accountOf(const std::string& token) override;

private:
    const server::auth::SessionTokens& tokens_;
    const server::accounts::AccountDirectory& accounts_;
    std::function<std::int64_t()> now_;
};

class DirectoryTables : public Tables {
public:
    explicit DirectoryTables(const server::core::Directory& directory) : directory_(directory) {}

    // The account's last joined room is the table, and the table is a live game room.
    bool seated(std::int64_t tableId, std::int64_t account) const override;
    // A game room whose game has not ended ("end" is not 1).
    bool open(std::int64_t tableId) const override;

private:
    const server::core::Directory& directory_;
};

}  // namespace web

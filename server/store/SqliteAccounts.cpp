/*
 * Keeps accounts, login codes, failed logins, buddies, invitations, rewards and uploads in one
 * SQLite database, which the constructor opens and migrates before any query can run. It serves
 * two sides: methods taking numeric ids work on the stored rows, while the AccountDirectory
 * overrides take ids as decimal text and see activated accounts only. Account lookups on both
 * sides go through oneAccount, and the zone's pass its result on to zoneAccount. Times come in as
 * parameters, except for the zone's rewards, which read the replaceable clock `now`.
 */
#include "server/store/SqliteAccounts.h"

#include <charconv>

#include "server/store/Migrations.h"

namespace store {

namespace fs = std::filesystem;

namespace {

// The order of these columns is what oneAccount reads by index, so a change here must be made
// there too. IFNULL turns missing texts into empty ones. The trailing space lets a WHERE clause
// follow directly.
constexpr std::string_view kAccountColumns =
    "SELECT id, IFNULL(email, ''), username, IFNULL(password_hash, ''), activated, IFNULL(social_id, ''), points, "
    "gold, tokens_after FROM accounts ";

fs::path databaseFile(const fs::path& folder) {
    std::error_code ec;
    // The error code is not examined here: if the folder could not be made, opening the file in it
    // fails and throws StoreError.
    fs::create_directories(folder, ec);
    return folder / "orvanta.db";
}

std::vector<std::string> column(Statement& s) {
    std::vector<std::string> out;
    while (s.step()) out.push_back(s.text(0));
    return out;
}

}  // namespace

// The folder is made while db_ is being initialised, because SQLite creates a missing file but not
// its folder.
SqliteAccounts::SqliteAccounts(const fs::path& dataFolder, const fs::path& migrations) : db_(databaseFile(dataFolder)) {
    migrate(db_, migrations);
}

fs::path SqliteAccounts::defaultMigrationsFolder() {
    return defaultMigrations();
}

// [SECTION] Accounts

std::optional<Account> SqliteAccounts::oneAccount(std::string_view where, Value key) const {
    // The clause is pasted into the SQL, so it must be one of this class's fixed texts with a
    // single placeholder; the outside value travels only through the bind. Just the first matching
    // row is read.
    Statement s = db_.prepare(std::string(kAccountColumns) + std::string(where));
    s.bind({std::move(key)});
    if (!s.step()) return std::nullopt;
    return Account{.id = s.integer(0),
                   .email = s.text(1),
                   .username = s.text(2),
                   .passwordHash = s.text(3),
                   .activated = s.integer(4) != 0,
                   .socialId = s.text(5),
                   .points = s.integer(6),
                   .gold = s.integer(7),
                   .tokensAfter = s.integer(8)};
}

std::optional<Account> SqliteAccounts::byEmail(const std::string& email) {
    return oneAccount("WHERE email = ?", email);
}
std::optional<Account> SqliteAccounts::byId(std::int64_t id) {
    return oneAccount("WHERE id = ?", id);
}
std::optional<Account> SqliteAccounts::bySocialId(const std::string& socialId) {
    return oneAccount("WHERE social_id = ?", socialId);
}
std::optional<Account> SqliteAccounts::byUsername(const std::string& username) {
    // Should several accounts share a name, the lowest id wins, so the answer stays the same from
    // call to call.
    return oneAccount("WHERE username = ? ORDER BY id LIMIT 1", username);
}

std::int64_t SqliteAccounts::createAccount(const std::string& email, const std::string& username,
                                           const std::string& hash, std::int64_t now) {
    db_.run("INSERT INTO accounts (email, username, password_hash, created) VALUES (?, ?, ?, ?)",
            {email, username, hash, now});
    // The id is that of the connection's latest insert, so no other insert may come between the
    // two calls.
    return db_.lastInsertId();
}

std::int64_t SqliteAccounts::createSocialAccount(const std::string& socialId, const std::string& username,
                                                 std::int64_t now) {
    // Social accounts start out activated, so the zone can find them at once; no email or password
    // is written.
    db_.run("INSERT INTO accounts (social_id, username, activated, created) VALUES (?, ?, 1, ?)",
            {socialId, username, now});
    return db_.lastInsertId();
}

void SqliteAccounts::activate(std::int64_t id) {
    db_.run("UPDATE accounts SET activated = 1 WHERE id = ?", {id});
}
void SqliteAccounts::setPassword(std::int64_t id, const std::string& hash) {
    db_.run("UPDATE accounts SET password_hash = ? WHERE id = ?", {hash, id});
}
void SqliteAccounts::setUsername(std::int64_t id, const std::string& username) {
    db_.run("UPDATE accounts SET username = ? WHERE id = ?", {username, id});
}
// The stored second also reaches the zone, as sessionsAfter of the account that zoneAccount
// builds.
void SqliteAccounts::voidTokensBefore(std::int64_t id, std::int64_t when) {
    db_.run("UPDATE accounts SET tokens_after = ? WHERE id = ?", {when, id});
}

// [SECTION] Codes and failed logins

void SqliteAccounts::putCode(std::int64_t id, const std::string& kind, const std::string& hash, std::int64_t expires) {
    // A row that clashes on the table's key is replaced whole, and tries starts again at 0, so a
    // new code does not inherit the wrong tries of the one before.
    db_.run("INSERT OR REPLACE INTO codes (account_id, kind, code_hash, expires, tries) VALUES (?, ?, ?, ?, 0)",
            {id, kind, hash, expires});
}

std::optional<StoredCode> SqliteAccounts::code(std::int64_t id, const std::string& kind) {
    Statement s = db_.prepare("SELECT code_hash, expires, tries FROM codes WHERE account_id = ? AND kind = ?");
    s.bind({id, kind});
    if (!s.step()) return std::nullopt;
    return StoredCode{s.text(0), s.integer(1), static_cast<int>(s.integer(2))};
}

void SqliteAccounts::countWrongTry(std::int64_t id, const std::string& kind) {
    db_.run("UPDATE codes SET tries = tries + 1 WHERE account_id = ? AND kind = ?", {id, kind});
}

void SqliteAccounts::dropCode(std::int64_t id, const std::string& kind) {
    db_.run("DELETE FROM codes WHERE account_id = ? AND kind = ?", {id, kind});
}

// Matches on kind and hash alone; expiry and tries are not looked at here and are read through
// code().
std::optional<std::int64_t> SqliteAccounts::accountWithCode(const std::string& kind, const std::string& hash) {
    return db_.integer("SELECT account_id FROM codes WHERE kind = ? AND code_hash = ?", {kind, hash});
}

void SqliteAccounts::addFailure(const std::string& subject, std::int64_t now) {
    db_.run("INSERT INTO login_failures (subject, at) VALUES (?, ?)", {subject, now});
}

// The bound is inclusive and fits forgetFailuresBefore, which deletes strictly older rows: with
// 100 given to both, a failure at 100 is kept and counted.
int SqliteAccounts::failuresSince(const std::string& subject, std::int64_t since) {
    return static_cast<int>(
        db_.integer("SELECT COUNT(*) FROM login_failures WHERE subject = ? AND at >= ?", {subject, since}).value_or(0));
}

// MAX over no rows gives NULL, so a subject without failures answers nullopt and not time 0.
std::optional<std::int64_t> SqliteAccounts::lastFailure(const std::string& subject) {
    return db_.integer("SELECT MAX(at) FROM login_failures WHERE subject = ?", {subject});
}

void SqliteAccounts::clearFailures(const std::string& subject) {
    db_.run("DELETE FROM login_failures WHERE subject = ?", {subject});
}

void SqliteAccounts::forgetFailuresBefore(std::int64_t when) {
    db_.run("DELETE FROM login_failures WHERE at < ?", {when});
}

// [SECTION] The zone's view

namespace {

std::optional<std::int64_t> idOf(std::string_view text) {
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be one positive number: "42" gives 42, while "42x", "-3", "0" and a
    // number too large for 64 bits give nullopt. The zone's methods then answer as for an unknown
    // account, without a query.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n <= 0) return std::nullopt;
    return n;
}

}  // namespace

std::optional<server::accounts::Account> SqliteAccounts::zoneAccount(const std::optional<Account>& a) const {
    // An account not yet activated looks to the zone as if it did not exist.
    if (!a || !a->activated) return std::nullopt;
    const int points = static_cast<int>(a->points);
    return server::accounts::Account{.id = std::to_string(a->id),
                                     .displayName = a->username,
                                     .level = server::accounts::levelForPoints(points),
                                     .points = points,
                                     .socialId = a->socialId,
                                     .sessionsAfter = a->tokensAfter};
}

std::optional<server::accounts::Account> SqliteAccounts::find(std::string_view accountId) const {
    const auto id = idOf(accountId);
    return id ? zoneAccount(oneAccount("WHERE id = ?", *id)) : std::nullopt;
}

std::optional<server::accounts::Account> SqliteAccounts::findBySocialId(std::string_view socialId) const {
    // Accounts without a social id read back with an empty one, so an empty key is turned away and
    // can never stand for one of them.
    if (socialId.empty()) return std::nullopt;
    return zoneAccount(oneAccount("WHERE social_id = ?", std::string(socialId)));
}

std::vector<server::accounts::BuddyEntry> SqliteAccounts::buddies(std::string_view accountId) const {
    std::vector<server::accounts::BuddyEntry> out;
    const auto id = idOf(accountId);
    if (!id) return out;
    // Ordering by rowid normally gives the order in which the buddies were added.
    Statement s = db_.prepare("SELECT buddy, blocked FROM buddies WHERE account_id = ? ORDER BY rowid");
    s.bind({*id});
    while (s.step()) out.push_back({s.text(0), s.integer(1) != 0});
    return out;
}

bool SqliteAccounts::addBuddy(std::string_view accountId, std::string_view buddyId) {
    const auto id = idOf(accountId);
    // Both sides must be activated accounts, and nobody can be their own buddy.
    if (!id || accountId == buddyId || !find(accountId) || !find(buddyId)) return false;
    // An insert that the table's constraints turn away changes no row, so the answer is false and
    // not an error.
    return db_.run("INSERT OR IGNORE INTO buddies (account_id, buddy) VALUES (?, ?)", {*id, std::string(buddyId)}) > 0;
}

bool SqliteAccounts::removeBuddy(std::string_view accountId, std::string_view buddyId) {
    const auto id = idOf(accountId);
    return id && db_.run("DELETE FROM buddies WHERE account_id = ? AND buddy = ?", {*id, std::string(buddyId)}) > 0;
}

bool SqliteAccounts::setBlocked(std::string_view accountId, std::string_view buddyId, bool blocked) {
    const auto id = idOf(accountId);
    // The last condition skips a row already in the wanted state, so true means that the flag
    // really changed; an unknown buddy gives false as well.
    return id && db_.run("UPDATE buddies SET blocked = ? WHERE account_id = ? AND buddy = ? AND blocked <> ?",
                         {std::int64_t{blocked}, *id, std::string(buddyId), std::int64_t{blocked}}) > 0;
}

std::vector<int> SqliteAccounts::invitationRooms(std::string_view accountId) const {
    std::vector<int> rooms;
    const auto id = idOf(accountId);
    if (!id) return rooms;
    // Grouping lists each room once, placed by its newest invitation: invitations to room 5 at
    // time 10, room 7 at 20 and room 5 at 30 give 5, 7. Equal times are settled by the higher id.
    Statement s = db_.prepare(
        "SELECT table_id FROM invitations WHERE receiver_id = ? GROUP BY table_id ORDER BY MAX(created) DESC, "
        "MAX(id) DESC LIMIT 100");
    s.bind({*id});
    while (s.step()) rooms.push_back(static_cast<int>(s.integer(0)));
    return rooms;
}

server::accounts::RewardResult SqliteAccounts::creditGameReward(std::string_view accountId, int points,
                                                                std::string_view gameId) {
    const auto id = idOf(accountId);
    if (!id || !find(accountId)) return {};
    const bool credited = creditReward(*id, points, std::string(gameId), now());
    // Read again after the credit so that points and level hold the new total; for a game already
    // credited they are the current total. The account was found above and crediting leaves its
    // activation alone, so it is still there to dereference.
    const auto account = find(accountId);
    return {credited, account->points, account->level};
}

// [SECTION] Invitations, rewards, uploads

void SqliteAccounts::addInvitation(std::int64_t sender, std::int64_t receiver, std::int64_t tableId, std::int64_t now) {
    db_.run("INSERT INTO invitations (sender_id, receiver_id, table_id, created) VALUES (?, ?, ?, ?)",
            {sender, receiver, tableId, now});
}

int SqliteAccounts::invitationsSentSince(std::int64_t sender, std::int64_t since) {
    // This bound is exclusive, unlike the one in invitationsFor: with since at 100, an invitation
    // made at 100 is not counted here but is listed there.
    return static_cast<int>(
        db_.integer("SELECT COUNT(*) FROM invitations WHERE sender_id = ? AND created > ?", {sender, since})
            .value_or(0));
}

std::vector<InvitationRow> SqliteAccounts::invitationsFor(std::int64_t receiver, std::int64_t since, int limit) {
    // The join supplies the sender's present name, so a rename shows on old invitations too; one
    // whose sender has no account row is left out.
    Statement s = db_.prepare(
        "SELECT i.table_id, a.username, IFNULL(a.social_id, ''), i.created FROM invitations i "
        "JOIN accounts a ON a.id = i.sender_id WHERE i.receiver_id = ? AND i.created >= ? "
        "ORDER BY i.created DESC, i.id DESC LIMIT ?");
    s.bind({receiver, since, std::int64_t{limit}});
    std::vector<InvitationRow> rows;
    while (s.step()) rows.push_back({s.integer(0), s.text(1), s.text(2), s.integer(3)});
    return rows;
}

bool SqliteAccounts::creditReward(std::int64_t id, std::int64_t points, const std::string& gameId, std::int64_t now) {
    // The reward row and the new total are committed together; apart, a failure between them could
    // leave a game marked as credited with its points never added.
    return db_.transaction([&] {
        // No row changed means the insert was ignored, as for a game already recorded, so the
        // total is left alone.
        if (db_.run("INSERT OR IGNORE INTO rewards (account_id, game_id, points, created) VALUES (?, ?, ?, ?)",
                    {id, gameId, points, now}) == 0)
            return false;
        // A negative reward cannot take the total below zero: 5 points and a reward of -8 leave 0.
        db_.run("UPDATE accounts SET points = MAX(0, points + ?) WHERE id = ?", {points, id});
        return true;
    });
}

std::vector<std::string> SqliteAccounts::recordUpload(std::int64_t id, const std::string& kind, const std::string& name,
                                                      std::int64_t now, int keep) {
    return db_.transaction([&] {
        // Inserted first so that the new upload counts among those kept. With keep at 3 and a, b,
        // c stored in that order, adding d leaves d, c, b and answers a.
        db_.run("INSERT INTO uploads (account_id, kind, name, created) VALUES (?, ?, ?, ?)", {id, kind, name, now});
        // SQLite accepts OFFSET only after a LIMIT, and -1 means no limit. The names must be read
        // before the delete below removes their rows.
        Statement s = db_.prepare(
            "SELECT name FROM uploads WHERE account_id = ? AND kind = ? ORDER BY created DESC, id DESC "
            "LIMIT -1 OFFSET ?");
        s.bind({id, kind, std::int64_t{keep}});
        std::vector<std::string> old = column(s);
        // Uses the same order as the query above, with id settling equal times, so the rows
        // deleted are exactly those whose names are answered.
        db_.run(
            "DELETE FROM uploads WHERE account_id = ? AND kind = ? AND id NOT IN (SELECT id FROM uploads WHERE "
            "account_id = ? AND kind = ? ORDER BY created DESC, id DESC LIMIT ?)",
            {id, kind, id, kind, std::int64_t{keep}});
        return old;
    });
}

}  // namespace store

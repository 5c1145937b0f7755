/*
 * Brings a database's schema up to the highest numbered SQL file of a folder. The folder is listed
 * and its numbering checked first, then the stored version is compared, and only then do the
 * pending files run in ascending order. Each applied step adds a row to schema_version, whose
 * highest number is the current version.
 */
#include "server/store/Migrations.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>

namespace store {

namespace fs = std::filesystem;

namespace {

// "NNN_name.sql" gives NNN; anything else is not a migration.
int numberOf(const fs::path& file) {
    const std::string name = file.filename().string();
    if (file.extension() != ".sql") return 0;
    const auto underscore = name.find('_');
    if (underscore == std::string::npos || underscore == 0) return 0;
    int number = 0;
    // The digits must reach right up to the underscore: "012_gold.sql" gives 12, while
    // "12a_gold.sql" stops at the "a" and gives 0, which the caller skips.
    const auto [end, ec] = std::from_chars(name.data(), name.data() + underscore, number);
    if (ec != std::errc() || end != name.data() + underscore) return 0;
    return number;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw StoreError("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

fs::path defaultMigrations() {
    return fs::path(ORVANTA_SERVER_DIR) / "store" / "migrations";
}

int schemaVersion(Database& db) {
    db.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    // MAX over an empty table is NULL, which arrives as nullopt and becomes 0.
    return static_cast<int>(db.integer("SELECT MAX(version) FROM schema_version").value_or(0));
}

int migrate(Database& db, const fs::path& folder) {
    std::map<int, fs::path> steps;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const int n = numberOf(entry.path());
        if (n <= 0) continue;
        // Different spellings can share a number, such as "1_a.sql" and "001_b.sql"; the order
        // between them would be undefined, so neither runs.
        if (!steps.emplace(n, entry.path()).second) throw StoreError("two migrations numbered " + std::to_string(n));
    }
    if (ec) throw StoreError("cannot list " + folder.string() + ": " + ec.message());
    const int known = steps.empty() ? 0 : steps.rbegin()->first;
    int expected = 1;
    // The map is sorted, so a gap shows at the first number past it: with files 1, 2 and 4,
    // expected is 3 when 4 comes up.
    for (const auto& [n, file] : steps) {
        if (n != expected) throw StoreError("migration " + std::to_string(expected) + " is missing");
        ++expected;
    }

    int version = schemaVersion(db);
    if (version > known)
        throw StoreError("the database is at version " + std::to_string(version) + ", newer than this server's " +
                         std::to_string(known));
    // Starts at the first number above the stored version: at version 2 with files 1 to 4, steps 3
    // and 4 run.
    for (auto it = steps.upper_bound(version); it != steps.end(); ++it) {
        const std::string sql = readAll(it->second);
        // The file runs inside this transaction, so it must not hold a BEGIN or COMMIT of its own.
        db.transaction([&] {
            db.exec(sql);
            db.run("INSERT INTO schema_version (version) VALUES (?)", {std::int64_t{it->first}});
        });
        version = it->first;
    }
    return version;
}

}  // namespace store

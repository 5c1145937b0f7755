// The SQLite store: the schema brought up by numbered migrations, an older database migrated with its data kept, a
// newer one refused untouched, a failing step rolled back whole, and a restart that keeps accounts and buddies.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "server/store/Migrations.h"
#include "server/store/SqliteAccounts.h"

namespace store {
namespace {

namespace fs = std::filesystem;

// Each test works on the same `data` folder under a root of its own, and the stores it opens there
// in turn stand for successive starts of the server. Opening SqliteAccounts brings the schema up
// from a migrations folder, by default the product's, or else one that migrations() builds with
// fewer, extra or misnumbered steps. Tests then look at the result through the store itself or
// through a plain Database on the same file. Stores sit in inner blocks so that each is closed
// before the file is opened again.
class WebStore : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(root); }

    // A migrations folder holding the product's first `count` steps, then `extra` as the next one.
    fs::path migrations(int count, const std::string& extra = {}) {
        // The "x" keeps a folder with an extra step apart from the plain one of the same count. A
        // second call with the same count and kind would throw, since copy_file refuses a file
        // that exists.
        const fs::path folder = root / ("migrations-" + std::to_string(count) + (extra.empty() ? "" : "x"));
        fs::create_directories(folder);
        int n = 0;
        std::vector<fs::path> steps;
        for (const auto& e : fs::directory_iterator(defaultMigrations())) steps.push_back(e.path());
        // A directory iterator gives no fixed order, so without the sort the first `count` entries
        // could be any steps.
        std::sort(steps.begin(), steps.end());
        for (const auto& step : steps)
            if (++n <= count) fs::copy_file(step, folder / step.filename());
        if (!extra.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "%03d_extra.sql", count + 1);
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before a store reads the folder.
            std::ofstream(folder / name) << extra;
        }
        return folder;
    }
    int productSteps() {
        int n = 0;
        for (const auto& e : fs::directory_iterator(defaultMigrations())) n += e.path().extension() == ".sql";
        return n;
    }

    // Process id and random number keep parallel runs apart. `root` must stay declared before
    // `data`, whose initializer uses it.
    fs::path root = fs::temp_directory_path() /
                    ("orvanta-store-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::path data = root / "data";
};

TEST_F(WebStore, AnOlderDatabaseIsMigratedAndKeepsItsAccounts) {
    std::int64_t id = 0;
    {
        SqliteAccounts first(data, migrations(1));
        EXPECT_EQ(schemaVersion(first.database()), 1);
        id = first.createAccount("old@players.test", "Old Player", "$argon2id$x", 10);
        first.activate(id);
    }
    SqliteAccounts now(data);
    EXPECT_EQ(schemaVersion(now.database()), productSteps());
    const auto account = now.find(std::to_string(id));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->displayName, "Old Player");
    // What the later steps added works on the old data.
    EXPECT_TRUE(now.creditReward(id, 40, "1/1", 20));
    // 40 means that the migrated account started from zero points.
    EXPECT_EQ(now.byId(id)->points, 40);
}

TEST_F(WebStore, ANewerDatabaseIsRefusedAndLeftAsItWas) {
    { SqliteAccounts current(data); }
    {
        Database db(data / "orvanta.db");
        db.run("INSERT INTO schema_version (version) VALUES (?)", {std::int64_t{99}});
    }
    // The braces matter: `SqliteAccounts(data)` as a statement would declare a new variable named
    // data instead of opening the store.
    EXPECT_THROW(SqliteAccounts{data}, StoreError);
    Database db(data / "orvanta.db");
    EXPECT_EQ(schemaVersion(db), 99);
}

TEST_F(WebStore, AFailingStepIsRolledBackWhole) {
    // The first statement is valid and the second names a table that does not exist, so `half`
    // would be left behind if the step were not undone as a whole.
    const fs::path folder =
        migrations(productSteps(), "CREATE TABLE half (x INTEGER); INSERT INTO nowhere VALUES (1);");
    EXPECT_THROW(SqliteAccounts(data, folder), StoreError);
    Database db(data / "orvanta.db");
    // Only the failing step is undone; the product's steps before it stay applied.
    EXPECT_EQ(schemaVersion(db), productSteps());
    EXPECT_FALSE(db.integer("SELECT COUNT(*) FROM sqlite_master WHERE name = 'half'").value_or(0));
}

TEST_F(WebStore, AGapInTheNumberingIsRefused) {
    const fs::path folder = migrations(1);
    // The SQL itself is valid, so only the missing 002 can cause the refusal.
    std::ofstream(folder / "003_late.sql") << "CREATE TABLE late (x INTEGER);";
    EXPECT_THROW(SqliteAccounts(data, folder), StoreError);
}

TEST_F(WebStore, ARestartKeepsAccountsBuddiesAndRewards) {
    std::string ali, mona, sami;
    {
        SqliteAccounts store(data);
        for (auto [name, out] : {std::pair{"Ali Mansour", &ali}, {"Mona Saleh", &mona}, {"Sami Haddad", &sami}}) {
            const auto id = store.createAccount(std::string(name) + "@players.test", name, "$argon2id$x", 1);
            store.activate(id);
            *out = std::to_string(id);
        }
        EXPECT_TRUE(store.addBuddy(ali, mona));
        EXPECT_TRUE(store.addBuddy(ali, sami));
        EXPECT_FALSE(store.addBuddy(ali, mona));
        EXPECT_FALSE(store.addBuddy(ali, ali));
        EXPECT_FALSE(store.addBuddy(ali, "999"));
        EXPECT_TRUE(store.setBlocked(ali, sami, true));
        EXPECT_TRUE(store.creditGameReward(mona, 30, "4/1").credited);
        // The same "4/1" is credited once, which is why the points read 30 and not 60 after the
        // restart.
        EXPECT_FALSE(store.creditGameReward(mona, 30, "4/1").credited);
    }
    SqliteAccounts again(data);
    using server::accounts::BuddyEntry;
    EXPECT_EQ(again.buddies(ali), (std::vector<BuddyEntry>{{mona, false}, {sami, true}}));
    EXPECT_EQ(again.find(mona)->points, 30);
    EXPECT_EQ(again.find(ali)->displayName, "Ali Mansour");
    EXPECT_TRUE(again.removeBuddy(ali, mona));
    EXPECT_FALSE(again.find("not a number"));
    // A lenient parse would stop at the semicolon and look up id 1; the whole text has to be a
    // number.
    EXPECT_FALSE(again.find("1; DROP TABLE accounts"));
}

TEST_F(WebStore, AnAccountNotYetActivatedIsUnknownToTheZone) {
    SqliteAccounts store(data);
    const auto id = store.createAccount("new@players.test", "New Player", "$argon2id$x", 1);
    EXPECT_FALSE(store.find(std::to_string(id)));
    store.activate(id);
    EXPECT_TRUE(store.find(std::to_string(id)));
}

}  // namespace
}  // namespace store

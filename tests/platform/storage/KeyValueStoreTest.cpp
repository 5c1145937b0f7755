// What every store promises, run against the memory double and the file store alike.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "platform/core/Loop.h"
#include "platform/core/Trace.h"
#include "platform/storage/FileStorage.h"
#include "platform/storage/MemoryStorage.h"
#include "platform/storage/TempFolder.h"

namespace {

using platform::KeyValueStore;

// One kind of store to run the shared tests against. The name also becomes the suffix of the
// test's name, so it must hold only characters that googletest allows there.
struct StorageKind {
    const char* name;
    std::function<std::unique_ptr<platform::Storage>(platform::Loop&, const std::filesystem::path&)> make;

    // googletest finds this by argument lookup and prints the name in failures instead of the raw
    // bytes of the struct.
    friend void PrintTo(const StorageKind& k, std::ostream* os) { *os << k.name; }
};

// Builds a new storage for each test through the parameter's make(). The order of the members
// matters: they are destroyed in reverse, so the storage goes before the loop and the folder it
// was made with.
class KeyValueStoreTest : public testing::TestWithParam<StorageKind> {
protected:
    void SetUp() override { storage = GetParam().make(loop, folder.path()); }

    testing_storage::TempFolder folder;
    platform::Loop loop;
    std::unique_ptr<platform::Storage> storage;
};

// Each key holds one type; every other typed read of it must answer absent, never a converted value.
TEST_P(KeyValueStoreTest, AKeyReadAsAnotherTypeAnswersAbsent) {
    KeyValueStore& store = storage->open("com.tn.orvanta");
    // The four values are alike on purpose: 1, 1.0, true and "1" would each convert easily, so a
    // store that converts on reading would answer where the table below expects nothing.
    store.setInt("int", 1);
    store.setReal("real", 1.0);
    store.setBool("bool", true);
    store.setText("text", "1");

    struct Row {
        const char* key;
        bool asInt, asReal, asBool, asText;
    };
    const Row rows[] = {
        {"int", true, false, false, false},      {"real", false, true, false, false},
        {"bool", false, false, true, false},     {"text", false, false, false, true},
        {"missing", false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(store.getInt(r.key).has_value(), r.asInt);
        EXPECT_EQ(store.getReal(r.key).has_value(), r.asReal);
        EXPECT_EQ(store.getBool(r.key).has_value(), r.asBool);
        EXPECT_EQ(store.getText(r.key).has_value(), r.asText);
        // has() ignores the type, so it is true for each key that was set. The std::string makes
        // this a comparison of text and not of pointers.
        EXPECT_EQ(store.has(r.key), std::string(r.key) != "missing");
    }
}

TEST_P(KeyValueStoreTest, SettingAnotherTypeReplacesTheValue) {
    KeyValueStore& store = storage->open("s");
    store.setInt("ChosenAvatar", 3);
    // The text spells the same number, so an old int left behind, or text parsed on reading, would
    // show up in getInt below.
    store.setText("ChosenAvatar", "3");
    EXPECT_FALSE(store.getInt("ChosenAvatar").has_value());
    EXPECT_EQ(store.getText("ChosenAvatar"), "3");
}

TEST_P(KeyValueStoreTest, RealsThatAreNotFiniteAreRefused) {
    KeyValueStore& store = storage->open("s");
    // A good value goes in first, so the test can tell a refused write, which leaves 2.5 in place,
    // from one that clears the key.
    store.setReal("r", 2.5);
    // Must exist before the refused writes to catch the traces they emit.
    platform::TraceCapture traces;
    store.setReal("r", std::numeric_limits<double>::quiet_NaN());
    store.setReal("r", std::numeric_limits<double>::infinity());
    EXPECT_EQ(store.getReal("r"), 2.5);
    EXPECT_TRUE(traces.contains("not finite"));
}

TEST_P(KeyValueStoreTest, StoresOfDifferentNamesAreApart) {
    storage->open("a").setInt("k", 1);
    EXPECT_FALSE(storage->open("b").has("k"));
}

// Runs each TEST_P above once per kind. The memory store ignores both arguments, while the file
// store is given the fixture's loop and its temporary folder.
INSTANTIATE_TEST_SUITE_P(Kinds, KeyValueStoreTest,
                         testing::Values(StorageKind{"Memory",
                                                     [](platform::Loop&, const std::filesystem::path&)
                                                         -> std::unique_ptr<platform::Storage> {
                                                         return std::make_unique<platform::MemoryStorage>();
                                                     }},
                                         StorageKind{"File",
                                                     [](platform::Loop& loop, const std::filesystem::path& folder)
                                                         -> std::unique_ptr<platform::Storage> {
                                                         return std::make_unique<platform::FileStorage>(loop, folder);
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryStorageTest, CountsFlushesPerStore) {
    platform::MemoryStorage storage;
    storage.open("com.tn.orvanta").flush();
    // Opening the same name again must give the same store: the count of 2 below is reached only
    // if both flushes land on one object.
    storage.open("com.tn.orvanta").flush();
    storage.open("other");
    ASSERT_NE(storage.find("com.tn.orvanta"), nullptr);
    EXPECT_EQ(storage.find("com.tn.orvanta")->flushCount(), 2);
    EXPECT_EQ(storage.find("other")->flushCount(), 0);
    // find() only looks up and does not create, unlike open().
    EXPECT_EQ(storage.find("never-opened"), nullptr);
}

}  // namespace

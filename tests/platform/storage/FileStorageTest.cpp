/*
 * Checks named key-value stores that are each kept in a JSON file of their own. Setting a value
 * changes memory at once; the file follows on the next loop turn, on flush or when the storage is
 * destroyed. Many tests therefore use a block to end one storage and then open a second on the
 * same folder, as a restart of the app would. The rest put broken files, folders, links or a full
 * disk in the way, and check that values in memory survive and that what stood there is kept under
 * a ".broken-" name.
 */
#include "platform/storage/FileStorage.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <csignal>
#include <set>

#include "platform/core/Loop.h"
#include "platform/core/Trace.h"
#include "platform/storage/TempFolder.h"

namespace {

using platform::FileStorage;
using platform::KeyValueStore;
using platform::Loop;
using testing_storage::readText;
using testing_storage::TempFolder;
using testing_storage::writeText;

class FileStorageTest : public testing::Test {
protected:
    // A store file as the storage writes it, read back as JSON; null when it is not whole JSON.
    nlohmann::json fileJson(const std::string& storeName) {
        // The last argument turns exceptions off, so broken text gives a discarded value. The
        // temporary storage only turns the name into a path; it opens no store and so writes
        // nothing.
        return nlohmann::json::parse(readText(FileStorage(loop, folder.path()).fileOf(storeName)), nullptr, false);
    }

    // The folder and the loop belong to the fixture, so they outlive each storage that a test
    // makes as a local.
    TempFolder folder;
    Loop loop;
};

TEST_F(FileStorageTest, ValuesSurviveAReopenWithTheirTypes) {
    {
        FileStorage storage(loop, folder.path());
        KeyValueStore& store = storage.open("com.tn.orvanta");
        store.setInt("lang", 2);
        // Minus 2 to the power of 40 does not fit in 32 bits, so a narrower integer anywhere on
        // the way would change it.
        store.setInt("big", -(std::int64_t(1) << 40));
        store.setReal("ratio", 0.1);
        store.setReal("whole", 3.0);
        store.setBool("mute", false);
        store.setText("playerFbName", "لاعب El-Saher");
        store.setText("empty", "");
        EXPECT_TRUE(store.flush());
    }
    FileStorage storage(loop, folder.path());
    KeyValueStore& store = storage.open("com.tn.orvanta");
    EXPECT_EQ(store.getInt("lang"), 2);
    EXPECT_EQ(store.getInt("big"), -(std::int64_t(1) << 40));
    // 0.1 has no exact binary form; equality here means the file holds enough digits to give back
    // the same double.
    EXPECT_EQ(store.getReal("ratio"), 0.1);
    EXPECT_EQ(store.getReal("whole"), 3.0) << "a whole real stays a real";
    // A getter answers only for its own type. If 3.0 were written as 3, it would come back as an
    // integer and this check would fail.
    EXPECT_FALSE(store.getInt("whole").has_value());
    EXPECT_EQ(store.getBool("mute"), false);
    EXPECT_EQ(store.getText("playerFbName"), "لاعب El-Saher");
    EXPECT_EQ(store.getText("empty"), "");
    // The keys come back in alphabetical order, not in the order they were set.
    EXPECT_EQ(store.keys(),
              (std::vector<std::string>{"big", "empty", "lang", "mute", "playerFbName", "ratio", "whole"}));
}

TEST_F(FileStorageTest, WritesAreCoalescedToTheNextLoopTurn) {
    FileStorage storage(loop, folder.path());
    KeyValueStore& store = storage.open("MySavedDataOffline");
    store.setInt("points", 10);
    // Both changes fall in the same turn, so the file is written with 11 and never needs to hold
    // 10.
    store.setInt("points", 11);
    EXPECT_FALSE(std::filesystem::exists(storage.fileOf("MySavedDataOffline"))) << "nothing is written synchronously";
    // No time has to pass: a turn of zero length is enough to run the pending write.
    loop.advance(0);
    EXPECT_EQ(fileJson("MySavedDataOffline")["values"]["points"], 11);
}

TEST_F(FileStorageTest, DestroyingTheStorageWritesWhatIsPending) {
    {
        FileStorage storage(loop, folder.path());
        storage.open("com.tn.orvanta").setText("loginType", "none");
        // No loop turn: the app is closing.
    }
    loop.advance(1);  // the write scheduled by the dead storage must not run on anything
    FileStorage storage(loop, folder.path());
    EXPECT_EQ(storage.open("com.tn.orvanta").getText("loginType"), "none");
}

TEST_F(FileStorageTest, RemovedKeysStayRemoved) {
    {
        FileStorage storage(loop, folder.path());
        auto& store = storage.open("s");
        store.setInt("a", 1);
        store.setInt("b", 2);
        // This puts "a" into the file first, so the removal below has to reach the disk through a
        // second write, made when the storage is destroyed.
        store.flush();
        EXPECT_TRUE(store.remove("a"));
        // The result tells whether there was a key to remove.
        EXPECT_FALSE(store.remove("a"));
    }
    FileStorage storage(loop, folder.path());
    EXPECT_FALSE(storage.open("s").has("a"));
    EXPECT_EQ(storage.open("s").getInt("b"), 2);
}

// [SECTION] Broken files

std::string lists(std::size_t levels) {
    // lists(2) gives "[[]]": brackets only, valid JSON at any depth.
    return std::string(levels, '[') + std::string(levels, ']');
}

// A store file whose one entry nests `levels` lists below the values.
std::string overDeep(std::size_t levels) {
    // The outer object and "values" are two levels of their own, so the text is levels + 2 deep.
    // With kMaxStoreDepth - 1 lists it is one over the limit, with kMaxStoreDepth - 2 exactly at
    // it.
    return R"({"values": {"x": )" + lists(levels) + "}}";
}

struct BrokenCase {
    const char* what;
    std::string content;  // empty: half of a real store file

    // GoogleTest finds this function by the argument's type and prints the short name in place of
    // the content, which can be some 200,000 characters long.
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }
};

// Adds only the parameter interface, because testing::TestWithParam would bring in a second
// testing::Test beside the one in FileStorageTest.
class BrokenStoreFileTest : public FileStorageTest, public testing::WithParamInterface<BrokenCase> {};

// Each case runs through three stages: a good file is written, it is replaced by broken content,
// and a new storage opens it. The store must start empty, the broken bytes must survive under
// another name, and the next flush must give a file that holds just the new value.
TEST_P(BrokenStoreFileTest, IsNotReadAsDataIsKeptAsideAndTheNextFlushWritesAWholeFile) {
    const std::string name = "com.tn.orvanta";
    std::filesystem::path file;
    std::string broken = GetParam().content;
    {
        // Writes a real store file, which gives the path and, for the first case, the text to cut
        // in half. The block ends this storage before the file is broken, so it cannot write over
        // the broken content.
        FileStorage storage(loop, folder.path());
        file = storage.fileOf(name);
        auto& store = storage.open(name);
        store.setText("playerFbName", "El-Saher");
        store.setInt("lang", 2);
        store.flush();
    }
    if (broken.empty()) {
        // A crash in the middle of a plain overwrite would leave this.
        const std::string whole = readText(file);
        broken = whole.substr(0, whole.size() / 2);
    }
    writeText(file, broken);

    // Capturing starts before the store is opened, since that is when the file is read and the
    // message appears.
    platform::TraceCapture traces;
    FileStorage storage(loop, folder.path());
    auto& store = storage.open(name);
    EXPECT_TRUE(store.keys().empty()) << GetParam().what;
    EXPECT_FALSE(store.getText("playerFbName").has_value());
    EXPECT_TRUE(traces.contains("moved aside"));

    auto aside = file;
    // += on a path adds to the file name without a separator, so the kept file lies in the same
    // folder as the store.
    aside += ".broken-1";
    EXPECT_EQ(readText(aside), broken) << "the broken file is kept as it was";

    store.setInt("lang", 1);
    EXPECT_TRUE(store.flush());
    const auto doc = nlohmann::json::parse(readText(file), nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "the new file is whole JSON";
    // The old playerFbName must not come back, not even from the half of the file that could still
    // be read.
    EXPECT_EQ(doc["values"], nlohmann::json({{"lang", 1}}));
    EXPECT_EQ(readText(aside), broken) << "the kept file is never overwritten";
}

// The cases cover text that is not JSON, JSON of the wrong shape, nesting over the limit and a key
// given twice. The garbage needs its length of 6 because it holds a zero byte.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenStoreFileTest,
                         testing::Values(BrokenCase{"half of a store file", ""}, BrokenCase{"one byte", "{"},
                                         BrokenCase{"garbage", std::string("\x89\x01\xff\x00zz", 6)},
                                         BrokenCase{"a JSON list", "[1, 2]"},
                                         BrokenCase{"no values", R"({"orvantaStore": 1})"},
                                         BrokenCase{"values of the wrong kind", R"({"values": [1]})"},
                                         BrokenCase{"100,000 nested lists", overDeep(100000)},
                                         BrokenCase{"5,000 nested lists", overDeep(5000)},
                                         BrokenCase{"one level over the limit", overDeep(platform::kMaxStoreDepth - 1)},
                                         BrokenCase{"a duplicate key", R"({"values": {"a": 1, "a": 2}})"}));

// The first start moves the file aside and goes on with an empty store; the second must find a
// good file, say nothing and leave no second copy.
TEST_F(FileStorageTest, AnOverDeepStoreIsMovedAsideOnceAndTheNextStartIsClean) {
    const std::string name = "com.tn.orvanta";
    const auto file = FileStorage(loop, folder.path()).fileOf(name);
    writeText(file, overDeep(100000));
    {
        platform::TraceCapture traces;
        FileStorage storage(loop, folder.path());
        auto& store = storage.open(name);
        EXPECT_TRUE(store.keys().empty()) << "the app's settings fall back to their defaults";
        EXPECT_TRUE(traces.contains("nested deeper"));
        // Not flushed here: the end of the block writes it, and the second start below reads it.
        store.setInt("lang", 2);
    }
    auto aside = file, second = file;
    aside += ".broken-1";
    second += ".broken-2";
    EXPECT_EQ(readText(aside), overDeep(100000));
    // The broken file has more than 200,000 characters, so a size under 200 shows that none of the
    // nesting was carried over.
    EXPECT_LT(std::filesystem::file_size(file), 200u);

    platform::TraceCapture traces;
    FileStorage storage(loop, folder.path());
    EXPECT_EQ(storage.open(name).getInt("lang"), 2);
    EXPECT_FALSE(traces.contains("moved aside"));
    EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(FileStorageTest, AWriteBackNeedsNoMoreRoomThanItsValues) {
    // Entries of other kinds as deep as a store may hold, and many of them: an indented write would grow this file
    // many times over.
    std::string values = R"({"values": {)";
    // Each entry reaches exactly the permitted depth, so the file is accepted and its lists have
    // to be written back. Indented, every bracket would stand on its own line behind spaces that
    // grow with the depth.
    for (int i = 0; i < 200; ++i)
        values += "\"k" + std::to_string(i) + "\": " + lists(platform::kMaxStoreDepth - 2) + ",";
    values += R"("n": 1}})";
    const auto file = FileStorage(loop, folder.path()).fileOf("s");
    writeText(file, values);
    {
        FileStorage storage(loop, folder.path());
        // One changed value is enough to have the whole file written again when the storage is
        // destroyed.
        storage.open("s").setInt("n", 2);
    }
    const std::string written = readText(file);
    // The allowance is 8 bytes for each of the 200 entries and 100 for the rest, 1,700 in all:
    // room for small differences in form, but not for indentation.
    EXPECT_LE(written.size(), values.size() + 200 * 8 + 100) << written.substr(0, 400);
    const auto doc = nlohmann::json::parse(written);
    EXPECT_EQ(doc["values"]["k7"], nlohmann::json::parse(lists(platform::kMaxStoreDepth - 2)));
    EXPECT_EQ(doc["values"]["n"], 2);
}

// An empty file is not taken for a new store. It is moved aside like other broken files, so that
// the loss leaves something to be seen.
TEST_F(FileStorageTest, AnEmptyFileIsBrokenToo) {
    FileStorage first(loop, folder.path());
    const auto file = first.fileOf("s");
    writeText(file, "");
    FileStorage storage(loop, folder.path());
    storage.open("s");
    auto aside = file;
    aside += ".broken-1";
    EXPECT_TRUE(std::filesystem::exists(aside));
}

// Each break takes the next free number. Reusing ".broken-1" would destroy the first kept file,
// which may hold the only copy of the user's values.
TEST_F(FileStorageTest, ASecondBreakIsKeptBesideTheFirst) {
    const auto file = FileStorage(loop, folder.path()).fileOf("s");
    writeText(file, "{\"values\": {");
    { FileStorage(loop, folder.path()).open("s"); }
    writeText(file, "{\"val");
    { FileStorage(loop, folder.path()).open("s"); }
    auto first = file, second = file;
    first += ".broken-1";
    second += ".broken-2";
    EXPECT_EQ(readText(first), "{\"values\": {");
    EXPECT_EQ(readText(second), "{\"val");
}

TEST_F(FileStorageTest, AFileThatCannotBeReadIsMovedAsideToo) {
    const auto file = FileStorage(loop, folder.path()).fileOf("s");
    // The folder is not empty, so it can be neither read as a file nor replaced by one; it has to
    // be renamed with its content before the flush can succeed.
    std::filesystem::create_directories(file / "inside");  // a folder where the file should be
    FileStorage storage(loop, folder.path());
    auto& store = storage.open("s");
    store.setBool("mute", true);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    auto aside = file;
    aside += ".broken-1";
    EXPECT_TRUE(std::filesystem::exists(aside / "inside"));
}

// Makes every write of more than one byte fail with EFBIG while it lives; root passes permission checks, so a full
// disk is the failure that a test can count on.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, because the default action of SIGXFSZ
    // ends the process; ignored, the write just returns an error. The limit holds for the whole
    // process, so keep the object's life short: other writes to files fail as well.
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = old_;
        // Only the soft limit changes. The hard limit stays, so the destructor may raise the soft
        // one again without special rights.
        tight.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FileSizeLimit() {
        // The limit goes back first, so there is no moment when it is still tight and the signal
        // could end the process.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(FileStorageTest, AFailedWriteKeepsTheOldFileAndTheValues) {
    FileStorage storage(loop, folder.path());
    auto& store = storage.open("s");
    store.setInt("points", 1);
    ASSERT_TRUE(store.flush());
    const std::string before = readText(storage.fileOf("s"));

    // The file holds 1 and memory now holds 2, so the checks below can tell which of the two the
    // failed flush touched.
    store.setInt("points", 2);
    {
        // Lives just for this block; the flush after it must find the disk writable again.
        FileSizeLimit full;
        platform::TraceCapture traces;
        EXPECT_FALSE(store.flush());
        EXPECT_TRUE(traces.contains("kept in memory"));
    }
    EXPECT_EQ(readText(storage.fileOf("s")), before);
    EXPECT_EQ(store.getInt("points"), 2);

    EXPECT_TRUE(store.flush()) << "the change is still pending and is written once the disk allows";
    EXPECT_EQ(fileJson("s")["values"]["points"], 2);
}

// A write goes to the ".tmp" path first and then takes the store's place. Whatever already stands
// at that path must be neither followed nor deleted, and must not stop the write.
TEST_F(FileStorageTest, AFolderOrALinkAtTheTemporaryPathIsMovedAsideOnceAndTheWriteGoesOn) {
    FileStorage storage(loop, folder.path());
    auto& store = storage.open("s");
    auto temp = storage.fileOf("s");
    temp += ".tmp";
    std::filesystem::create_directories(temp / "x");
    store.setInt("points", 1);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(fileJson("s")["values"]["points"], 1);
    auto aside = temp;
    aside += ".broken-1";
    EXPECT_TRUE(std::filesystem::is_directory(aside / "x")) << "what stood in the way is kept";

    // A link there would have sent the bytes to whatever it names.
    const auto victim = folder / "victim";
    writeText(victim, "keep");
    // Creating the link needs the path to be free, which also shows that the flush above left
    // nothing there.
    std::filesystem::create_symlink(victim, temp);
    store.setInt("points", 2);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(readText(victim), "keep");
    // symlink_status looks at the entry itself. Following links, the check would also pass if the
    // store file had become a link to a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(storage.fileOf("s"))));
    EXPECT_EQ(fileJson("s")["values"]["points"], 2);
}

TEST_F(FileStorageTest, StaleTemporaryFileFromACrashIsHarmless) {
    FileStorage storage(loop, folder.path());
    auto temp = storage.fileOf("s");
    temp += ".tmp";
    // Half a file, as a crash during the first step of a write would leave. It is not read as
    // data, and the next flush uses up the path.
    writeText(temp, "{\"values\": {\"junk\": 1");
    auto& store = storage.open("s");
    EXPECT_FALSE(store.has("junk"));
    store.setInt("a", 1);
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_EQ(fileJson("s")["values"], nlohmann::json({{"a", 1}}));
}

// keys lists just the values the store has getters for. The list and the null are still carried
// along, so that writing "n" does not drop them from the file.
TEST_F(FileStorageTest, EntriesOfOtherKindsAreKeptInTheFileButNotShown) {
    const auto file = FileStorage(loop, folder.path()).fileOf("s");
    writeText(file, R"({"values": {"list": [1, 2], "nothing": null, "n": 1}})");
    {
        FileStorage storage(loop, folder.path());
        auto& store = storage.open("s");
        EXPECT_EQ(store.keys(), std::vector<std::string>{"n"});
        store.setInt("n", 2);
    }
    const auto doc = fileJson("s");
    EXPECT_EQ(doc["values"]["list"], nlohmann::json::array({1, 2}));
    EXPECT_TRUE(doc["values"]["nothing"].is_null());
    EXPECT_EQ(doc["values"]["n"], 2);
}

// [SECTION] Store names

TEST_F(FileStorageTest, StoreNamesNeverLeaveTheFolderAndNeverShareAFile) {
    // The names are picked to collide or escape under simple schemes: "%41" is "A" in percent
    // form, "a/b" and "../escape" are paths, and the two of 500 characters differ in the last one,
    // so cutting them to length would give both the same file.
    const std::vector<std::string> names = {"com.tn.orvanta",
                                            "MySavedDataOffline",
                                            "../escape",
                                            "a/b",
                                            "/etc/x",
                                            "",
                                            ".",
                                            "..",
                                            ".hidden",
                                            "%41",
                                            "A",
                                            "a b",
                                            "قاعدة",
                                            std::string(500, 'x'),
                                            std::string(499, 'x') + "y"};
    std::set<std::string> files;
    {
        FileStorage storage(loop, folder.path() / "stores");
        for (const auto& name : names) {
            const auto file = storage.fileOf(name);
            EXPECT_EQ(file.parent_path(), folder.path() / "stores") << name;
            // 255 bytes is the usual limit for one file name on Linux, so the long names cannot be
            // used as they are.
            EXPECT_LE(file.filename().string().size(), 255u) << name;
            EXPECT_NE(file.filename().string().front(), '.') << name;
            files.insert(file.filename().string());
            // Each store holds its own name, so two that shared a file would show when they are
            // read back at the end.
            storage.open(name).setText("name", name);
        }
    }
    EXPECT_EQ(files.size(), names.size()) << "two names share a file";
    // The walk starts one level above the stores folder, where "../escape" would have landed if it
    // were used as a path.
    for (const auto& entry : testing_storage::listTree(folder.path()))
        EXPECT_TRUE(entry == "stores" || files.contains(std::filesystem::path(entry).filename().string()))
            << "unexpected " << entry;
    FileStorage storage(loop, folder.path() / "stores");
    for (const auto& name : names) EXPECT_EQ(storage.open(name).getText("name"), name);
}

TEST_F(FileStorageTest, OpeningANameTwiceAnswersTheSameStore) {
    FileStorage storage(loop, folder.path());
    // The same object must come back, not a copy: two stores on one file would each write their
    // own values over the other's.
    EXPECT_EQ(&storage.open("com.tn.orvanta"), &storage.open("com.tn.orvanta"));
    EXPECT_NE(&storage.open("com.tn.orvanta"), &storage.open("MySavedDataOnline"));
}

}  // namespace

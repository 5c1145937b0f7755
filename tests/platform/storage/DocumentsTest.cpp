/*
 * Checks a folder of documents that is read, written and asked about by relative path. The tests
 * go through Documents and then look at the real files with the TempFolder helpers, so a wrong
 * answer and a wrong file both show. Failures come back as results with an error text, and a
 * failed or refused call must leave the disk as it was.
 */
#include "platform/storage/Documents.h"

#include <gtest/gtest.h>

#include "platform/storage/TempFolder.h"

namespace {

using platform::Documents;
using testing_storage::readText;
using testing_storage::TempFolder;
using testing_storage::writeText;

std::vector<std::uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

class DocumentsTest : public testing::Test {
protected:
    // Declared before documents, which is built from its path and must be destroyed first.
    TempFolder root;
    Documents documents{root.path() / "documents"};
};

TEST_F(DocumentsTest, WritesAndReadsRelativePathsInNewFolders) {
    // The length of 7 is needed because the content holds a zero byte, where a plain C string
    // would end.
    const auto jpeg = bytesOf(std::string("\xFF\xD8\x00jpeg", 7));
    ASSERT_TRUE(documents.write("com.orvanta.images/avatar.jpg", jpeg));
    EXPECT_TRUE(documents.exists("com.orvanta.images/avatar.jpg"));
    EXPECT_TRUE(std::filesystem::is_regular_file(root.path() / "documents/com.orvanta.images/avatar.jpg"));
    auto read = documents.read("com.orvanta.images/avatar.jpg");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.bytes, jpeg);
}

TEST_F(DocumentsTest, AnOverwriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(documents.write("a.txt", bytesOf("a long first content")));
    ASSERT_TRUE(documents.write("a.txt", bytesOf("short")));
    EXPECT_EQ(readText(documents.folder() / "a.txt"), "short");
    EXPECT_EQ(testing_storage::listTree(documents.folder()), std::vector<std::string>{"a.txt"});
}

TEST_F(DocumentsTest, AFailedWriteLeavesWhatWasThere) {
    ASSERT_TRUE(documents.write("a", bytesOf("file")));
    const auto written = documents.write("a/b", bytesOf("x"));  // "a" is a file, not a folder
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.error.empty());
    EXPECT_EQ(readText(documents.folder() / "a"), "file");
}

TEST_F(DocumentsTest, RemovingAMissingFileSucceeds) {
    ASSERT_TRUE(documents.write("x", bytesOf("1")));
    EXPECT_TRUE(documents.remove("x"));
    EXPECT_FALSE(documents.exists("x"));
    // True means that the file is not there afterwards, not that this call deleted it.
    EXPECT_TRUE(documents.remove("x"));
}

TEST_F(DocumentsTest, PathsThatCouldLeaveTheFolderAreRefused) {
    writeText(root.path() / "outside.txt", "secret");
    writeText(root.path() / "documents/inside.txt", "ok");
    // The form of the path decides, not where it leads: "./inside.txt" would stay in the folder
    // and is refused as well.
    const std::vector<std::string> refused = {
        "",     "/etc/passwd", "../outside.txt", "a/../../outside.txt",      "a/..", "..", ".", "./inside.txt",
        "a//b", "a/",          "a\\..\\b",       root.path() / "outside.txt"};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        auto read = documents.read(path);
        EXPECT_FALSE(read);
        EXPECT_NE(read.error.find("refused"), std::string::npos) << read.error;
        EXPECT_FALSE(documents.write(path, bytesOf("overwritten")));
        EXPECT_FALSE(documents.exists(path));
        EXPECT_FALSE(documents.remove(path));
    }
    EXPECT_EQ(readText(root.path() / "outside.txt"), "secret");
    EXPECT_EQ(readText(root.path() / "documents/inside.txt"), "ok");
    // Comparing the whole tree also shows that no refused write left a folder such as "a" behind.
    EXPECT_EQ(testing_storage::listTree(root.path()),
              (std::vector<std::string>{"documents", "documents/inside.txt", "outside.txt"}));
}

}  // namespace

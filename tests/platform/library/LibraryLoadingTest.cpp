// Art files are read one by one, a file when one of its classes is first asked for: whatever is asked first, a
// class resolves, and the names are listed, as if every file had been read in name order.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/library/Library.h"

using platform::Library;
using platform::TraceCapture;

namespace {

// A clip whose one frame count tells which file's definition was used.
std::string clip(int frames) {
    return "{\"totalFrames\": " + std::to_string(frames) + "}";
}

class LibraryLoading : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("orvanta-library-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // "shared" is defined twice: the later file, b.json, holds.
        write("a.json", "{\n  // the first file\n  \"alpha\": " + clip(2) + ",\n  \"shared\": " + clip(3) + "\n}");
        write("b.json", "{\"shared\": " + clip(5) + ", \"beta\": {\"totalFrames\": 4, \"labels\": {\"x\": 2}}}");
        // A name with an escape: "c\u0061t" is "cat".
        write("c.json", "{\"c\\u0061t\": " + clip(6) + "}");
        write("d.json", "{\"delta\": " + clip(7) + ", \"broken\": ");
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

    int framesOf(Library& library, const std::string& name) {
        auto made = library.make(name);
        return made ? made->totalFrames() : 0;
    }

    std::filesystem::path folder;
};

TEST_F(LibraryLoading, AClassDefinedTwiceResolvesToTheLaterFileWhateverIsAskedFirst) {
    struct Case {
        const char* first;  // asked before "shared"
    };
    for (const Case c : {Case{"alpha"}, Case{"beta"}, Case{"cat"}, Case{""}}) {
        SCOPED_TRACE(c.first);
        Library library{folder};
        if (*c.first) {
            EXPECT_GT(framesOf(library, c.first), 0);
        }
        EXPECT_EQ(framesOf(library, "shared"), 5);
        EXPECT_EQ(framesOf(library, "alpha"), 2);
    }
}

TEST_F(LibraryLoading, OnlyTheFilesOfTheClassesAskedForAreRead) {
    TraceCapture traces;
    Library library{folder};
    EXPECT_EQ(framesOf(library, "alpha"), 2);
    EXPECT_EQ(framesOf(library, "beta"), 4);
    EXPECT_FALSE(traces.contains("d.json")) << "the broken file is not read for the others' classes";

    EXPECT_FALSE(library.has("delta")) << "a file that is not JSON adds nothing";
    EXPECT_TRUE(traces.contains("not valid JSON"));
    EXPECT_FALSE(library.has("nothing"));
}

TEST_F(LibraryLoading, NamesWithEscapesAndTheListOfNamesComeOutAsFromAFullRead) {
    Library library{folder};
    EXPECT_EQ(framesOf(library, "beta"), 4);
    EXPECT_EQ(framesOf(library, "cat"), 6) << "the escaped name is read by the parser";
    EXPECT_EQ(library.classNames(), (std::vector<std::string>{"alpha", "shared", "beta", "cat"}));

    // What is added later goes after the files' names and replaces their definitions.
    ASSERT_TRUE(library.addDefinitions("{\"alpha\": " + clip(9) + ", \"omega\": " + clip(8) + "}", "added"));
    EXPECT_EQ(framesOf(library, "alpha"), 9);
    EXPECT_EQ(library.classNames(), (std::vector<std::string>{"alpha", "shared", "beta", "cat", "omega"}));
}

}  // namespace

// Every art file that ships must read and build without a single trace, so that broken art fails here and not on a
// player's screen.

#include <gtest/gtest.h>

#include <filesystem>

#include "FakeDecoder.h"
#include "platform/core/Trace.h"
#include "platform/library/Library.h"

using namespace platform;

namespace {

TEST(ShippedArt, EveryFileReadsAndEveryClassBuildsWithoutATrace) {
    const auto folder = std::filesystem::path(ORVANTA_ASSETS_DIR) / "library";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".json") ++files;
    ASSERT_GT(files, 0) << "no art files in " << folder;

    // Pictures must exist and be PNG; the stand-in decoder reads their size.
    testing_library::FakeDecoder decoder;
    TraceCapture traces;
    Library library{folder};
    const auto names = library.classNames();
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_NE(library.make(name), nullptr);
    }
    for (const std::string& line : traces.lines()) ADD_FAILURE() << line;
}

}  // namespace

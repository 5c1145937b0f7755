/*
 * Checks which folder is offered to the X library for its compose tables, read back from the
 * XCOMPOSECACHE variable. Each case sets the environment through guards, calls offerComposeCache
 * with a user id, then looks at the variable and the disk. The environment is shared by the whole
 * process, so the guards must be in place before the call.
 */
#include "platform/sdl/ComposeCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Trace.h"
#include "platform/storage/TempFolder.h"
#include "support/EnvGuard.h"

namespace {

namespace fs = std::filesystem;
using support::EnvGuard;

constexpr uid_t kPlayer = 1000;

std::string offered() {
    const char* value = std::getenv("XCOMPOSECACHE");
    return value ? value : "";
}

TEST(ComposeCache, OffersAFolderOfThePlayersOwnInTheCacheFolder) {
    testing_storage::TempFolder home;
    EnvGuard cacheHome("XDG_CACHE_HOME", home.path().c_str());
    EnvGuard named("XCOMPOSECACHE", nullptr);
    const fs::path folder = home.path() / "orvanta" / "compose";
    // A folder that others may write to (left so by hand, say) is refused by the X library: it is made private.
    for (const bool madeBefore : {false, true}) {
        // The first pass leaves the variable set, and a value already set is kept, so without
        // clearing it the second pass would not test the loose folder.
        EnvGuard again("XCOMPOSECACHE", nullptr);
        if (madeBefore) {
            fs::create_directories(folder);
            fs::permissions(folder, fs::perms::all);
        }
        platform::offerComposeCache(kPlayer);
        EXPECT_EQ(offered(), folder.string()) << madeBefore;
        ASSERT_TRUE(fs::is_directory(folder)) << madeBefore;
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::mask, fs::perms::owner_all) << madeBefore;
    }
}

TEST(ComposeCache, LeavesAFolderTheUserNamedRootAndAnUnmakeableFolderAlone) {
    testing_storage::TempFolder home;
    {
        // The braces end these guards before the next case sets the same variables.
        EnvGuard cacheHome("XDG_CACHE_HOME", home.path().c_str());
        EnvGuard named("XCOMPOSECACHE", "/their/own/cache");
        platform::offerComposeCache(kPlayer);
        EXPECT_EQ(offered(), "/their/own/cache");
    }
    {
        EnvGuard cacheHome("XDG_CACHE_HOME", home.path().c_str());
        EnvGuard named("XCOMPOSECACHE", nullptr);
        // User id 0 is root, for whom nothing is offered even though the cache home is usable.
        platform::offerComposeCache(0);
        EXPECT_EQ(offered(), "");
    }
    EXPECT_FALSE(fs::exists(home.path() / "orvanta"));
    // A cache home that is a file: nothing is offered, and the trace says why.
    std::ofstream(home.path() / "file") << "x";
    // No folder can be made beneath a plain file, so creating the cache folder has to fail here.
    EnvGuard cacheHome("XDG_CACHE_HOME", (home.path() / "file").c_str());
    EnvGuard named("XCOMPOSECACHE", nullptr);
    platform::TraceCapture traces;
    platform::offerComposeCache(kPlayer);
    EXPECT_EQ(offered(), "");
    EXPECT_TRUE(traces.contains("compose table cache"));
}

}  // namespace

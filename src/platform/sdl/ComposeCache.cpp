#include "platform/sdl/ComposeCache.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Trace.h"
#include "platform/storage/DataFolder.h"

namespace platform {

void offerComposeCache(uid_t user) {
    if (user == 0 || std::getenv("XCOMPOSECACHE")) return;
    const std::filesystem::path cache = userCacheFolder();
    if (cache.empty()) return;
    const std::filesystem::path folder = cache / "compose";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A folder that others may write to is refused by the library, so it is made the owner's alone.
    if (!ec) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    if (ec) {
        debugTrace("host", "no compose table cache in " + folder.string() + ": " + ec.message());
        return;
    }
    setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

}  // namespace platform

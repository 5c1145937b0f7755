#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

namespace fs = std::filesystem;

// $VARIABLE/orvanta, else HOME/fallback/orvanta; empty without either.
fs::path xdgFolder(const char* variable, const fs::path& fallback) {
    // A relative XDG folder is invalid by the XDG rules and must be ignored.
    if (const char* xdg = std::getenv(variable); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "orvanta";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home && *home) return fs::path(home) / fallback / "orvanta";
    return {};
}

}  // namespace

std::filesystem::path userDataFolder() {
    if (fs::path folder = xdgFolder("XDG_DATA_HOME", fs::path(".local") / "share"); !folder.empty()) return folder;
    // No home at all (a bare service account): keep the data beside the working folder rather than nowhere.
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    return (ec ? fs::path(".") : here) / "orvanta-data";
}

std::filesystem::path userCacheFolder() {
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

}  // namespace platform

#pragma once
// Where the app keeps what it writes for the user: $XDG_DATA_HOME/orvanta, else ~/.local/share/orvanta; and what
// it may lose and make again: $XDG_CACHE_HOME/orvanta, else ~/.cache/orvanta.

#include <filesystem>

namespace platform {

// The folder is not created here; writers create what they need.
std::filesystem::path userDataFolder();
// Empty when there is no home to keep a cache in.
std::filesystem::path userCacheFolder();

}  // namespace platform

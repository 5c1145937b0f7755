#pragma once
// Where the app keeps what it writes for the user: $XDG_DATA_HOME/orvanta, else ~/.local/share/orvanta.

#include <filesystem>

namespace platform {

// The folder is not created here; writers create what they need.
std::filesystem::path userDataFolder();

}  // namespace platform

#pragma once
// The services of the desktop app: stores as JSON files in the user's data folder, the documents folder of the
// settings, HTTP through libcurl, dialogs and text inputs drawn in the app above all content, and the desktop's
// stand-ins for the device services (a push token kept in the app's store, analytics as JSON lines in a file, the
// social network from a local file, vibration as a trace, URLs through the system's browser).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Services.h"

namespace platform {

struct DesktopServiceOptions {
    AppSettings settings{};
    // The backend's sound player, kept alive by the caller; null plays nothing.
    SoundPlayer* sounds = nullptr;
    // Empty paths take the defaults under the user's data folder.
    std::filesystem::path storeFolder{};
    std::filesystem::path libraryFolder{};
    std::filesystem::path analyticsFile{};               // <data>/analytics.jsonl
    std::filesystem::path socialConfigFile{};            // <data>/social.json
    std::optional<std::filesystem::path> shareFolder{};  // none: no share sheet
    // Makes the game-server clients; none: clients that cannot reach a server (connecting fails).
    GsvClientFactory gsv{};
    // The random source of the desktop push token; none: seeded once from the system.
    std::function<std::uint64_t()> random{};
    // The HTTP client; none: libcurl's.
    std::unique_ptr<HttpClient> http{};
};

// The loop and the stage must outlive the services.
std::unique_ptr<Services> makeDesktopServices(Loop& loop, Stage& stage, DesktopServiceOptions options);

}  // namespace platform

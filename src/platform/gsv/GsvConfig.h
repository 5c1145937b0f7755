#pragma once
// The client configuration file ("gsv-config.xml"): where the game server is and which zone the app belongs to.
//
//   <gsvConfig>
//     <ip>127.0.0.1</ip>
//     <port>9933</port>
//     <zone>myOrvantaDemo</zone>
//   </gsvConfig>
//
// The document element's name is not checked; its three children are required. A missing, unreadable or malformed
// file is refused with the reason, never half read.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/gsv/Parsed.h"

namespace platform::gsv {

struct GsvConfig {
    std::string host;
    int port = 0;
    std::string zone;

    friend bool operator==(const GsvConfig&, const GsvConfig&) = default;
};

Parsed<GsvConfig> parseGsvConfig(std::string_view xml);
Parsed<GsvConfig> loadGsvConfigFile(const std::filesystem::path& path);

}  // namespace platform::gsv

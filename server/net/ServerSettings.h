#pragma once
// The server's settings file (`--settings FILE`), JSON; every key is optional:
//
//   {
//     "bind": "127.0.0.1",          the address every listener binds; another than loopback needs "allowRemote"
//     "allowRemote": false,
//     "wsPort": 9933,               the game's WebSocket port
//     "zone": "myOrvantaDemo",
//     "data": "",                   empty: $XDG_DATA_HOME/orvanta-server (or ~/.local/share/orvanta-server)
//     "pictureBase": "http://127.0.0.1:8080",   where players' avatars and the characters are published
//     "graphBase": "http://127.0.0.1:8080",     the social network's graph address
//     "maxClients": 20000,
//     "rates": {"all": {"perSecond": 20, "burst": 40}, "chat": {...}, "private": {...}, "creations": {...},
//               "searches": {...}},
//     "tablePacing": true,          false: tables answer at once, without the pauses players follow (tests)
//     "web": {...}                  the web services' own settings (server/web/WebSettings.h)
//   }
//
// A key of the wrong type is an error with its name; an unknown key is reported and skipped.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gsv/Parsed.h"
#include "server/core/ZoneSettings.h"

namespace server::net {

struct ServerSettings {
    std::string bind = "127.0.0.1";
    bool allowRemote = false;
    int wsPort = 9933;
    std::filesystem::path data;
    core::ZoneSettings zone;
    bool tablePacing = true;
    std::string web = "{}";  // the "web" object as JSON text, read by the web services

    static platform::gsv::Parsed<ServerSettings> fromJson(std::string_view text, std::vector<std::string>& warnings);
    static platform::gsv::Parsed<ServerSettings> load(const std::filesystem::path& file,
                                                      std::vector<std::string>& warnings);

    // Empty when the bind address may be used; else why not.
    std::string bindProblem() const;
    bool bindsLoopback() const;
    // The data folder, with the default filled in.
    std::filesystem::path dataFolder() const;
};

}  // namespace server::net

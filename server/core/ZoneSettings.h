#pragma once
// What a zone allows: its name, its lobby room, how many sessions, how fast each may send, and its time limits.
// The server's settings file fills it; tests change single fields.

#include <cstddef>
#include <string>

#include "server/core/PicturePolicy.h"
#include "server/core/TokenBucket.h"

namespace server::core {

struct ZoneRates {
    Rate all{20, 40};        // every message of a session; beyond it the session is closed as a flood
    Rate chat{2, 6};         // public messages
    Rate privates{2, 6};     // private messages
    Rate creations{0.5, 3};  // room creations
    Rate searches{2, 6};     // room searches

    friend bool operator==(const ZoneRates&, const ZoneRates&) = default;
};

struct ZoneSettings {
    std::string zone = "myOrvantaDemo";
    std::string lobbyRoom = "homeChat";
    std::size_t maxClients = 20000;
    ZoneRates rates;
    PictureBases pictures;

    double pingEvery = 10;            // seconds between keep-alive probes (the first: within one period)
    double silentLimit = 20;          // a session heard from for this long is dropped
    double loginLimit = 10;           // a session not logged in by then is dropped
    double privateReplyWindow = 600;  // a user may answer whoever wrote to it within this

    // Room creation by clients.
    std::size_t maxRoomName = 64;      // characters
    std::size_t maxRoomPassword = 32;  // bytes
    int maxRoomUsers = 4;
    int maxRoomVariables = 200;
    int searchLimit = 100;  // a search without a limit gets this many, and none may ask for more

    // Buddy variables a client may set besides the two the server keeps.
    std::size_t maxBuddyVariables = 8;

    friend bool operator==(const ZoneSettings&, const ZoneSettings&) = default;
};

}  // namespace server::core

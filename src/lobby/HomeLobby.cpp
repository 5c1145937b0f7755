// What Home asks of the lobby object: searches, the list's refresh clock, quick play, creation and the way out.

#include "connection/Start_gsv.h"
#include "lobby/Home.h"
#include "platform/core/Trace.h"
#include "shell/orvanta_web9.h"

namespace lobby {

namespace {
constexpr std::string_view kArea = "home";
}

// FIXME: the lobby's room search, refresh clock, quick play and table creation are not in yet; until they are,
// Home's requests end here with a trace.
void Home::lobbySearch(const std::string& word, const std::string& free) {
    platform::debugTrace(kArea, "search \"" + word + "\" free \"" + free + "\"");
}

void Home::lobbyFilters(bool friends, const std::string& start) {
    platform::debugTrace(kArea,
                         std::string("filters friends ") + (friends ? "on" : "off") + " start \"" + start + "\"");
}

void Home::lobbyStopClock() {}

void Home::lobbyDetachClock() {}

void Home::lobbyAttachClock() {}

void Home::lobbyAutoJoin() {
    platform::debugTrace(kArea, "quick play");
}

void Home::lobbyCreateRoom() {
    platform::debugTrace(kArea, "create a table");
}

void Home::lobbyCreateSavedGame() {
    platform::debugTrace(kArea, "create a table from the saved game");
}

void Home::lobbyDestroy() {}

}  // namespace lobby

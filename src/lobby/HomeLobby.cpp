// What Home asks of the lobby object: searches, the list's refresh clock, quick play, creation and the way out.
// Every request is dropped with a trace when the connection object has no lobby (an app built without one).

#include "connection/Start_gsv.h"
#include "lobby/Home.h"
#include "lobby/LOBBY.h"
#include "platform/core/Trace.h"
#include "shell/orvanta_web9.h"

namespace lobby {

namespace {

constexpr std::string_view kArea = "home";

LOBBY* lobbyOf(shell::orvanta_web9& app) {
    LOBBY* lobby = app.gsv_class ? LOBBY::of(*app.gsv_class) : nullptr;
    if (!lobby) platform::debugTrace(kArea, "no lobby object; the request is dropped");
    return lobby;
}

}  // namespace

void Home::lobbySearch(const std::string& word, const std::string& free) {
    if (LOBBY* lobby = lobbyOf(app())) lobby->searchRooms(word, free);
}

void Home::lobbyFilters(bool friends, const std::string& start) {
    if (LOBBY* lobby = lobbyOf(app())) {
        lobby->friendsOption = friends;
        lobby->startOption = start;
    }
}

void Home::lobbyStopClock() {
    if (LOBBY* lobby = lobbyOf(app())) lobby->myTimer.stop();
}

void Home::lobbyDetachClock() {
    if (LOBBY* lobby = lobbyOf(app())) lobby->detachTimerListener();
}

void Home::lobbyAttachClock() {
    if (LOBBY* lobby = lobbyOf(app())) lobby->attachTimerListener();
}

void Home::lobbyAutoJoin() {
    if (LOBBY* lobby = lobbyOf(app())) lobby->AutoJoin();
}

void Home::lobbyCreateRoom() {
    if (LOBBY* lobby = lobbyOf(app())) lobby->create_room_clicked();
}

void Home::lobbyCreateSavedGame() {
    if (LOBBY* lobby = lobbyOf(app())) lobby->createSavedGame();
}

void Home::lobbyRemoveRows() {
    if (LOBBY* lobby = lobbyOf(app())) lobby->removeChairsEvents();
}

void Home::lobbyDestroy() {
    if (LOBBY* lobby = lobbyOf(app())) lobby->destroy();
}

}  // namespace lobby

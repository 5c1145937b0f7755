// What Home asks of the lobby object: searches, the list's refresh clock, quick play, creation and the way out.

#include "connection/Start_gsv.h"
#include "lobby/Home.h"
#include "lobby/LOBBY.h"
#include "shell/orvanta_web9.h"

namespace lobby {

namespace {
LOBBY* lobbyObject() {
    auto* app = shell::orvanta_web9::_orvanta;
    return app && app->gsv_class ? LOBBY::of(*app->gsv_class) : nullptr;
}
}  // namespace

void Home::lobbySearch(const std::string& word, const std::string& free) {
    if (auto* lobby = lobbyObject()) lobby->searchRooms(word, free);
}

void Home::lobbyFilters(bool friends, const std::string& start) {
    if (auto* lobby = lobbyObject()) {
        lobby->friendsOption = friends;
        lobby->startOption = start;
    }
}

void Home::lobbyStopClock() {
    if (auto* lobby = lobbyObject()) lobby->myTimer.stop();
}

void Home::lobbyDetachClock() {
    if (auto* lobby = lobbyObject()) lobby->detachTimerListener();
}

void Home::lobbyAttachClock() {
    if (auto* lobby = lobbyObject()) lobby->attachTimerListener();
}

void Home::lobbyAutoJoin() {
    if (auto* lobby = lobbyObject()) lobby->AutoJoin();
}

void Home::lobbyCreateRoom() {
    if (auto* lobby = lobbyObject()) lobby->create_room_clicked();
}

void Home::lobbyCreateSavedGame() {
    if (auto* lobby = lobbyObject()) lobby->createSavedGame();
}

void Home::lobbyDestroy() {
    if (auto* lobby = lobbyObject()) lobby->destroy();
}

}  // namespace lobby

// What Home asks of the lobby object: searches, the list's refresh clock, quick play, creation and the way out.

#include "connection/Start_gsv.h"
#include "lobby/Home.h"
#include "lobby/LOBBY.h"
#include "shell/orvanta_web9.h"

namespace lobby {

void Home::lobbySearch(const std::string& word, const std::string& free) {
    if (auto* lobby = LOBBY::of(*app().gsv_class)) lobby->searchRooms(word, free);
}

void Home::lobbyFilters(bool friends, const std::string& start) {
    if (auto* lobby = LOBBY::of(*app().gsv_class)) {
        lobby->friendsOption = friends;
        lobby->startOption = start;
    }
}

void Home::lobbyStopClock() {
    if (auto* lobby = LOBBY::of(*app().gsv_class)) lobby->myTimer.stop();
}

void Home::lobbyDetachClock() {
    if (auto* lobby = LOBBY::of(*app().gsv_class)) lobby->detachTimerListener();
}

void Home::lobbyAttachClock() {
    if (auto* lobby = LOBBY::of(*app().gsv_class)) lobby->attachTimerListener();
}

void Home::lobbyAutoJoin() {
    if (auto* lobby = LOBBY::of(*app().gsv_class)) lobby->AutoJoin();
}

void Home::lobbyCreateRoom() {
    if (auto* lobby = LOBBY::of(*app().gsv_class)) lobby->create_room_clicked();
}

void Home::lobbyCreateSavedGame() {
    if (auto* lobby = LOBBY::of(*app().gsv_class)) lobby->createSavedGame();
}

void Home::lobbyDestroy() {
    if (auto* lobby = LOBBY::of(*app().gsv_class)) lobby->destroy();
}

}  // namespace lobby

#include "connection/PendingParts.h"

#include "connection/TableParts.h"

namespace connection {

void SCORE::ResetBool(TableParts* table) {
    // FIXME: the online per-round score flags come with online scoring.
    if (table) table->resetTricksWon();
}

void SCORE::UpdateScoreText(int p1, int p2, int p3, int p4) {
    P1Score = p1;
    P2Score = p2;
    P3Score = p3;
    P4Score = p4;
}

void SaveGame::read(const platform::KeyValueStore& store) {
    if (auto v = store.getBool("SavedGame")) SavedGame = *v;
    if (auto v = store.getInt("AllowAI")) AllowAI = *v == 1 ? 1 : 0;
    // Only the turn times a table offers; the server would take no other.
    if (auto v = store.getInt("ChosenTime"); v && (*v == 10 || *v == 15 || *v == 25)) ChosenTime = static_cast<int>(*v);
    if (auto v = store.getText("RoomName")) RoomName = *v;
    if (auto v = store.getBool("LoadGame")) LoadGame = *v;
}

bool SaveGame::write(platform::KeyValueStore& store) const {
    store.setBool("SavedGame", SavedGame);
    store.setInt("AllowAI", AllowAI);
    store.setInt("ChosenTime", ChosenTime);
    store.setText("RoomName", RoomName);
    store.setBool("LoadGame", LoadGame);
    return store.flush();
}

}  // namespace connection

/*
 * Copies five settings between the device's record and this object's fields, and puts a joined
 * table back to the round its room names. `open` binds the record and the client source, seeds
 * missing flags and then reads. FillLoadedData does not look at the record: it takes the round
 * from the room and leaves the hands to Start_gsv, which builds them from the latest deal.
 */
#include "connection/SaveGame.h"

#include "connection/Start_gsv.h"
#include "platform/core/Trace.h"
#include "platform/gsv/GsvClient.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Storage.h"

namespace connection {

namespace {

constexpr std::string_view kTrace = "connection";
// The rounds the opening table names a first caller for.
constexpr int kRoundsWithOpener = 31;

}  // namespace

void SaveGame::open(platform::Storage& storage, std::function<platform::gsv::Client*()> client) {
    client_ = std::move(client);
    MySavedData = &storage.open(kStoreName);
    // Only the flags are seeded; the other fields keep their defaults when the record lacks them.
    if (!MySavedData->has("SavedGame")) {
        MySavedData->setBool("SavedGame", false);
        MySavedData->setBool("LoadGame", false);
    }
    read(*MySavedData);
}

void SaveGame::read(const platform::KeyValueStore& store) {
    if (auto v = store.getBool("SavedGame")) SavedGame = *v;
    // Any stored number other than 1 becomes 0.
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

void SaveGame::FillLoadedData() {
    // The fallback applies only when no function was given; a given function that answers null
    // ends in the early return below.
    platform::gsv::Client* client = client_ ? client_() : gsv_.gsv.get();
    const auto room = client ? client->lastJoinedRoom() : std::nullopt;
    if (!room || !room->variables.has("dor")) {
        platform::debugTrace(kTrace, "\"Get_Load_Game\": the table room has no \"dor\"; nothing changes");
        return;
    }
    gsv_._SCORE->UpdateScoreText(0, 0, 0, 0);
    const auto dor = room->variables.getInt("dor");
    // A "dor" that is no whole number keeps the current round but still clears the turn below,
    // while 32 is stored as the round and clears the turn too.
    if (dor) gsv_.current_round = *dor;
    if (dor && *dor >= 1 && *dor <= kRoundsWithOpener) {
        gsv_.first_caller = Start_gsv::bidTurnOf(*dor);
        gsv_.who_is_turn = gsv_.first_caller;
    } else {
        platform::debugTrace(kTrace, "\"Get_Load_Game\": \"dor\" names no round from 1 to 31; nobody is on turn");
        gsv_.first_caller = 0;
        gsv_.who_is_turn = 0;
    }
    // The round's controller built the hands already; laid out again on top of them, every card would show twice.
    for (const auto& player : gsv_.players) {
        if (!player || !player->playerDeck) continue;
        // The old container leaves the display before its deck is replaced, as the new deck gives
        // no way to reach it.
        if (player->playerDeck->container) player->playerDeck->container->removeFromParent();
        player->playerDeck =
            std::make_shared<velmora::visual::PlayerDeck>(player->spreadingDirection, player->seatIndex());
    }
    // send_cards_to_all_players appends to these lists, so leftovers would be listed beside the
    // new cards.
    for (int n = 1; n <= 4; ++n) gsv_.krootOf(n).clear();
    gsv_.send_cards_to_all_players();
}

}  // namespace connection

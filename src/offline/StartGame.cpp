#include "offline/StartGame.h"

#include "offline/OfflinePoints.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace offline {

namespace {

// A seat panel's standing badge at the start of a game: every seat level, so every seat first.
constexpr int kFirstPlaceFrame = 2;

}  // namespace

void CPU::Destroy() {
    tempCardsTableArray.clear();
}

StartGame::StartGame(table::Table& table)
    : _CPU(std::make_unique<CPU>()),
      _SCORE_OFFLINE(std::make_unique<SCORE_OFFLINE>()),
      _TrickOffline(std::make_unique<TRICK_OFFLINE>()),
      table_(table) {
    shell::orvanta_web9& app = table::Table::app();
    platform::KeyValueStore& store = app.services().storage().open(kStoreName);
    if (!store.has(kPointsKey)) {
        store.setInt(kPointsKey, kDefaultMyPoints);
        if (!store.flush()) app.dtrace("the offline points could not be written; kept in memory");
    }
}

StartGame::~StartGame() = default;

void StartGame::Start() {
    started_ = true;
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;

    // The local player's level, from the points kept between games.
    const platform::KeyValueStore& store = app.services().storage().open(kStoreName);
    std::optional<double> points;
    if (auto whole = store.getInt(kPointsKey)) points = static_cast<double>(*whole);
    if (auto real = store.getReal(kPointsKey)) points = *real;
    if (auto* level = dynamic_cast<platform::TextField*>(table_.panel0->find("panel_score.level")))
        level->setText(std::to_string(levelFor(readMyPoints(points))));

    gsv.IsOffline = true;
    gsv.room_creator = true;
    gsv.myChair = 0;
    const std::string* names[] = {&P1Name, &P2Name, &P3Name, &P4Name};
    for (int k = 0; k < 4; ++k) {
        table_.CheckNameTypeFill(*names[k], k);
        table_.CheckNameTypeFillScoreSheet(*names[k], k);
    }
    for (int k = 0; k < 4; ++k) {
        platform::Container* panel = table_.seatPanel(k);
        if (auto* standing = dynamic_cast<platform::MovieClip*>(panel->find("tarteb")))
            standing->gotoAndStop(kFirstPlaceFrame);
        if (auto* waiting = panel->find("mc_waiting")) waiting->setVisible(false);
    }
    gsv.makePlayers();
    gsv.add_players_data();
    gsv.current_state = "dashCall";
    gsv._UserData->CurrentState = "dashCall";
    new_round();
}

void StartGame::new_round() {
    Destroy();
    shell::orvanta_web9& app = table::Table::app();
    connection::Start_gsv& gsv = *app.gsv_class;
    gsv.dealCards2();
    for (int k = 0; k < 4; ++k) {
        if (auto* countdown = dynamic_cast<platform::MovieClip*>(table_.seatPanel(k)->find("player_image.timer_human")))
            countdown->gotoAndStop(1);
    }
    // FIXME: the engine's own hand builder, the round controller and the tricks and score texts come with the
    // offline game; the shared hand builder lays the dealt hands out meanwhile.
    gsv._UserData->PlayerCardsArray = {gsv.string_array_cards_player_1, gsv.string_array_cards_player_2,
                                       gsv.string_array_cards_player_3, gsv.string_array_cards_player_4};
    gsv.send_cards_to_all_players();
}

}  // namespace offline

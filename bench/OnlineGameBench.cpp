// CPU time of the app's side of a whole online game, headless at full speed: the replies a real table sent to the
// app's seat in one whole game are recorded once (the real zone with the table extension in the process, three
// scripted seats, the app's seat played by the local-seat driver), then each iteration replays them into a fresh
// app at an online table on the test services' recording client, one reply every 1.5 s of virtual time as the
// table's pump hands them over, with the local seat's own cards played from its hand as its taps played them.
// Compare with OfflineGameBench's whole offline game (per game and per round).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/ARRANGE.h"
#include "connection/ZoneInProcess.h"
#include "lobby/LOBBY.h"
#include "offline/LocalSeatDriver.h"
#include "platform/TestServices.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "rounds/Rounds.h"
#include "support/SeatClient.h"
#include "table/Table.h"

namespace {

namespace gsv = platform::gsv;

constexpr double kLookSeconds = 1.0 / 60;
constexpr double kPumpSeconds = 1.5;
constexpr double kMostGameSeconds = 4 * 3600;
constexpr int kTableRoom = 41;

struct Recorded {
    std::string command;
    gsv::GsvObject params;
};

struct Game {
    std::vector<Recorded> replies;
    int chair = 0;
    int rounds = 0;
    bool ok = false;
};

const platform::TestServiceOptions& options() {
    static const platform::TestServiceOptions defaults{};
    return defaults;
}

// One whole game against the real table, the replies to the app's seat kept in order.
Game record() {
    Game game;
    platform::TestServices services(options());
    connection_test::ZoneInProcess zone(services.loop());
    auto app = std::make_shared<connection_test::LoopbackApp>(services, zone);
    services.stage().addChild(app);
    app->playerFbId = "dev1";
    app->playerFbName = "Sami";
    connection::Start_gsv& g = *app->gsv_class;
    g.sessionToken = zone.tokenFor("dev1");
    app->addScreen("Home");
    services.advance(1);
    lobby::LOBBY::of(g)->create_room_clicked();
    services.advance(1);
    const auto room = g.gsv->lastJoinedRoom();
    if (!room) return game;
    platform::Connection recording =
        g.gsv->events().extensionResponse.connect([&game](const gsv::ExtensionResponse& r) {
            game.replies.push_back({r.command, r.params});
        });
    std::vector<std::unique_ptr<support::SeatClient>> seats;
    for (int seat = 2; seat <= 4; ++seat) {
        const std::string account = "dev" + std::to_string(seat);
        seats.push_back(std::make_unique<support::SeatClient>(services.loop(), zone.zone, account, seat,
                                                              tabletest::SeatPlayer::Play::Strategies));
        seats.back()->logIn(zone.tokenFor(account));
    }
    services.advance(0.5);
    for (auto& s : seats) s->sit(room->id);
    offline_test::LocalSeatDriver driver(services.stage(), *app);
    for (double t = 0; t < kMostGameSeconds; t += kLookSeconds) {
        services.advance(kLookSeconds);
        driver.act();
        table::Table* screen = app->screenAs<table::Table>("table");
        if (!driver.faults().empty() || !screen) return game;
        if (screen->BolaEndMc->visible()) {
            game.chair = g.myChair;
            game.rounds = g.current_round;
            game.ok = true;
            break;
        }
    }
    recording.disconnect();
    seats.clear();
    services.tweens().killAll();
    services.stage().removeChildren();
    return game;
}

const Game& recorded() {
    static const Game game = record();
    return game;
}

// A fresh app at the recorded game's online table; play() replays the game into it.
class ReplayTable {
public:
    explicit ReplayTable(const Game& game)
        : game_(game),
          services_(std::make_unique<platform::TestServices>(options())),
          app_(std::make_shared<shell::orvanta_web9>(
              *services_, [] {}, 7u)) {
        services_->stage().addChild(app_);
        services_->advance(0);
        client_ = services_->makeGsvClient();
        app_->useGameClient(client_.get());
        auto* recordingClient = dynamic_cast<gsv::RecordingClient*>(client_.get());
        gsv::Room room;
        room.id = kTableRoom;
        room.name = "Table of Sami";
        room.isGame = true;
        if (recordingClient) recordingClient->push(gsv::RoomJoined{room});
        services_->advance(0);
        connection::Start_gsv& g = *app_->gsv_class;
        g.IsOffline = false;
        g.myChair = game.chair;
        app_->addScreen("Play");
        table_ = app_->screenAs<table::Table>("table");
        g.makePlayers();
        g.add_players_data();
    }
    ~ReplayTable() {
        services_->tweens().killAll();
        services_->stage().removeChildren();
        app_->useGameClient(nullptr);
        app_.reset();
    }
    bool ok() const { return table_ != nullptr; }

    // Every recorded reply through the table's dispatcher, 1.5 s apart; false when the summary did not open.
    [[gnu::noinline]] bool play() {
        connection::Start_gsv& g = *app_->gsv_class;
        for (const Recorded& r : game_.replies) {
            if (r.command == "Card" && r.params.getInt("Pl") == g.myChair + 1) playOwnCard(r.params);
            table_->dispatcher().MakeParams(r.params, r.command);
            for (double t = 0; t < kPumpSeconds; t += kLookSeconds) services_->advance(kLookSeconds);
        }
        return table_->BolaEndMc->visible();
    }

private:
    // The local seat's card, as its taps played it: out of the active hand, to the table and the server.
    void playOwnCard(const gsv::GsvObject& reply) {
        connection::Start_gsv& g = *app_->gsv_class;
        rounds::Rounds* round = app_->rounds.get();
        if (!round || !round->orvantaRound) return;
        const velmora::core::Card card{reply.getInt("CV").value_or(0), reply.getInt("CS").value_or(0)};
        for (const auto& view : g.krootOf(g.myChair + 1)) {
            if (view && view->card() == card && view->parent() != g.tableDeck.get()) {
                round->orvantaRound->activateCards();
                round->orvantaRound->selectedCard(view);
                return;
            }
        }
    }

    const Game& game_;
    std::unique_ptr<platform::TestServices> services_;
    std::shared_ptr<shell::orvanta_web9> app_;
    std::unique_ptr<gsv::Client> client_;
    table::Table* table_ = nullptr;
};

void BM_WholeOnlineGame(benchmark::State& state) {
    const Game& game = recorded();
    if (!game.ok) {
        state.SkipWithError("the recorded game did not reach its summary");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<ReplayTable>(game);
        if (!table->ok()) {
            state.SkipWithError("no online table");
            break;
        }
        state.ResumeTiming();
        const bool ended = table->play();
        state.PauseTiming();
        if (!ended) {
            state.SkipWithError("the replayed game did not reach its summary");
            break;
        }
        table.reset();
        state.ResumeTiming();
    }
    state.counters["rounds"] = benchmark::Counter(game.rounds);
    state.counters["replies"] = benchmark::Counter(static_cast<double>(game.replies.size()));
}
BENCHMARK(BM_WholeOnlineGame)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

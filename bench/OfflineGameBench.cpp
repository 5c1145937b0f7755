// CPU time per whole offline game played headless at full speed: the app on the test services (virtual clock,
// nothing drawn), the table opened as the Menu opens it, the local seat played by the computer seats' strategies
// through the panels' taps (tests/offline/LocalSeatDriver.h), one look per frame, from the first deal to the
// end-of-game summary. The time per computer decision on its own is StrategyBench's.
//
// The app and its table are built with the timer paused: the figure is the game, not the screen's build.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "offline/LocalSeatDriver.h"
#include "offline/ScoreOffline.h"
#include "offline/StartGame.h"
#include "platform/TestServices.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace {

constexpr double kLookSeconds = 1.0 / 60;
constexpr double kMostGameSeconds = 3600;

// One app on the test services with the offline table on display, its engine not started yet.
class OfflineTable {
public:
    explicit OfflineTable(std::uint32_t seed)
        : services_(std::make_unique<platform::TestServices>(options())),
          app_(std::make_shared<shell::orvanta_web9>(
              *services_, [] {}, seed)) {
        services_->stage().addChild(app_);
        services_->advance(0);
        app_->gsv_class->IsOffline = true;
        app_->addScreen("Play");
        table_ = app_->screenAs<table::Table>("table");
    }
    ~OfflineTable() {
        services_->tweens().killAll();
        services_->stage().removeChildren();
        app_.reset();
    }

    bool ok() const { return table_ && table_->_OFFLINEGame; }

    // Plays from the first deal to the summary; the virtual seconds it took, or a negative value on a fault. Kept out
    // of line so that callgrind can count one game alone: --collect-atstart=no --toggle-collect='*OfflineTable::play*'.
    [[gnu::noinline]] double play() {
        table_->_OFFLINEGame->Start();
        offline_test::LocalSeatDriver driver(services_->stage(), *app_);
        double elapsed = 0;
        while (!table_->BolaEndMc->visible()) {
            if (!driver.faults().empty() || elapsed > kMostGameSeconds) return -1;
            driver.act();
            services_->advance(kLookSeconds);
            elapsed += kLookSeconds;
        }
        return elapsed;
    }

    int rounds() const { return static_cast<int>(table_->_OFFLINEGame->_SCORE_OFFLINE->score().rows().size()); }

private:
    // The test services' defaults, a 1920 x 1080 stage among them, made once: the copy of a whole object also
    // spares GCC 12 at -O3 a false "may be used uninitialized" on the default argument's nested strings.
    static const platform::TestServiceOptions& options() {
        static const platform::TestServiceOptions defaults{};
        return defaults;
    }

    std::unique_ptr<platform::TestServices> services_;
    std::shared_ptr<shell::orvanta_web9> app_;
    table::Table* table_ = nullptr;
};

// range(0): the dealer's seed of the first game; each iteration plays the next seed, so that a run over many
// iterations averages over different games.
void BM_WholeOfflineGame(benchmark::State& state) {
    auto seed = static_cast<std::uint32_t>(state.range(0));
    const std::uint32_t firstSeed = seed;
    const auto seeds = static_cast<std::uint32_t>(state.range(1));
    double virtualSeconds = 0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<OfflineTable>(seed);
        if (!table->ok()) {
            state.SkipWithError("no offline table");
            break;
        }
        state.ResumeTiming();
        const double seconds = table->play();
        state.PauseTiming();
        if (seconds < 0) {
            state.SkipWithError("the game did not reach its summary");
            break;
        }
        virtualSeconds += seconds;
        rounds += table->rounds();
        table.reset();
        seed = firstSeed + (seed - firstSeed + 1) % seeds;
        state.ResumeTiming();
    }
    const auto games = static_cast<double>(state.iterations());
    state.counters["rounds"] = benchmark::Counter(static_cast<double>(rounds) / games);
    state.counters["virtual_s"] = benchmark::Counter(virtualSeconds / games);
    // Every round has 52 card decisions, 39 of them the computer seats'.
    state.counters["cpu_cards"] = benchmark::Counter(39.0 * static_cast<double>(rounds) / games);
}
// The seeded game of the golden test alone, then each of sixteen games once, so that the mean is over those sixteen.
BENCHMARK(BM_WholeOfflineGame)->Args({7, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeOfflineGame)->Args({1, 16})->Iterations(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// CPU time per whole offline game played headless at full speed: the app on the test services (virtual clock,
// nothing drawn), the table opened as the Menu opens it, the local seat played by the computer seats' strategies
// through the panels' taps (tests/offline/LocalSeatDriver.h), one look per frame, from the first deal to the
// end-of-game summary. The time per computer decision on its own is StrategyBench's.
//
// The app and its table are built with the timer paused: the figure is the game, not the screen's build.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "OfflineTable.h"

namespace {

using bench::OfflineTable;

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

// Whole games of four computer seats on one table state, pacing off: how many games one core plays per second.
// Each item is one game from the deal of round 1 to its end.

#include <benchmark/benchmark.h>

#include "server/table/TableState.h"

namespace {

using server::table::Params;
using server::table::TableState;

TableState computerTable(std::uint64_t seed) {
    TableState table(seed, server::table::Pacing::Off);
    table.joined(0, {"bench", "Bench", "1", "Empty&bench"});
    Params join;
    join.putText("ch1", "position1").putInt("AI", 1).putInt("idle", 10).putText("TN", "Bench");
    table.request(0, "bench", "AdminJoin", join);
    table.request(0, "bench", "FT", Params{}.putInt("ch", 0));
    // The one member leaves: a computer takes its seat and nobody is sent anything.
    table.left(0, "bench");
    return table;
}

void WholeComputerGame(benchmark::State& state) {
    std::uint64_t seed = 1;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        TableState table = computerTable(seed++);
        table.advance(0, 1'000'000);
        if (!table.ended()) state.SkipWithError("a game did not end");
        rounds += table.rowsScored();
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["rounds/game"] =
        benchmark::Counter(static_cast<double>(rounds) / static_cast<double>(state.iterations()));
}
BENCHMARK(WholeComputerGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

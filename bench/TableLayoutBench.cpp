// CPU time of the table's full relayout (Table::resize: the placeholders, every element's place and size, the
// buttons, the overlays, the score sheet with its rows and the scroll viewport) at each screen shape a player may
// hold, on a dealt offline table with its hand laid out. Each iteration lays the table out for the other
// orientation and then back for the size measured, as a live turn of the device does: its time is that of two
// layouts (items_per_second counts layouts). A layout must stay well under a millisecond.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "OfflineTable.h"

namespace {

// The app's scale factor for a screen: the shorter side over 1080 in landscape, over 1920 in portrait.
double scaleFor(double w, double h) {
    return w > h ? std::min(w, h) / 1080 : std::min(w, h) / 1920;
}

// range(0) x range(1): the screen measured.
void BM_TableRelayout(benchmark::State& state) {
    const auto w = static_cast<double>(state.range(0));
    const auto h = static_cast<double>(state.range(1));
    bench::OfflineTable dealt(7);
    table::Table* table = dealt.table();
    if (!dealt.ok()) {
        state.SkipWithError("no offline table");
        return;
    }
    table->_OFFLINEGame->Start();
    dealt.advance(2);  // the first deal is laid out
    // Turned: the other orientation of the same screen (a square turns to the widest phone).
    const double tw = w == h ? 2400 : h, th = w == h ? 1080 : w;
    for (auto _ : state) {
        table->resize(tw, th, scaleFor(tw, th));
        table->resize(w, h, scaleFor(w, h));
        benchmark::DoNotOptimize(table->panel0X);
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_TableRelayout)
    ->Args({1920, 1080})
    ->Args({1080, 1920})
    ->Args({2400, 1080})
    ->Args({1080, 2400})
    ->Args({1280, 720})
    ->Args({1000, 1000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

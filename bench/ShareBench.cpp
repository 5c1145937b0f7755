// The cost of one tap on a share button: the 1920 x 1080 offline table drawn whole at the share scale with its
// text, and encoded as JPEG. Each capture draws with a renderer of its own, cold, as the tap does.

#include <benchmark/benchmark.h>

#include "OfflineTable.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/SubtreeDrawing.h"
#include "platform/sdl/TtfTextEngine.h"
#include "platform/storage/Jpeg.h"
#include "table/TableShare.h"

namespace {

void BM_ShareTable(benchmark::State& state) {
    platform::FontLibrary fonts;
    platform::TtfTextEngine text{fonts};
    platform::TextEngine::install(&text);
    {
        bench::OfflineTable table(7);
        if (!table.ok()) {
            state.SkipWithError("the table did not open");
        } else {
            table.table()->_OFFLINEGame->Start();
            table.advance(2);
            platform::Stage& stage = *table.table()->stage();
            std::size_t bytes = 0;
            for (auto _ : state) {
                auto picture =
                    platform::captureStage(stage, table::shareScale(stage.stageWidth(), stage.stageHeight()));
                auto jpeg = platform::encodeJpeg(*picture, table::TableShare::kJpegQuality);
                bytes = jpeg.size();
                benchmark::DoNotOptimize(jpeg.data());
            }
            state.counters["jpeg_bytes"] = static_cast<double>(bytes);
        }
    }
    platform::TextEngine::install(nullptr);
}
BENCHMARK(BM_ShareTable)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

// The cost of one Home frame at 1920 x 1080 with the software renderer, offscreen: the whole screen with fifteen
// listed tables, and on every tick one seat of one row taking or giving up a name (the tables list's refresh
// changes a seat), then the frame drawn. A frame must stay under 4 ms. BM_HomeFrameRepaintedWhole paints the whole
// target every frame.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "lobby/HomeRows.h"
#include "platform/TestServices.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/TtfTextEngine.h"
#include "shell/orvanta_web9.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRows = 15;

platform::TestServiceOptions options() {
    platform::TestServiceOptions o;
    o.width = kWidth;
    o.height = kHeight;
    return o;
}

struct HomeOnScreen {
    platform::FontLibrary fonts;
    platform::TtfTextEngine text{fonts};
    platform::Renderer renderer{&text};
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    std::unique_ptr<platform::TestServices> services;
    std::shared_ptr<shell::orvanta_web9> app;
    lobby::Home* home = nullptr;

    HomeOnScreen() {
        platform::TextEngine::install(&text);
        services = std::make_unique<platform::TestServices>(options());
        app = std::make_shared<shell::orvanta_web9>(
            *services, [] {}, 7u);
        services->stage().addChild(app);
        services->advance(0);
        app->addScreen("Home");
        services->advance(0);
        home = app->screenAs<lobby::Home>("home");
        if (!home) return;
        home->activateHomeBtns();
        std::vector<hometest::ListedTable> tables;
        for (int i = 0; i < kRows; ++i)
            tables.push_back({"Table " + std::to_string(i + 1), {"Nora", "", "Sami", ""}, i % 4 == 1});
        hometest::listTables(*app, tables);
        services->advance(0.1);
        renderer.draw(services->stage(), surface);
    }
    ~HomeOnScreen() {
        services->tweens().killAll();
        services->stage().removeChildren();
        app.reset();
        services.reset();
        platform::TextEngine::install(nullptr);
        if (surface) SDL_FreeSurface(surface);
    }
};

void BM_HomeFrameOneSeatChanged(benchmark::State& state) {
    HomeOnScreen o;
    if (!o.home || !o.surface) {
        state.SkipWithError("no Home on screen");
        return;
    }
    long tick = 0;
    double painted = 0;
    for (auto _ : state) {
        const int row = static_cast<int>(tick % kRows);
        hometest::setSeatName(*o.home, row, 2, tick / kRows % 2 == 0 ? "Lina" : "");
        o.services->advance(1.0 / 60);
        o.renderer.draw(o.services->stage(), o.surface);
        painted += static_cast<double>(o.renderer.lastFrame().pixelsPainted);
        ++tick;
    }
    state.counters["objects"] = o.renderer.lastFrame().objectsDrawn;
    // The share of the screen a tick paints, on average.
    state.counters["painted%"] = tick ? 100.0 * painted / tick / (double(kWidth) * kHeight) : 0;
}
BENCHMARK(BM_HomeFrameOneSeatChanged)->Unit(benchmark::kMillisecond);

// The same with the whole target painted every frame, as after the window lost its pixels: the ceiling.
void BM_HomeFrameRepaintedWhole(benchmark::State& state) {
    HomeOnScreen o;
    if (!o.home || !o.surface) {
        state.SkipWithError("no Home on screen");
        return;
    }
    long tick = 0;
    for (auto _ : state) {
        hometest::setSeatName(*o.home, static_cast<int>(tick % kRows), 2, tick / kRows % 2 == 0 ? "Lina" : "");
        o.services->advance(1.0 / 60);
        o.renderer.invalidate();
        o.renderer.draw(o.services->stage(), o.surface);
        benchmark::DoNotOptimize(o.renderer.lastFrame().pixelsPainted);
        ++tick;
    }
}
BENCHMARK(BM_HomeFrameRepaintedWhole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

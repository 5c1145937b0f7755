// The cost of drawing a table-sized tree at 1920 x 1080 with the software renderer, offscreen: four seat panels,
// 52 cards (a fanned hand face up, three hands of backs, a trick in the middle), 60 text fields and three glows.
//
// BM_ChangedFrame: a card moves and the turn countdown's text changes, as in every frame of a card tween.
// BM_UnchangedFrameRedrawn: the whole tree drawn again with nothing changed (every texture from the cache).
// BM_UnchangedFrameSkipped: what the host does for a still frame: it sees the tree revision unchanged and draws
// nothing. BM_ColdFrame: the first frame, every picture rasterized.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/display/Container.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/TtfTextEngine.h"

namespace {

using namespace platform;

// Makes one text field with its top left corner at (x, y). The caller gives the width, while the
// height follows from the font size with room for one line: size 24 gives 38.4 pixels. The caller
// adds the field to a parent and counts it in the table's tally.
std::shared_ptr<TextField> text(const std::string& s, double x, double y, double w, double size, Rgb color,
                                TextAlign align = TextAlign::Left, const char* font = "01_english") {
    auto t = std::make_shared<TextField>();
    TextFormat f;
    f.font = font;
    f.size = size;
    f.color = color;
    f.align = align;
    t->setFormat(f);
    t->setWidth(w);
    t->setHeight(size * 1.6);
    t->setText(s);
    t->setPosition(x, y);
    return t;
}

// Builds a face-up card of 250 x 357: a plate, one pip and the same corner text twice. index picks
// rank and suit separately, and since 13 and 4 share no factor, indexes 0 to 51 give 52 different
// corners. texts is the caller's running count and grows by two per card.
std::shared_ptr<Container> cardFace(int index, int& texts) {
    static const char* ranks[] = {"A", "K", "Q", "J", "10", "9", "8", "7", "6", "5", "4", "3", "2"};
    static const char* suits[] = {"\xE2\x99\xA0", "\xE2\x99\xA5", "\xE2\x99\xA6", "\xE2\x99\xA3"};
    // Entries 1 and 2 of suits are drawn red. Index 5, for example, gives rank "9" (5 % 13) with
    // suit entry 1 (5 % 4), so it is red.
    const Rgb color = index % 4 == 1 || index % 4 == 2 ? 0xD32F2F : 0x1B1B1B;
    auto card = std::make_shared<Container>();
    card->graphics().lineStyle(2, 0xC9C9C9);
    card->graphics().beginFill(0xFFFFFF);
    card->graphics().drawRoundRect(0, 0, 250, 357, 32);
    auto pip = std::make_shared<Shape>();
    pip->graphics().beginFill(color);
    pip->graphics().drawCircle(125, 178, 40);
    card->addChild(pip);
    const std::string corner = std::string(ranks[index % 13]) + suits[index % 4];
    card->addChild(text(corner, 10, 8, 80, 36, color, TextAlign::Center));
    // The second corner turns about its own position, so it reaches left and up from (240, 349)
    // and covers x 160 to 240. That mirrors the first corner, whose box starts at (10, 8) and
    // covers x 10 to 90.
    auto turned = text(corner, 240, 349, 80, 36, color, TextAlign::Center);
    turned->setRotation(180);
    card->addChild(turned);
    texts += 2;
    return card;
}

std::shared_ptr<Container> cardBack() {
    auto card = std::make_shared<Container>();
    card->graphics().beginFill(0xFFFFFF);
    card->graphics().drawRoundRect(0, 0, 250, 357, 32);
    card->graphics().beginFill(0x1A3A6B);
    card->graphics().drawRoundRect(10, 10, 230, 337, 16);
    card->graphics().lineStyle(2, 0xE8B923);
    // Eight parallel slanted lines, each falling 42 pixels across the inner plate. The last (k =
    // 7) runs from y 304 to y 346, just inside the plate's lower edge at 347, so a changed count
    // or step must be checked against that edge.
    for (int k = 0; k < 8; ++k) {
        card->graphics().moveTo(10, 10 + 42 * k);
        card->graphics().lineTo(240, 52 + 42 * k);
    }
    return card;
}

// The scene that the benchmarks draw, built whole in the constructor. The stage is constructed on
// loop, so loop is declared before it and outlives it. The clock is virtual and nothing here
// advances it: what changes between frames is what a benchmark changes itself.
struct Table {
    Loop loop{Loop::Clock::Virtual};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 1920, 1080);
    // Filled in the order of building: 0 to 12 the own hand, 13 to 45 the backs, 46 to 51 the
    // trick. BM_ChangedFrame relies on this order when it picks index 6.
    std::vector<std::shared_ptr<DisplayObject>> cards;
    std::shared_ptr<TextField> countdown;
    int texts = 0;
    int glows = 0;

    Table() {
        auto felt = std::make_shared<Shape>();
        Gradient g;
        g.kind = Gradient::Kind::Radial;
        g.colors = {0x1F7A48, 0x0C4A2A};
        g.alphas = {1, 1};
        g.ratios = {0, 255};
        felt->graphics().beginGradientFill(g);
        felt->graphics().drawRect(0, 0, 1920, 1080);
        stage->addChild(felt);

        // Seat panels: plate, picture with a ring, name, level, score strip.
        const double px[4] = {760, 1640, 760, 20}, py[4] = {840, 420, 20, 420};
        for (int p = 0; p < 4; ++p) {
            auto panel = std::make_shared<Container>();
            panel->setPosition(px[p], py[p]);
            panel->graphics().beginFill(0x000000, 0.55);
            panel->graphics().drawRoundRect(0, 0, 400, 220, 36);
            auto picture = std::make_shared<Shape>();
            picture->graphics().beginFill(0x4F81BD);
            picture->graphics().drawCircle(60, 60, 44);
            picture->graphics().lineStyle(4, 0xE8B923);
            picture->graphics().drawCircle(60, 60, 46);
            if (p < 2) {
                // Two of the four pictures glow; with the auto-play button that makes the three
                // glows in the tally.
                picture->setFilters({GlowFilter{0x00FF00, 1, 10, 10, 5}});
                ++glows;
            }
            panel->addChild(picture);
            // Seat 1 has its name in the second font and aligned right, so the names go through
            // two fonts and two alignments.
            panel->addChild(text(p == 1 ? "\xD8\xB3\xD8\xA7\xD9\x85\xD9\x8A 77" : "Player " + std::to_string(p), 120,
                                 20, 260, 32, 0xFFFFFF, p == 1 ? TextAlign::Right : TextAlign::Left,
                                 p == 1 ? "01_arabic" : "01_english"));
            panel->addChild(text("Level " + std::to_string(10 + p), 120, 70, 260, 24, 0xD6E4DA));
            panel->addChild(text("Points 31", 20, 130, 180, 24, 0x99FF00));
            panel->addChild(text("Tricks 4/5", 200, 130, 180, 24, 0xFFFFFF, TextAlign::Right));
            texts += 4;
            stage->addChild(panel);
        }
        // The own hand, fanned and face up.
        auto hand = std::make_shared<Container>();
        hand->setPosition(960, 1250);
        for (int i = 0; i < 13; ++i) {
            auto slot = std::make_shared<Container>();
            // Each slot turns about the hand's origin at (960, 1250), below the visible stage, and
            // the card hangs 600 pixels above that point. The angles run from -30 to 30 degrees in
            // steps of 5; card 6 stands upright with its top left corner at (835, 650).
            slot->setRotation((i - 6) * 5);
            auto card = cardFace(i, texts);
            card->setPosition(-125, -600);
            slot->addChild(card);
            hand->addChild(slot);
            cards.push_back(card);
        }
        stage->addChild(hand);
        // The other hands, backs at a smaller size.
        for (int s = 0; s < 3; ++s) {
            for (int i = 0; i < 11; ++i) {
                auto back = cardBack();
                back->setScale(0.45);
                // Hand 1 lies in a row with steps of 30 pixels, the other two in columns with
                // steps of 28. A back is 112.5 x 160.65 at this scale, so neighbours overlap
                // heavily.
                back->setPosition(s == 1 ? 760 + 30 * i : (s == 0 ? 1500 : 300), s == 1 ? 260 : 150 + 28 * i);
                stage->addChild(back);
                cards.push_back(back);
            }
        }
        // The trick in the middle.
        for (int i = 0; i < 6; ++i) {
            // Indexes 13 to 18 carry on from the hand's 0 to 12, so no corner text of the trick
            // repeats one of the hand's.
            auto card = cardFace(13 + i, texts);
            card->setPosition(700 + 90 * i, 380);
            card->setRotation(-8 + 3 * i);
            card->setScale(0.8);
            stage->addChild(card);
            cards.push_back(card);
        }
        // Score board, turn countdown and the auto-play button with its glow.
        for (int i = 0; i < 5; ++i)
            stage->addChild(text("Round " + std::to_string(i + 1) + ": 12 / 9", 1600, 40 + 36 * i, 300, 24, 0xFFFFFF));
        texts += 5;
        // Kept as a member because BM_ChangedFrame rewrites its text on every tick.
        countdown = text("15", 1180, 860, 80, 48, 0xE8B923, TextAlign::Center);
        stage->addChild(countdown);
        ++texts;
        auto autoPlay = std::make_shared<Container>();
        autoPlay->setPosition(1700, 960);
        autoPlay->graphics().lineStyle(3, 0xE8B923);
        autoPlay->graphics().beginFill(0x1B5E3A);
        autoPlay->graphics().drawRoundRect(0, 0, 180, 80, 32);
        autoPlay->addChild(text("Auto", 0, 16, 180, 32, 0xFFFFFF, TextAlign::Center));
        autoPlay->setFilters({GlowFilter{0xFFFF00, 1, 10, 10, 5}});
        ++glows;
        ++texts;
        stage->addChild(autoPlay);
        while (texts < 60) {
            stage->addChild(text("Chat line " + std::to_string(texts), 20, 900 + (texts % 4) * 40, 400, 24, 0xFFFFFF));
            ++texts;
        }
    }
};

// The drawing side: target surface, fonts, text engine and renderer, declared in the order in
// which each needs the one before. The benchmarks create it before the Table, so the text engine
// is installed while the text fields are built and until they are gone. The destructor uninstalls
// the engine before the member itself is destroyed.
struct Offscreen {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    FontLibrary fonts;
    TtfTextEngine text{fonts};
    Renderer renderer{&text};
    Offscreen() { TextEngine::install(&text); }
    ~Offscreen() {
        TextEngine::install(nullptr);
        SDL_FreeSurface(surface);
    }
    void frame(const DisplayObject& root) { renderer.draw(root, surface); }
};

// Cards, texts and glows come from building the table; the other three describe only the last
// frame drawn, not an average over the run. A last frame that painted 20,736 of the 2,073,600
// pixels shows as 1 in painted%.
void counters(benchmark::State& state, const Table& t, const Offscreen& o) {
    state.counters["cards"] = static_cast<double>(t.cards.size());
    state.counters["texts"] = t.texts;
    state.counters["glows"] = t.glows;
    state.counters["objects"] = o.renderer.lastFrame().objectsDrawn;
    state.counters["rasterized"] = o.renderer.lastFrame().picturesMade;
    state.counters["painted%"] = 100.0 * o.renderer.lastFrame().pixelsPainted / (1920.0 * 1080.0);
}

void BM_ChangedFrame(benchmark::State& state) {
    Offscreen o;
    Table t;
    // Drawn before the timed loop, so that the first iteration does not carry the cost of a first
    // frame.
    o.frame(*t.stage);
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        auto& card = t.cards[6];
        // Odd ticks move the card right by 3 and even ticks move it back, so it swings between x
        // -125 and -122 and never drifts, however many iterations run.
        card->setX(card->x() + (tick % 2 ? 3 : -3));
        // Counts 14, 13 and so on down to 1, then 15 again at tick 15. The text differs from the
        // one before on every tick, but only fifteen strings ever occur.
        t.countdown->setText(std::to_string(15 - tick % 15));
        o.frame(*t.stage);
    }
    counters(state, t, o);
}
BENCHMARK(BM_ChangedFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The tree stays still, but invalidate() before each draw makes the renderer paint the whole
// target again. Compared with BM_ChangedFrame it shows what painting only the changed parts saves.
void BM_WholeFrame(benchmark::State& state) {
    Offscreen o;
    Table t;
    o.frame(*t.stage);
    for (auto _ : state) {
        o.renderer.invalidate();
        o.frame(*t.stage);
    }
    counters(state, t, o);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Calls the renderer on a still tree without checking the revision first, so it gives the price of
// finding out inside draw() that nothing changed.
void BM_UnchangedFrameListed(benchmark::State& state) {
    Offscreen o;
    Table t;
    o.frame(*t.stage);
    for (auto _ : state) o.frame(*t.stage);
    counters(state, t, o);
}
BENCHMARK(BM_UnchangedFrameListed)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_UnchangedFrameSkipped(benchmark::State& state) {
    Offscreen o;
    Table t;
    o.frame(*t.stage);
    // Read after the frame, here and in the loop, so that it stands for the tree as last drawn.
    std::uint64_t drawn = DisplayObject::treeRevision();
    for (auto _ : state) {
        if (DisplayObject::treeRevision() != drawn) {
            o.frame(*t.stage);
            drawn = DisplayObject::treeRevision();
        }
        // Makes the compiler assume that memory has changed, so that the revision check is not
        // optimized out of the loop.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UnchangedFrameSkipped)->Repetitions(9)->ReportAggregatesOnly(true);

// Has no warm-up frame: clear() empties the renderer before each draw, and its own cost is part of
// the measured time.
void BM_ColdFrame(benchmark::State& state) {
    Offscreen o;
    Table t;
    for (auto _ : state) {
        o.renderer.clear();
        o.frame(*t.stage);
    }
    counters(state, t, o);
}
BENCHMARK(BM_ColdFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

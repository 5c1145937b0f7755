// A frame's worth of runtime work for a table-sized tree: about 300 display objects, 60 running tweens and 4
// timers on the virtual clock. Figures are per frame (one sixtieth of a second of loop time).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/core/Timer.h"
#include "platform/display/Container.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/tween/Tweener.h"

namespace {

using namespace platform;

// Members are built in declaration order and destroyed in reverse, so the loop comes first: the
// tweener, the stage and the timers are constructed on it. The connections come last and are
// dropped before the timers whose ticks they listen to.
struct TableTree {
    Loop loop{Loop::Clock::Virtual};
    Tweener tweens{loop};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, 1920, 1080);
    std::vector<std::shared_ptr<DisplayObject>> movers;
    std::vector<std::unique_ptr<Timer>> timers;
    std::vector<Connection> connections;
    // Counts what is added below the stage, not the stage itself: 1 table + 4 * 8 in the panels +
    // 52 * 6 in the cards = 345.
    int objects = 0;

    TableTree() {
        auto table = std::make_shared<Container>();
        table->setName("table");
        stage->addChild(table);
        ++objects;
        // Four seat panels of 8 objects each.
        for (int p = 0; p < 4; ++p) {
            auto panel = std::make_shared<Container>();
            panel->setName("panel" + std::to_string(p));
            panel->setPosition(200 + 400 * p, 800);
            panel->graphics().beginFill(0x000000, 0.5);
            panel->graphics().drawRoundRect(0, 0, 300, 200, 36);
            table->addChild(panel);
            ++objects;
            for (int i = 0; i < 7; ++i) {
                auto label = std::make_shared<TextField>();
                label->setName("text" + std::to_string(i));
                label->setText("Player " + std::to_string(i));
                label->setY(20 * i);
                panel->addChild(label);
                ++objects;
                // Two labels from each of 4 panels fill movers[0] to movers[7]; the 52 cards
                // pushed later bring the list to exactly the 60 that the tween loop indexes
                // without a check.
                if (i < 2) movers.push_back(label);
            }
        }
        // 52 cards of 5 objects each: a face, two corner texts and two suit signs.
        for (int c = 0; c < 52; ++c) {
            auto card = std::make_shared<Container>();
            card->setName("card" + std::to_string(c));
            // Thirteen overlapping cards to a row: card 14 is in column 1 of row 1, at (130, 400).
            card->setPosition(100 + 30 * (c % 13), 300 + 100 * (c / 13));
            card->setButtonMode(true);
            table->addChild(card);
            ++objects;
            auto face = std::make_shared<Shape>();
            face->graphics().beginFill(0xFFFFFF);
            face->graphics().drawRoundRect(0, 0, 250, 357, 32);
            card->addChild(face);
            ++objects;
            for (int i = 0; i < 4; ++i) {
                auto mark = std::make_shared<Shape>();
                mark->graphics().beginFill(0xD32F2F);
                mark->graphics().drawCircle(20 + 200 * (i % 2), 20 + 300 * (i / 2), 12);
                card->addChild(mark);
                ++objects;
            }
            movers.push_back(card);
        }
        // 60 tweens, one per target, that never end during the run.
        for (int i = 0; i < 60; ++i) {
            const auto& target = movers[static_cast<std::size_t>(i)];
            tweens.to(target, 1e6, {.x = target->x() + 500, .alpha = 0.5}, {.ease = ease::expoInOut});
        }
        for (int i = 0; i < 4; ++i) {
            // The 1.0 keeps this out of integer division, which would give 0 from the second timer
            // on; the intervals are 1, 0.5, 0.33 and 0.25.
            timers.push_back(std::make_unique<Timer>(loop, 1.0 / (i + 1)));
            connections.push_back(timers.back()->tick.connect([] {}));
            timers.back()->start();
        }
    }
};

void BM_FrameOfTweensAndTimers(benchmark::State& state) {
    TableTree tree;
    for (auto _ : state) tree.loop.advance(1.0 / 60);
    state.counters["objects"] = tree.objects;
    state.counters["tweens"] = tree.tweens.runningCount();
}
BENCHMARK(BM_FrameOfTweensAndTimers);

void BM_TreeUpdate(benchmark::State& state) {
    // What a layout pass does every frame: move every card and read its global bounds.
    TableTree tree;
    // The cast's temporary pointer ends with this line; the reference stays good because the stage
    // still holds the table.
    const auto& table = *std::static_pointer_cast<Container>(tree.stage->getChildAt(0));
    double shift = 0;
    for (auto _ : state) {
        shift += 0.5;
        for (const auto& child : table.children()) {
            // Positions stay bounded however long the run: 200 steps of 0.5 carry a child 100 to
            // the right, then shift reaches 100.5 and the child goes back by 100 to its start.
            child->setX(child->x() + (shift > 100 ? -100 : 0.5));
            benchmark::DoNotOptimize(child->getBounds(tree.stage.get()));
        }
        if (shift > 100) shift = 0;
    }
}
BENCHMARK(BM_TreeUpdate);

void BM_HitTest(benchmark::State& state) {
    TableTree tree;
    double x = 0;
    for (auto _ : state) {
        // Probes run up to 1904 in steps of 7, then restart at 0. At y = 420 they cross the first
        // two card rows between x = 100 and 710 and miss the cards elsewhere.
        x = x > 1900 ? 0 : x + 7;
        benchmark::DoNotOptimize(tree.stage->objectUnder(x, 420));
    }
}
BENCHMARK(BM_HitTest);

}  // namespace

BENCHMARK_MAIN();

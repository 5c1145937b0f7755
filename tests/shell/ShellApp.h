#pragma once
// The app object on the test services: a store that a test may fill before the app starts, the app put on the
// stage as the loading screen puts it, and the quit hook counted.

#include <functional>
#include <memory>

#include "platform/storage/MemoryStorage.h"
#include "shell/orvanta_web9.h"
#include "support/ServicesHarness.h"
#include "table/Table.h"

namespace shelltest {

class ShellApp {
public:
    explicit ShellApp(int width = 1920, int height = 1080) : harness(width, height) {}
    // The test services as `options` give them: another device platform, say.
    explicit ShellApp(platform::TestServiceOptions options) : harness(std::move(options)) {}
    ~ShellApp() {
        if (app) harness.stage().removeChild(app.get());
        app.reset();
    }

    // The settings store as the app will find it.
    platform::KeyValueStore& store() { return harness.storage().open(shell::orvanta_web9::kStoreName); }

    // Makes the app object without putting it on the display.
    shell::orvanta_web9& make() {
        app = std::make_shared<shell::orvanta_web9>(
            harness.services(), [this] { ++quits; }, 7u);
        return *app;
    }
    // Makes the app object and puts it on the display, which starts it (the Menu opens).
    shell::orvanta_web9& start() {
        if (!app) make();
        harness.stage().addChild(app);
        return *app;
    }

    enum class Game { Offline, Online };
    // Starts the app and puts the table screen on display for `game`, as the Menu's single-player road and the
    // lobby's road do, before any game starts on it; null when the table did not open.
    table::Table* openTable(Game game) {
        shell::orvanta_web9& application = start();
        application.gsv_class->IsOffline = game == Game::Offline;
        application.addScreen("Play");
        return application.screenAs<table::Table>("table");
    }

    support::ServicesHarness harness;
    std::shared_ptr<shell::orvanta_web9> app;
    int quits = 0;
};

}  // namespace shelltest

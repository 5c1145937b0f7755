#pragma once
// One app on the test services with the offline table on display, as the Menu opens it, for the benchmarks that
// play or lay out a real table: nothing drawn, time virtual.

#include <cstdint>
#include <memory>

#include "offline/LocalSeatDriver.h"
#include "offline/ScoreOffline.h"
#include "offline/StartGame.h"
#include "platform/TestServices.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace bench {

inline constexpr double kLookSeconds = 1.0 / 60;
inline constexpr double kMostGameSeconds = 3600;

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

    table::Table* table() const { return table_; }
    // Moves the virtual clock on: the loop runs every frame, delayed call and tween that falls due.
    void advance(double seconds) { services_->advance(seconds); }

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

}  // namespace bench

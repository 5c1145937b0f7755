/*
 * Shows loading progress, then swaps the loading clip for the app object. The constructor only
 * prepares a hidden clip; reaching the stage gives it size and place and starts a poll on each
 * frame. The first poll that finds everything loaded ends the polling and makes the app through
 * the caller's factory. A failure to make or start it is traced and passed to the caller's
 * callback, and nothing is tried again.
 */
#include "shell/Preloader.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/library/Library.h"

namespace shell {

namespace {

// The loading clip is drawn for a screen 960 pixels wide.
constexpr double kLoadingDesignWidth = 960;

}  // namespace

Preloader::ProgressSource Preloader::everythingLoaded() {
    return [] { return Progress{1, 1}; };
}

Preloader::Preloader(platform::Library& library, ProgressSource progress, AppFactory makeApp, StartFailed failed)
    : progress_(std::move(progress)), makeApp_(std::move(makeApp)), failed_(std::move(failed)) {
    setName("preloader");
    loadingMc_ = library.make("loadingMc");
    if (loadingMc_) {
        loadingMc_->setName("loadingMc");
        loadingMc_->setVisible(false);
        addChild(loadingMc_);
    } else {
        platform::debugTrace("shell", "the loading clip loadingMc is missing; loading without it");
    }
    added_ = on(platform::events::addedToStage, [this](platform::Event&) { placed(); });
}

Preloader::~Preloader() = default;

int Preloader::percentOf(Progress progress) {
    // Written as a negation so that a NaN total also counts as loaded, like zero or less.
    if (!(progress.bytesTotal > 0)) return 100;
    const double ratio = progress.bytesLoaded / progress.bytesTotal;
    // An infinite or NaN ratio can't be clamped and rounded sensibly, so it reads as 0.
    if (!std::isfinite(ratio)) return 0;
    // 996 of 1000 bytes gives 99.6 and so 100, though the start still waits for the last 4 bytes.
    return static_cast<int>(std::lround(std::clamp(ratio, 0.0, 1.0) * 100));
}

std::string Preloader::percentText(int percent) {
    return std::to_string(percent) + " %";
}

void Preloader::placed() {
    // A later return to the stage must not repeat the layout or renew the frame listener.
    added_.disconnect();
    if (loadingMc_) {
        const platform::Stage* s = stage();
        const double width = s->stageWidth();
        const double height = s->stageHeight();
        // The scale goes first because the centring below uses the scaled size; a stage 1440 wide
        // gives 1.5.
        loadingMc_->setScale(width / kLoadingDesignWidth);
        loadingMc_->setPosition((width - loadingMc_->width()) / 2, (height - loadingMc_->height()) / 2);
        loadingMc_->setVisible(true);
    }
    frames_ = on(platform::events::enterFrame, [this](platform::Event&) { step(); });
}

void Preloader::step() {
    if (done_) return;
    const Progress progress = progress_ ? progress_() : Progress{1, 1};
    const int percent = percentOf(progress);
    if (loadingMc_) {
        if (auto per = loadingMc_->child<platform::TextField>("per")) per->setText(percentText(percent));
    }
    const bool complete = !(progress.bytesTotal > 0) || progress.bytesLoaded >= progress.bytesTotal;
    if (!complete) return;
    // Set before the app is made, so that a frame event arriving during the start can't make a
    // second one.
    done_ = true;
    frames_.disconnect();
    startApp();
}

void Preloader::startApp() {
    std::string reason;
    try {
        if (makeApp_) app_ = makeApp_();
        if (!app_) reason = "no app object was made";
    } catch (const std::exception& e) {
        reason = e.what();
        app_.reset();
    } catch (...) {
        reason = "unknown failure";
        app_.reset();
    }
    if (!app_) {
        const std::string message =
            "start-up stopped: the app object orvanta_web9 could not be created (" + reason + ")";
        platform::debugTrace("shell", message);
        if (failed_) failed_(message);
        return;
    }
    if (loadingMc_) {
        removeChild(loadingMc_.get());
        loadingMc_.reset();
    }
    // Put on the display last: the app object starts up as soon as it is on the stage.
    try {
        addChild(app_);
    } catch (const std::exception& e) {
        const std::string message = std::string("start-up stopped: orvanta_web9 failed to start (") + e.what() + ")";
        platform::debugTrace("shell", message);
        if (failed_) failed_(message);
    }
}

}  // namespace shell

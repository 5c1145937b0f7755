// The app's host: window, loop, drawing, input and scripted checks.
//
// [SECTION] Life
// [SECTION] Running
// [SECTION] Scripted checks
// [SECTION] Drawing

#include "platform/sdl/AppHost.h"

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "platform/core/Trace.h"
#include "platform/display/PathLookup.h"
#include "platform/sdl/ComposeCache.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/InputMapper.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/ScreenCapture.h"
#include "platform/sdl/SdlSoundPlayer.h"
#include "platform/sdl/TtfTextEngine.h"

namespace platform {

namespace {

constexpr Rgb kBackground = 0x000000;
// Buffers up to this size come from the heap (glibc's own ceiling for its threshold).
constexpr int kMmapThresholdBytes = 32 << 20;
// The heap's top is given back on a free only past this much; below it the host's own trims give it back.
constexpr int kTopTrimBytes = 64 << 20;
// Free heap memory above this is given back when the app goes quiet, and once a second while it animates.
constexpr int kTrimThresholdBytes = 1 << 20;
// A screen that never goes quiet (a table whose clock ticks) still gives back what it freed, looked at this often.
constexpr double kTrimCheckSeconds = 1.0;

// With ORVANTA_FIRST_FRAME set, the wall-clock time of the first frame on screen goes to standard error, so that a
// script can measure the start-up of the whole process.
void reportFrame(const char* what) {
    if (!std::getenv("ORVANTA_FIRST_FRAME")) return;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::fprintf(stderr, "%s-unix-ns %lld\n", what,
                 static_cast<long long>(ts.tv_sec) * 1000000000LL + static_cast<long long>(ts.tv_nsec));
}

}  // namespace

// [SECTION] Life

AppHost::AppHost(AppOptions options) : options_(std::move(options)) {
    // Pictures are rasterized into buffers of up to a screen's size that live for a moment, dozens of them while a
    // screen is first drawn. Each one mapped afresh from the system costs a page fault per 4 KiB touched (some
    // 3,000 faults, several milliseconds, on the way to the Menu), so they come from the heap, where the next
    // buffer reuses the pages the last one left. What is freed goes back to the system in `trimHeap`, which
    // gives back free pages in the middle of the heap too: when the app goes quiet, and once a second while it
    // animates.
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, kTopTrimBytes);
    // One heap for every thread: the band helpers' buffers would otherwise live in heaps of their own, whose free
    // tops a trim never gives back (some 4 MiB more on the Menu).
    mallopt(M_ARENA_MAX, 1);
}

AppHost::~AppHost() {
    content_.reset();
    stage_.reset();
    renderer_.reset();
    input_.reset();
    sounds_.reset();
    if (text_ && &TextEngine::current() == text_.get()) TextEngine::install(nullptr);
    text_.reset();
    fonts_.reset();
    if (window_) SDL_DestroyWindow(window_);
    loop_.reset();
    // Only the part this host started: tests and tools may keep SDL running around it.
    if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool AppHost::initVideo() {
    // Without a session bus (a bare X server, CI) the D-Bus library would start a bus daemon of its own for SDL's
    // screen-saver and input-method calls, slowing the start and leaving the daemon behind; there is nothing on
    // such a bus to talk to.
    if (!SDL_getenv("DBUS_SESSION_BUS_ADDRESS")) SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // Dead keys and compose sequences in the text fields need the locale's compose table, read as the video
    // system starts: from the cache after the first start.
    offerComposeCache(geteuid());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return videoReady_ = true;
    const std::string first = SDL_GetError();
    if (!SDL_getenv("SDL_VIDEODRIVER")) {
        // No display: draw offscreen, so that scripted checks and screenshots still work.
        debugTrace("host", "no display (" + first + "), rendering offscreen");
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return videoReady_ = true;
    }
    std::fprintf(stderr, "orvanta: cannot start the video system: %s\n", SDL_GetError());
    return false;
}

bool AppHost::open() {
    if (opened_) return true;
    if (!initVideo()) return false;
    window_ = SDL_CreateWindow("Orvanta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) {
        std::fprintf(stderr, "orvanta: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    // The tree is composited into the window's own pixels; without a display that is an offscreen surface. Left
    // to itself SDL would first start OpenGL to see whether a GPU should carry those pixels, which costs a quarter
    // of a second at start-up and buys nothing here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window_)) {
        std::fprintf(stderr, "orvanta: the window has no pixels to draw into: %s\n", SDL_GetError());
        return false;
    }
    int w = options_.width, h = options_.height;
    SDL_GetWindowSize(window_, &w, &h);
    loop_ = std::make_unique<Loop>(options_.virtualTime ? Loop::Clock::Virtual : Loop::Clock::Real);
    stage_ = std::make_shared<Stage>(*loop_, w, h);
    fonts_ = std::make_unique<FontLibrary>();
    text_ = std::make_unique<TtfTextEngine>(*fonts_);
    TextEngine::install(text_.get());
    renderer_ = std::make_unique<Renderer>(text_.get());
    input_ = std::make_unique<InputMapper>(*stage_);
    sounds_ = std::make_unique<SdlSoundPlayer>(*loop_);
    opened_ = true;
    return true;
}

SoundPlayer& AppHost::sounds() {
    return *sounds_;
}

void AppHost::setKeyboardSink(KeyboardSink* sink) {
    if (input_) input_->setKeyboardSink(sink);
}

void AppHost::quit(int exitCode) {
    exitCode_ = exitCode;
    running_ = false;
}

void AppHost::fail(const std::string& message, int exitCode) {
    std::fprintf(stderr, "orvanta: %s\n", message.c_str());
    quit(exitCode);
}

// [SECTION] Running

int AppHost::run(const Content& content) {
    if (!open()) return kExitStartFailed;
    try {
        content_ = content ? content(*this) : nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvanta: the app could not be made: %s\n", e.what());
        return kExitStartFailed;
    }
    if (!content_) {
        std::fprintf(stderr, "orvanta: the app could not be made\n");
        return kExitStartFailed;
    }
    stage_->addChild(content_);
    scheduleChecks();
    running_ = true;
    drawFrame();
    present();
    while (running_) turn();
    return exitCode_;
}

void AppHost::turn() {
    SDL_Event e;
    while (running_ && SDL_PollEvent(&e)) handle(e);
    if (!running_) return;
    // Handlers run inside the loop; none may take the app down with it.
    try {
        if (options_.virtualTime) {
            if (const auto due = loop_->nextDue()) loop_->advance(std::max(0.0, *due - loop_->now()));
        } else {
            loop_->runDue();
        }
    } catch (const std::exception& ex) {
        debugTrace("host", std::string("a loop handler failed: ") + ex.what());
    } catch (...) {
        debugTrace("host", "a loop handler failed");
    }
    if (!running_) return;
    if (screenshotDue_) {
        takeScreenshot();
        return;
    }
    if (drawIfChanged()) present();
    if (running_) waitForEvents();
}

void AppHost::waitForEvents() {
    SDL_Event e;
    const auto due = loop_->nextDue();
    if (due) {
        if (options_.virtualTime) return;  // virtual time does not wait for the clock
        const double ms = (*due - loop_->now()) * 1000.0;
        if (ms <= 0) return;
        // Rounded up, so that the loop wakes when the call is due rather than spinning just before.
        if (SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(ms)))) handle(e);
        return;
    }
    // Nothing is due: sleep until something happens. What the frames since the last sleep freed (a screen left, its
    // pictures dropped) goes back to the system first.
    if (!trimmed_) {
        trimHeap();
        trimmed_ = true;
    }
    if (SDL_WaitEvent(&e)) handle(e);
}

void AppHost::handle(const SDL_Event& e) {
    switch (input_->handle(e)) {
        case InputMapper::Outcome::Quit:
            quit(kExitOk);
            break;
        case InputMapper::Outcome::Resized:
        case InputMapper::Outcome::Exposed:
            needsDraw_ = true;
            break;
        default:
            break;
    }
}

// [SECTION] Scripted checks

void AppHost::scheduleChecks() {
    for (const ScriptedTap& t : options_.taps) loop_->callLater(lifetime_.token(), t.at, [this, t] { tap(t); });
    if (!options_.screenshot.empty())
        loop_->callLater(lifetime_.token(), options_.screenshotAfter, [this] { screenshotDue_ = true; });
}

void AppHost::tap(const ScriptedTap& t) {
    DisplayObject* target = findByPathSuffix(*stage_, t.path);
    if (!target) {
        fail("--tap " + t.path + ": no visible object's path ends with '" + t.path + "'", kExitCheckFailed);
        return;
    }
    const Rect b = target->getBounds(stage_.get());
    const double x = b.x + b.width / 2, y = b.y + b.height / 2;
    const std::weak_ptr<DisplayObject> watch = target->weak_from_this();
    DisplayObject* got = stage_->mouseDown(x, y);
    bool reached = false;
    if (auto alive = watch.lock()) {
        for (DisplayObject* o = got; o; o = o->parent()) reached = reached || o == alive.get();
    }
    stage_->mouseUp(x, y);
    if (!reached)
        std::fprintf(stderr, "orvanta: --tap %s: the tap at (%.0f, %.0f) did not reach it\n", t.path.c_str(), x, y);
}

void AppHost::takeScreenshot() {
    screenshotDue_ = false;
    drawFrame();
    const auto data = captureSurface(SDL_GetWindowSurface(window_));
    present();
    std::string why = "the screen cannot be read";
    if (!data || !savePng(*data, options_.screenshot, &why)) {
        fail("cannot write the screenshot " + options_.screenshot + ": " + why, kExitCheckFailed);
        return;
    }
    quit(kExitOk);
}

// [SECTION] Drawing

bool AppHost::drawIfChanged() {
    if (!needsDraw_ && DisplayObject::treeRevision() == drawnRevision_) return false;
    drawFrame();
    return true;
}

void AppHost::drawFrame() {
    // The window's surface is made anew after a resize; asking each frame keeps it current.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        debugTrace("host", std::string("no window surface: ") + SDL_GetError());
        return;
    }
    renderer_->draw(*stage_, surface, kBackground);
    trimmed_ = false;
    const double now = loop_->now();
    if (now - trimCheckedAt_ >= kTrimCheckSeconds) {
        trimCheckedAt_ = now;
        trimHeap();
    }
    drawnRevision_ = DisplayObject::treeRevision();
    needsDraw_ = false;
}

void AppHost::trimHeap() {
    // Asking is cheap next to trimming, which walks the whole heap.
    if (mallinfo2().fordblks > static_cast<std::size_t>(kTrimThresholdBytes)) malloc_trim(0);
}

void AppHost::present() {
    SDL_UpdateWindowSurface(window_);
    if (!drewOnce_) {
        drewOnce_ = true;
        reportFrame("first-frame");
    }
    // With ORVANTA_PAINTED naming an instance path as well, the first frame that shows it is reported too (the
    // Menu's, say), so that the script can measure how long a screen takes to come.
    if (!paintedReported_ && std::getenv("ORVANTA_FIRST_FRAME")) {
        const char* path = std::getenv("ORVANTA_PAINTED");
        if (!path || !*path) {
            paintedReported_ = true;
        } else if (findByPathSuffix(*stage_, path)) {
            paintedReported_ = true;
            reportFrame("painted");
        }
    }
}

std::shared_ptr<BitmapData> AppHost::capture() {
    if (!opened_) return nullptr;
    drawFrame();
    auto data = captureSurface(SDL_GetWindowSurface(window_));
    present();
    return data;
}

}  // namespace platform

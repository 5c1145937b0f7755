#pragma once
// The app's host: the window, the loop on the real (or virtual) clock, the stage in window pixels, the renderer,
// fonts, sounds and input, and the scripted checks of the command line.
//
// A turn of the loop runs what is due, draws if the tree changed (or the window did), and then waits for the next
// event or the next due time; with nothing due it waits for events alone, so that a still screen costs nothing.
// Without a display it renders offscreen.
//
// With ORVANTA_FIRST_FRAME set the host writes to standard error when its first frame is on screen, and, when
// ORVANTA_PAINTED names an instance path, when the first frame that shows it is (tools/measure-startup.sh).

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Loop.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/native/KeyboardSink.h"
#include "platform/native/SoundPlayer.h"
#include "platform/sdl/CommandLine.h"

namespace platform {

class FontLibrary;
class InputMapper;
class Renderer;
class SdlSoundPlayer;
class TtfTextEngine;

class AppHost {
public:
    // What the app shows: made once the window, the stage and the services of the host exist; the host adds it to
    // the stage and keeps it for the run. The content follows the stage's resize events for its layout.
    using Content = std::function<std::shared_ptr<DisplayObject>(AppHost&)>;

    // Process exit codes of `run`.
    static constexpr int kExitOk = 0;
    static constexpr int kExitStartFailed = 1;
    static constexpr int kExitCheckFailed = 3;

    explicit AppHost(AppOptions options);
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;
    ~AppHost();

    // Opens the window, shows the content and runs until the window closes, `quit` is called or a scripted check
    // ends the run. Answers the exit code.
    int run(const Content& content);

    const AppOptions& options() const { return options_; }
    Loop& loop() { return *loop_; }
    Stage& stage() { return *stage_; }
    SoundPlayer& sounds();
    // Where typed text and keys go before the stage (the focused text input, an open dialog); null for none.
    void setKeyboardSink(KeyboardSink* sink);
    // The screen as it shows now, as pixels; null when it cannot be read.
    std::shared_ptr<BitmapData> capture();
    // Ends the run after the current turn.
    void quit(int exitCode = kExitOk);

    // [SECTION] Hooks for tests
    // The input mapping of the window's events (valid while `run` runs, or after `open`).
    InputMapper& input() { return *input_; }
    // Opens the window and makes the stage, the renderer and the services without running; false on failure.
    bool open();
    // Draws the tree now if anything changed since the last frame; answers whether it drew.
    bool drawIfChanged();
    // The renderer and the text engine (valid after `open`), for tools that report what they hold.
    const Renderer& renderer() const { return *renderer_; }
    const TtfTextEngine& text() const { return *text_; }
    SDL_Window* window() const { return window_; }

private:
    bool initVideo();
    void drawFrame();
    void present();
    // Gives what malloc keeps free back to the system, when that is worth a trim.
    void trimHeap();
    void scheduleChecks();
    void tap(const ScriptedTap& t);
    void takeScreenshot();
    void turn();
    void waitForEvents();
    void handle(const SDL_Event& e);
    void fail(const std::string& message, int exitCode);

    AppOptions options_;
    std::unique_ptr<Loop> loop_;
    std::shared_ptr<Stage> stage_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<TtfTextEngine> text_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<InputMapper> input_;
    std::unique_ptr<SdlSoundPlayer> sounds_;
    std::shared_ptr<DisplayObject> content_;
    bool videoReady_ = false;
    bool opened_ = false;
    bool running_ = false;
    int exitCode_ = kExitOk;
    bool needsDraw_ = true;
    bool drewOnce_ = false;
    bool paintedReported_ = false;
    bool trimmed_ = false;
    double trimCheckedAt_ = 0;  // loop time
    std::uint64_t drawnRevision_ = 0;
    bool screenshotDue_ = false;
    Lifetime lifetime_;
};

}  // namespace platform

#pragma once
// The loading screen: the prepared clip `loadingMc` centred on the screen, its text `per` showing how much of the
// app is loaded ("42 %"). On the frame in which everything is loaded it makes the app object, puts it on its own
// display and takes the loading clip away.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Signal.h"
#include "platform/display/Container.h"
#include "platform/display/MovieClip.h"

namespace platform {
class Library;
}

namespace shell {

class Preloader : public platform::Container {
public:
    struct Progress {
        double bytesLoaded = 0;
        double bytesTotal = 0;
    };
    // Asked once a frame. A total of 0 counts as everything loaded.
    using ProgressSource = std::function<Progress()>;
    // Makes the app object; null (or an exception) stops the start.
    using AppFactory = std::function<std::shared_ptr<platform::DisplayObject>()>;
    // Told why the start stopped.
    using StartFailed = std::function<void(const std::string& reason)>;

    // Everything a desktop build needs is on the disk before the first frame.
    static ProgressSource everythingLoaded();

    Preloader(platform::Library& library, ProgressSource progress, AppFactory makeApp, StartFailed failed);
    ~Preloader() override;

    // The percentage loaded as a whole number from 0 to 100.
    static int percentOf(Progress progress);
    // The loading text: the percentage followed by " %".
    static std::string percentText(int percent);

    // The app object once it is made; null before.
    const std::shared_ptr<platform::DisplayObject>& app() const { return app_; }
    // The loading clip while it shows; null once the app object is made (or when the art is missing).
    const std::shared_ptr<platform::MovieClip>& loadingMc() const { return loadingMc_; }

private:
    void placed();
    void step();
    void startApp();

    ProgressSource progress_;
    AppFactory makeApp_;
    StartFailed failed_;
    std::shared_ptr<platform::MovieClip> loadingMc_;
    std::shared_ptr<platform::DisplayObject> app_;
    platform::Connection added_;
    platform::Connection frames_;
    bool done_ = false;
};

}  // namespace shell

#pragma once
// A holder for one animation file: a clip of many frames in the prepared-graphics format (assets/library/README.md),
// read from a packaged path. The read and the build happen on the loop, never inside `load`, and end in exactly one
// of `complete` or `error`. A loaded animation stands on frame 1 until `start`; it then plays at its own frame rate
// and, on its last frame, stops there and sends `ended` once.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Loop.h"
#include "platform/core/Signal.h"
#include "platform/display/Container.h"
#include "platform/display/MovieClip.h"

namespace platform {

class AnimationHolder : public Container {
public:
    // The folder that relative paths are read from: the assets folder.
    static std::filesystem::path assetsFolder();

    // Reads `file` (relative to the assets folder, or absolute) on the loop's next turn. A second load while one is
    // under way is refused with a trace.
    void load(Loop& loop, std::filesystem::path file);
    // Plays from frame 1; before the load has completed, the animation starts as soon as it has.
    void start();

    // The animation once loaded; null before and after a failed load.
    MovieClip* animation() const { return clip_.get(); }
    bool loaded() const { return clip_ != nullptr; }
    bool failed() const { return failed_; }
    // The animation's playing time, frames over frame rate; 0 before the load.
    Seconds length() const;

    Signal<> complete;
    Signal<const std::string&> error;
    Signal<> ended;

private:
    void read(const std::filesystem::path& file);
    void fail(const std::string& reason);

    std::shared_ptr<MovieClip> clip_;
    bool pending_ = false;
    bool failed_ = false;
    bool startWanted_ = false;
    bool ended_ = false;
    Lifetime lifetime_;
};

}  // namespace platform

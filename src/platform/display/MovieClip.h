#pragma once
// A container with a timeline: numbered frames from 1, labels, and children placed on some frames only (a prepared
// clip's language frames: frame 1 English, frame 2 Arabic). Going to a frame shows exactly the timeline children
// placed on it, with that frame's transforms; children added by code stay on every frame.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Loop.h"
#include "platform/display/Container.h"

namespace platform {

// Where a timeline child stands on one frame; unset fields keep the child's current value.
struct FramePose {
    std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
    std::optional<bool> visible;
};

class MovieClip : public Container {
public:
    MovieClip();
    ~MovieClip() override;

    int currentFrame() const { return currentFrame_; }
    int totalFrames() const { return totalFrames_; }
    // The label of the current frame, or of the nearest labelled frame before it; empty when none.
    std::string currentLabel() const;
    bool isPlaying() const { return playing_; }

    // Frames outside 1..totalFrames are clamped; an unknown label leaves the clip where it is.
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void play();
    void stop();
    void nextFrame();
    void prevFrame();

    // Runs `script` whenever the playhead enters `frame` (one script per frame; null removes it).
    void addFrameScript(int frame, std::function<void()> script);

    // Playback rate while playing, in frames per second. A playing clip loops after its last frame.
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps) { frameRate_ = fps; }

    // [SECTION] Building the timeline (used by the library and by code that makes clips)
    void setTotalFrames(int n);
    void addLabel(std::string label, int frame);
    std::optional<int> frameOfLabel(std::string_view label) const;
    // Places a timeline child on frames first..last (inclusive), in timeline order.
    void placeOnFrames(std::shared_ptr<DisplayObject> child, int first, int last);
    void setPose(const DisplayObject* child, int frame, FramePose pose);
    // Called by the library once a prepared clip's children and frames are in place, so that a clip class can
    // find its parts and bind them.
    virtual void onBuilt() {}

protected:
    void listenersChanged(std::string_view type) override;

private:
    struct Placement {
        std::shared_ptr<DisplayObject> child;
        int first = 1;
        int last = 1;
        std::map<int, FramePose> poses;
        // The pose of each frame first..last, null where none holds, made again whenever the poses or the frames
        // change: a playing clip poses its children on every frame. Empty without poses, and for a range too long
        // to list, where the poses are searched instead.
        std::vector<const FramePose*> byFrame;
    };
    static void listPoses(Placement& placement);
    static void setPoseOf(DisplayObject& child, const FramePose& pose);
    // The caller holds the clip alive: a listener or the frame's script may drop its last owner.
    void showFrame(int frame, bool runScript);
    void applyPose(const Placement& placement, int frame);
    void updatePlayback();
    void step();

    int currentFrame_ = 1;
    int totalFrames_ = 1;
    bool playing_ = false;
    double frameRate_ = 24;
    double playedTime_ = 0;
    std::map<std::string, int, std::less<>> labels_;
    std::map<int, std::function<void()>> scripts_;
    std::vector<Placement> timeline_;
    Connection playConnection_;
    Connections stageConnections_;
    Loop* playLoop_ = nullptr;  // the stage's loop, while playConnection_ is connected
    double lastTick_ = 0;       // loop time of the last step
};

// A clip that takes taps: pressed, it shrinks to 85 % and comes back on release.
class Button : public MovieClip {
public:
    Button();
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);

private:
    void press();
    void release();

    bool enabled_ = true;
    bool pressed_ = false;
    double restScaleX_ = 1;
    double restScaleY_ = 1;
    Connections presses_;
};

}  // namespace platform

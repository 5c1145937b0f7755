// MovieClip: the timeline (frames, labels, timeline children and their poses, frame scripts), playback on the
// stage's loop, and Button.
//
// [SECTION] Life
// [SECTION] Playhead
// [SECTION] Building the timeline
// [SECTION] Showing a frame
// [SECTION] Playback
// [SECTION] Button

#include "platform/display/MovieClip.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/core/Trace.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {
constexpr double kPressedScale = 0.85;
// Frames a placement's poses are listed for, at most; a longer range (which no art has) searches its poses.
constexpr int kMostListedFrames = 4096;
}  // namespace

// [SECTION] Life

MovieClip::MovieClip() {
    // Guarded by stageConnections_, which this clip owns.
    stageConnections_ += on(events::addedToStage, [this](Event&) { updatePlayback(); });
    stageConnections_ += on(events::removedFromStage, [this](Event&) {
        // The clip is still on the stage while this event goes out, so the loop is let go here, not by the test
        // in updatePlayback.
        playConnection_.disconnect();
        playLoop_ = nullptr;
    });
}

MovieClip::~MovieClip() {
    stopListenerNotices();
}

void MovieClip::listenersChanged(std::string_view type) {
    Container::listenersChanged(type);
}

// [SECTION] Playhead

std::string MovieClip::currentLabel() const {
    const std::string* best = nullptr;
    int bestFrame = 0;
    for (const auto& [label, frame] : labels_) {
        if (frame <= currentFrame_ && frame > bestFrame) {
            best = &label;
            bestFrame = frame;
        }
    }
    return best ? *best : std::string();
}

void MovieClip::gotoAndStop(int frame) {
    auto keep = weak_from_this().lock();
    playing_ = false;
    updatePlayback();
    showFrame(frame, true);
}

void MovieClip::gotoAndStop(std::string_view label) {
    if (auto frame = frameOfLabel(label)) return gotoAndStop(*frame);
    debugTrace("display", "gotoAndStop: no frame labelled \"" + std::string(label) + "\" in " + path());
}

void MovieClip::gotoAndPlay(int frame) {
    auto keep = weak_from_this().lock();
    playing_ = true;
    playedTime_ = 0;
    if (playLoop_) lastTick_ = playLoop_->now();
    updatePlayback();
    showFrame(frame, true);
}

void MovieClip::gotoAndPlay(std::string_view label) {
    if (auto frame = frameOfLabel(label)) return gotoAndPlay(*frame);
    debugTrace("display", "gotoAndPlay: no frame labelled \"" + std::string(label) + "\" in " + path());
}

void MovieClip::play() {
    if (playing_) return;
    playing_ = true;
    playedTime_ = 0;
    updatePlayback();
}

void MovieClip::stop() {
    playing_ = false;
    updatePlayback();
}

void MovieClip::nextFrame() {
    auto keep = weak_from_this().lock();
    stop();
    showFrame(std::min(currentFrame_ + 1, totalFrames_), true);
}

void MovieClip::prevFrame() {
    auto keep = weak_from_this().lock();
    stop();
    showFrame(std::max(currentFrame_ - 1, 1), true);
}

void MovieClip::addFrameScript(int frame, std::function<void()> script) {
    if (script) {
        scripts_[frame] = std::move(script);
    } else {
        scripts_.erase(frame);
    }
}

// [SECTION] Building the timeline

void MovieClip::setTotalFrames(int n) {
    auto keep = weak_from_this().lock();
    totalFrames_ = std::max(1, n);
    showFrame(std::min(currentFrame_, totalFrames_), false);
    updatePlayback();
}

void MovieClip::addLabel(std::string label, int frame) {
    labels_[std::move(label)] = std::max(1, frame);
}

std::optional<int> MovieClip::frameOfLabel(std::string_view label) const {
    auto it = labels_.find(label);
    if (it == labels_.end()) return std::nullopt;
    return std::clamp(it->second, 1, totalFrames_);
}

void MovieClip::placeOnFrames(std::shared_ptr<DisplayObject> child, int first, int last) {
    if (!child || child.get() == this) {
        debugTrace("display", "placeOnFrames: no child given");
        return;
    }
    auto keep = weak_from_this().lock();
    first = std::max(1, first);
    last = std::max(first, last);
    totalFrames_ = std::max(totalFrames_, last);
    auto it = std::find_if(timeline_.begin(), timeline_.end(), [&](const Placement& p) { return p.child == child; });
    if (it != timeline_.end()) {
        it->first = first;
        it->last = last;
        listPoses(*it);
    } else {
        timeline_.push_back(Placement{std::move(child), first, last, {}});
    }
    showFrame(currentFrame_, false);
}

void MovieClip::setPose(const DisplayObject* child, int frame, FramePose pose) {
    auto it =
        std::find_if(timeline_.begin(), timeline_.end(), [&](const Placement& p) { return p.child.get() == child; });
    if (it == timeline_.end()) {
        debugTrace("display", "setPose: the object is not on the timeline of " + path());
        return;
    }
    it->poses[frame] = pose;
    listPoses(*it);
    if (currentFrame_ >= it->first && currentFrame_ <= it->last) applyPose(*it, currentFrame_);
}

// [SECTION] Showing a frame

void MovieClip::listPoses(Placement& placement) {
    // The list points into the map's nodes, which stay where they are while the placement moves.
    static_assert(std::is_nothrow_move_constructible_v<Placement>);
    placement.byFrame.clear();
    if (placement.poses.empty() || placement.last - placement.first >= kMostListedFrames) return;
    placement.byFrame.assign(static_cast<std::size_t>(placement.last - placement.first + 1), nullptr);
    // A frame shows the pose keyed at it or at the nearest frame before it, unless that key lies before the range.
    auto key = placement.poses.begin();
    const FramePose* holding = nullptr;
    for (int frame = placement.first; frame <= placement.last; ++frame) {
        for (; key != placement.poses.end() && key->first <= frame; ++key) {
            if (key->first >= placement.first) holding = &key->second;
        }
        placement.byFrame[static_cast<std::size_t>(frame - placement.first)] = holding;
    }
}

void MovieClip::applyPose(const Placement& placement, int frame) {
    if (placement.poses.empty()) return;
    if (!placement.byFrame.empty()) {
        const auto at = static_cast<std::size_t>(frame - placement.first);
        if (frame < placement.first || at >= placement.byFrame.size()) return;
        if (const FramePose* pose = placement.byFrame[at]) setPoseOf(*placement.child, *pose);
        return;
    }
    auto it = placement.poses.upper_bound(frame);
    if (it == placement.poses.begin()) return;
    --it;
    if (it->first < placement.first) return;
    setPoseOf(*placement.child, it->second);
}

void MovieClip::setPoseOf(DisplayObject& child, const FramePose& pose) {
    if (pose.x) child.setX(*pose.x);
    if (pose.y) child.setY(*pose.y);
    if (pose.scaleX) child.setScaleX(*pose.scaleX);
    if (pose.scaleY) child.setScaleY(*pose.scaleY);
    if (pose.rotation) child.setRotation(*pose.rotation);
    if (pose.alpha) child.setAlpha(*pose.alpha);
    if (pose.visible) child.setVisible(*pose.visible);
}

void MovieClip::showFrame(int frame, bool runScript) {
    frame = std::clamp(frame, 1, totalFrames_);
    const bool entered = frame != currentFrame_;
    currentFrame_ = frame;
    if (entered) markChanged();

    // Listeners of added and removed run in between; indices are checked again at every step.
    for (std::size_t i = 0; i < timeline_.size(); ++i) {
        const Placement& p = timeline_[i];
        if ((frame < p.first || frame > p.last) && p.child->parent() == this) removeChild(p.child.get());
    }
    int slot = 0;
    for (std::size_t i = 0; i < timeline_.size(); ++i) {
        if (frame < timeline_[i].first || frame > timeline_[i].last) continue;
        // Most frames keep the children of the last one in place: they are only posed.
        if (timeline_[i].child->parent() == this && slot < numChildren() &&
            children()[static_cast<std::size_t>(slot)] == timeline_[i].child) {
            applyPose(timeline_[i], frame);
            ++slot;
            continue;
        }
        std::shared_ptr<DisplayObject> child = timeline_[i].child;
        if (child->parent() != this) {
            addChildAt(child, slot);
        } else if (getChildIndex(child.get()) != slot) {
            setChildIndex(child.get(), slot);
        }
        if (i < timeline_.size() && timeline_[i].child == child) applyPose(timeline_[i], frame);
        ++slot;
    }

    if (!runScript || !entered) return;
    auto it = scripts_.find(frame);
    if (it == scripts_.end()) return;
    // A copy: the script may replace itself, or end the clip.
    auto script = it->second;
    script();
}

// [SECTION] Playback

void MovieClip::updatePlayback() {
    Stage* s = stage();
    const bool want = playing_ && s && totalFrames_ > 1;
    if (!want) {
        playConnection_.disconnect();
        playLoop_ = nullptr;
        return;
    }
    if (playConnection_.connected() && playLoop_ == &s->loop()) return;
    playLoop_ = &s->loop();
    lastTick_ = playLoop_->now();
    // Guarded by playConnection_, which this clip owns.
    playConnection_ = playLoop_->onFrame([this] { step(); });
}

void MovieClip::step() {
    if (!playLoop_) return;
    const double now = playLoop_->now();
    const double elapsed = now - lastTick_;
    lastTick_ = now;
    if (!(frameRate_ > 0)) return;
    playedTime_ += elapsed;
    const double frameTime = 1.0 / frameRate_;
    // Most steps come between two of the clip's frames: those are told apart without the division, with a margin
    // that leaves every close call to the exact count below.
    if (playedTime_ + 1e-6 < frameTime * (1 - 1e-9)) return;
    // A tolerance for the rounding of the loop's microsecond clock, so that 24 frames fit in exactly one second.
    int due = static_cast<int>(std::floor((playedTime_ + 1e-6) / frameTime));
    if (due <= 0) return;
    // Held only now that a frame is due: the lock costs more than the rest of a step that shows nothing.
    auto keep = weak_from_this().lock();
    playedTime_ = std::max(0.0, playedTime_ - due * frameTime);
    // After a long stall a clip moves on by at most one loop of its frames rather than replaying them all.
    due = std::min(due, totalFrames_);
    for (int k = 0; k < due; ++k) {
        if (!playing_ || !playConnection_.connected()) break;
        showFrame(currentFrame_ >= totalFrames_ ? 1 : currentFrame_ + 1, true);
    }
}

// [SECTION] Button

Button::Button() {
    setButtonMode(true);
    // Guarded by presses_, which this button owns.
    presses_ += on(events::mouseDown, [this](Event&) { press(); });
    presses_ += on(events::mouseUp, [this](Event&) { release(); });
    presses_ += on(events::rollOut, [this](Event&) { release(); });
    presses_ += on(events::removedFromStage, [this](Event&) { release(); });
}

void Button::setEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    release();
    // Children must not take the press either, or it would bubble up to the button.
    setMouseEnabled(v);
    setMouseChildren(v);
}

void Button::press() {
    if (!enabled_ || pressed_) return;
    restScaleX_ = scaleX();
    restScaleY_ = scaleY();
    pressed_ = true;
    setScaleX(restScaleX_ * kPressedScale);
    setScaleY(restScaleY_ * kPressedScale);
}

void Button::release() {
    if (!pressed_) return;
    pressed_ = false;
    setScaleX(restScaleX_);
    setScaleY(restScaleY_);
}

}  // namespace platform

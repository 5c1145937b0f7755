/*
 * Builds a clip from one animation file and plays it on request. load only queues the work; on a
 * later loop turn read checks the file's size, parses it and takes the first class it defines,
 * then parks the clip on frame 1 and emits complete, while a failed check goes through fail to
 * error. A start that comes too early is kept in startWanted_ and carried out at the end of read.
 */
#include "platform/library/AnimationHolder.h"

#include <fstream>
#include <sstream>

#include "platform/core/Trace.h"
#include "platform/library/Library.h"

namespace platform {

namespace {
constexpr std::string_view kArea = "library";
// An animation file is small; anything larger is no animation of ours.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(4) << 20;
}  // namespace

std::filesystem::path AnimationHolder::assetsFolder() {
    return Library::defaultFolder().parent_path();
}

void AnimationHolder::load(Loop& loop, std::filesystem::path file) {
    // A failed load leaves both of these unset, so another file may be tried after it.
    if (pending_ || clip_) {
        debugTrace(kArea, "AnimationHolder: a second load of " + file.string() + " refused");
        return;
    }
    pending_ = true;
    if (file.is_relative()) file = assetsFolder() / file;
    loop.callLater(lifetime_.token(), 0, [this, file] { read(file); });
}

void AnimationHolder::read(const std::filesystem::path& file) {
    pending_ = false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) return fail("no readable animation file " + file.string());
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) return fail("cannot read " + file.string());

    // A library of its own: the file's definitions never mix with the app's art.
    Library library{std::filesystem::path{}};
    if (!library.addDefinitions(text.str(), file.filename().string())) return fail("no animation in " + file.string());
    const auto names = library.classNames();
    if (names.empty()) return fail("no clip in " + file.string());
    auto clip = library.make(names.front());
    if (!clip || clip->totalFrames() < 2) return fail("no timeline in " + file.string());

    clip_ = clip;
    clip_->gotoAndStop(1);
    const int last = clip_->totalFrames();
    // Guarded: the clip is this holder's child and dies with it.
    clip_->addFrameScript(last, [this] {
        clip_->stop();
        // A replay reaches this frame again, but ended has already been sent.
        if (ended_) return;
        ended_ = true;
        ended.emit();
    });
    addChild(clip_);
    // A listener that calls start here clears startWanted_, so the animation is not started twice.
    complete.emit();
    if (startWanted_) start();
}

void AnimationHolder::fail(const std::string& reason) {
    failed_ = true;
    debugTrace(kArea, "AnimationHolder: " + reason);
    error.emit(reason);
}

void AnimationHolder::start() {
    if (!clip_) {
        startWanted_ = true;
        return;
    }
    startWanted_ = false;
    clip_->gotoAndPlay(1);
}

Seconds AnimationHolder::length() const {
    // 48 frames at 24 a second last 2 seconds.
    if (!clip_ || !(clip_->frameRate() > 0)) return 0;
    return clip_->totalFrames() / clip_->frameRate();
}

}  // namespace platform

#pragma once
// Plays the interface sounds (assets/sounds/<name>.wav) through SDL2_mixer.
//
// The mixer library itself is loaded at the first sound, not at start-up (it brings a score of codec libraries
// with it); the audio device is opened then and closed again once nothing has played for a few seconds, so that a
// still app keeps no audio thread busy. Without the library or a device every call is a debug trace and silence.

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Loop.h"
#include "platform/core/Signal.h"
#include "platform/native/SoundPlayer.h"

namespace platform {

class SdlSoundPlayer : public SoundPlayer {
public:
    // `loop` times the closing of an idle device.
    explicit SdlSoundPlayer(Loop& loop, std::filesystem::path folder = defaultFolder());
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;
    ~SdlSoundPlayer() override;

    // $ORVANTA_ASSETS/sounds when that is set, else the assets folder of the source tree.
    static std::filesystem::path defaultFolder();

    void play(std::string_view name) override;
    // Whether the device is open now.
    bool deviceOpen() const { return open_; }
    // Whether a sound is playing now.
    bool playing() const;
    // Stops every sound at once.
    void stopAll();
    // Seconds of silence after which the device is closed.
    static constexpr Seconds kIdleClose = 3.0;

private:
    bool openDevice();
    void closeDevice();
    void scheduleClose();
    Mix_Chunk* chunk(const std::string& name);

    Loop& loop_;
    std::filesystem::path folder_;
    bool open_ = false;
    bool failed_ = false;  // the device could not be opened: stay silent for the run
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    CallId closeCall_ = 0;
    Lifetime lifetime_;
};

}  // namespace platform

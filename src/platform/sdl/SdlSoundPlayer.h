#pragma once
// Plays the interface sounds (assets/sounds/<name>.wav) through SDL's own audio device, mixed here: a few short
// sounds at once need no mixer library (SDL2_mixer would map a score of codec libraries for three WAV files).
//
// The audio device is opened at the first sound and closed again once nothing has played for a few seconds, so that
// a still app keeps no audio thread busy. Without a device every call is a debug trace and silence.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // Sounds that play at once; one more is traced and left out.
    static constexpr std::size_t kVoices = 8;

    // A sound's samples in the device's format, and one playing of it.
    using Samples = std::vector<std::uint8_t>;
    struct Voice {
        std::shared_ptr<const Samples> samples;
        std::size_t at = 0;  // bytes played
    };
    // Fills `stream` with the sum of what the voices play next (silence where none does), moves them on and drops
    // those that have ended.
    static void mixVoices(std::vector<Voice>& voices, Uint8* stream, int length, const SDL_AudioSpec& spec);

private:
    bool openDevice();
    void closeDevice();
    void scheduleClose();
    std::shared_ptr<const Samples> sound(const std::string& name);
    // Mixes what plays into `stream`: on SDL's audio thread, with the device locked.
    static void mix(void* self, Uint8* stream, int length);

    Loop& loop_;
    std::filesystem::path folder_;
    bool open_ = false;
    bool failed_ = false;  // the device could not be opened: stay silent for the run
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::map<std::string, std::shared_ptr<const Samples>, std::less<>> sounds_;
    std::vector<Voice> voices_;  // guarded by the device's lock while it is open
    CallId closeCall_ = 0;
    Lifetime lifetime_;
};

}  // namespace platform

/*
 * Plays named WAV files by mixing them in SDL's audio callback. A call to play opens the device on
 * demand, loads and converts the file once, and appends a voice that the audio thread advances and
 * removes when it runs out. The voice list is shared between the two threads and is touched under
 * the device lock while the device is open; the sound cache belongs to the calling side. A delayed
 * call on the loop closes the device and drops the cache once nothing is playing.
 */
#include "platform/sdl/SdlSoundPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/Trace.h"

namespace platform {

SdlSoundPlayer::SdlSoundPlayer(Loop& loop, std::filesystem::path folder) : loop_(loop), folder_(std::move(folder)) {}

SdlSoundPlayer::~SdlSoundPlayer() {
    // Cancelled first, since the pending call captures `this`.
    if (closeCall_) loop_.cancel(closeCall_);
    closeDevice();
}

// The environment variable wins over the folder built in at compile time; with neither, the path
// is relative to the working directory.
std::filesystem::path SdlSoundPlayer::defaultFolder() {
    if (const char* env = std::getenv("ORVANTA_ASSETS")) return std::filesystem::path(env) / "sounds";
#ifdef ORVANTA_ASSETS_DIR
    return std::filesystem::path(ORVANTA_ASSETS_DIR) / "sounds";
#else
    return "assets/sounds";
#endif
}

bool SdlSoundPlayer::openDevice() {
    if (open_) return true;
    // One failure is final for this player: later calls return at once, without another attempt or
    // trace.
    if (failed_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        debugTrace("sound", std::string("no audio, sounds stay silent: ") + SDL_GetError());
        failed_ = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlSoundPlayer::mix;
    want.userdata = this;
    // With no allowed changes, SDL converts for the hardware itself, so `spec_` keeps the
    // requested format that sounds are converted to.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
    if (!device_) {
        debugTrace("sound", std::string("no audio device, sounds stay silent: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        failed_ = true;
        return false;
    }
    // Reserved before the callback starts. As play never exceeds `kVoices`, adding a voice does
    // not reallocate while the audio thread is locked out.
    voices_.reserve(kVoices);
    SDL_PauseAudioDevice(device_, 0);
    open_ = true;
    return true;
}

void SdlSoundPlayer::closeDevice() {
    if (!open_) return;
    // Closing waits for the audio thread, so nothing mixes from here on.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    voices_.clear();
    // The cache goes too, so sounds are loaded again after the next opening, and a file that was
    // missing gets another try.
    sounds_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

// Needs an open device, because `spec_` is the conversion target. Returns null for a file that
// could not be loaded or converted.
std::shared_ptr<const SdlSoundPlayer::Samples> SdlSoundPlayer::sound(const std::string& name) {
    if (auto it = sounds_.find(name); it != sounds_.end()) return it->second;
    const auto file = folder_ / (name + ".wav");
    std::shared_ptr<const Samples> made;
    SDL_AudioSpec from{};
    Uint8* wav = nullptr;
    Uint32 bytes = 0;
    SDL_AudioCVT cvt{};
    if (!SDL_LoadWAV(file.string().c_str(), &from, &wav, &bytes)) {
        debugTrace("sound", "cannot load " + file.string() + ": " + SDL_GetError());
    } else if (SDL_BuildAudioCVT(&cvt, from.format, from.channels, from.freq, spec_.format, spec_.channels,
                                 spec_.freq) < 0) {
        debugTrace("sound", "cannot load " + file.string() + ": " + SDL_GetError());
    } else {
        // Converted in place, in a buffer large enough for the longest form the conversion passes through.
        Samples samples(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(samples.data(), wav, bytes);
        cvt.buf = samples.data();
        cvt.len = static_cast<int>(bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            debugTrace("sound", "cannot load " + file.string() + ": " + SDL_GetError());
        } else {
            // `len_cvt` is the length after conversion; the rest of the buffer was only working
            // room.
            samples.resize(cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : bytes);
            samples.shrink_to_fit();
            made = std::make_shared<const Samples>(std::move(samples));
        }
    }
    if (wav) SDL_FreeWAV(wav);
    sounds_.emplace(name, made);  // a missing file is remembered, and traced once
    return made;
}

// Runs on SDL's audio thread with the device lock held by SDL, which is why the voices need no
// locking here.
void SdlSoundPlayer::mix(void* self, Uint8* stream, int length) {
    auto& player = *static_cast<SdlSoundPlayer*>(self);
    // `sounds_` keeps every sound, so nothing is freed on this thread.
    mixVoices(player.voices_, stream, length, player.spec_);
}

void SdlSoundPlayer::mixVoices(std::vector<Voice>& voices, Uint8* stream, int length, const SDL_AudioSpec& spec) {
    // Silence comes first because mixing adds to what the stream already holds, and a voice that
    // ends early leaves the rest of it as is.
    std::memset(stream, spec.silence, static_cast<std::size_t>(std::max(0, length)));
    for (Voice& v : voices) {
        // `at` never passes the size, so the subtraction cannot wrap. With a 4096-byte stream, a
        // 5000-byte sound gives 4096 bytes, then 904, and is then erased.
        const std::size_t n = std::min(static_cast<std::size_t>(std::max(0, length)), v.samples->size() - v.at);
        SDL_MixAudioFormat(stream, v.samples->data() + v.at, spec.format, static_cast<Uint32>(n), SDL_MIX_MAXVOLUME);
        v.at += n;
    }
    std::erase_if(voices, [](const Voice& v) { return v.at >= v.samples->size(); });
}

void SdlSoundPlayer::play(std::string_view name) {
    // Names are plain words; anything that could walk out of the sounds folder is refused.
    if (name.empty() || name.find_first_of("/\\.") != std::string_view::npos) {
        debugTrace("sound", "unknown sound '" + std::string(name) + "'");
        return;
    }
    if (!openDevice()) return;
    auto samples = sound(std::string(name));
    if (!samples || samples->empty()) return;
    // Loading is finished by now, so the lock is held just for the check and the append, and the
    // callback is not kept waiting on a file.
    SDL_LockAudioDevice(device_);
    const bool room = voices_.size() < kVoices;
    if (room) voices_.push_back(Voice{std::move(samples), 0});
    SDL_UnlockAudioDevice(device_);
    if (!room) debugTrace("sound", "cannot play: " + std::to_string(kVoices) + " sounds are playing already");
    scheduleClose();
}

bool SdlSoundPlayer::playing() const {
    if (!open_) return false;
    SDL_LockAudioDevice(device_);
    const bool any = !voices_.empty();
    SDL_UnlockAudioDevice(device_);
    return any;
}

// The device stays open and the cache is kept; the pending idle call still does the closing.
void SdlSoundPlayer::stopAll() {
    if (!open_) return;
    SDL_LockAudioDevice(device_);
    voices_.clear();
    SDL_UnlockAudioDevice(device_);
}

// Each call replaces the pending one, so the wait starts over with every sound started.
void SdlSoundPlayer::scheduleClose() {
    if (closeCall_) loop_.cancel(closeCall_);
    closeCall_ = loop_.callLater(lifetime_.token(), kIdleClose, [this] {
        // Cleared first: this call has already fired, and rescheduling must not cancel it by its
        // old handle.
        closeCall_ = 0;
        // A sound longer than the wait is still being mixed, so the check is put off by another
        // full period.
        if (playing()) {
            scheduleClose();
            return;
        }
        closeDevice();
    });
}

}  // namespace platform

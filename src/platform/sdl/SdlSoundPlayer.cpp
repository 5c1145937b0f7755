#include "platform/sdl/SdlSoundPlayer.h"

#include <SDL_loadso.h>

#include <cstdlib>

#include "platform/core/Trace.h"

namespace platform {

namespace {

// SDL2_mixer, reached through the functions it exports once loaded.
struct Mixer {
    bool tried = false;
    void* library = nullptr;
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWav = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannel = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_HaltChannel) halt = nullptr;

    bool ready() const { return library != nullptr; }

    template <typename F>
    bool find(F& fn, const char* name) {
        fn = reinterpret_cast<F>(SDL_LoadFunction(library, name));
        return fn != nullptr;
    }

    bool load() {
        if (tried) return ready();
        tried = true;
        for (const char* name :
             {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so", "SDL2_mixer.dll", "libSDL2_mixer.dylib"}) {
            library = SDL_LoadObject(name);
            if (library) break;
        }
        if (!library) {
            debugTrace("sound", std::string("no mixer library, sounds stay silent: ") + SDL_GetError());
            return false;
        }
        const bool all = find(openAudio, "Mix_OpenAudio") && find(closeAudio, "Mix_CloseAudio") &&
                         find(allocateChannels, "Mix_AllocateChannels") && find(loadWav, "Mix_LoadWAV_RW") &&
                         find(freeChunk, "Mix_FreeChunk") && find(playChannel, "Mix_PlayChannelTimed") &&
                         find(playing, "Mix_Playing") && find(halt, "Mix_HaltChannel");
        if (!all) {
            debugTrace("sound", "the mixer library lacks a function, sounds stay silent");
            SDL_UnloadObject(library);
            library = nullptr;
        }
        return ready();
    }
};

// Loaded once for the process and kept: unloading a library whose threads may still be winding down is unsafe.
Mixer& mixer() {
    static Mixer m;
    return m;
}

}  // namespace

SdlSoundPlayer::SdlSoundPlayer(Loop& loop, std::filesystem::path folder) : loop_(loop), folder_(std::move(folder)) {}

SdlSoundPlayer::~SdlSoundPlayer() {
    if (closeCall_) loop_.cancel(closeCall_);
    closeDevice();
}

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
    if (failed_) return false;
    Mixer& mix = mixer();
    if (!mix.load()) {
        failed_ = true;
        return false;
    }
    if (mix.openAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        debugTrace("sound", std::string("no audio device, sounds stay silent: ") + SDL_GetError());
        failed_ = true;
        return false;
    }
    mix.allocateChannels(8);
    open_ = true;
    return true;
}

void SdlSoundPlayer::closeDevice() {
    if (!open_) return;
    for (auto& [name, c] : chunks_)
        if (c) mixer().freeChunk(c);
    chunks_.clear();
    mixer().closeAudio();
    open_ = false;
}

Mix_Chunk* SdlSoundPlayer::chunk(const std::string& name) {
    if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    const auto file = folder_ / (name + ".wav");
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    Mix_Chunk* c = rw ? mixer().loadWav(rw, 1) : nullptr;
    if (!c) debugTrace("sound", "cannot load " + file.string() + ": " + SDL_GetError());
    chunks_.emplace(name, c);  // a missing file is remembered, and traced once
    return c;
}

void SdlSoundPlayer::play(std::string_view name) {
    // Names are plain words; anything that could walk out of the sounds folder is refused.
    if (name.empty() || name.find_first_of("/\\.") != std::string_view::npos) {
        debugTrace("sound", "unknown sound '" + std::string(name) + "'");
        return;
    }
    if (!openDevice()) return;
    Mix_Chunk* c = chunk(std::string(name));
    if (!c) return;
    if (mixer().playChannel(-1, c, 0, -1) < 0) debugTrace("sound", std::string("cannot play: ") + SDL_GetError());
    scheduleClose();
}

bool SdlSoundPlayer::playing() const {
    return open_ && mixer().playing(-1) > 0;
}

void SdlSoundPlayer::stopAll() {
    if (open_) mixer().halt(-1);
}

void SdlSoundPlayer::scheduleClose() {
    if (closeCall_) loop_.cancel(closeCall_);
    closeCall_ = loop_.callLater(lifetime_.token(), kIdleClose, [this] {
        closeCall_ = 0;
        if (playing()) {
            scheduleClose();
            return;
        }
        closeDevice();
    });
}

}  // namespace platform

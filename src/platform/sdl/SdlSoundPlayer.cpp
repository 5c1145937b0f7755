#include "platform/sdl/SdlSoundPlayer.h"

#include <cstdlib>

#include "platform/core/Trace.h"

namespace platform {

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
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        debugTrace("sound", std::string("no audio device, sounds stay silent: ") + Mix_GetError());
        failed_ = true;
        return false;
    }
    Mix_AllocateChannels(8);
    open_ = true;
    return true;
}

void SdlSoundPlayer::closeDevice() {
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    chunks_.clear();
    if (open_) Mix_CloseAudio();
    open_ = false;
}

Mix_Chunk* SdlSoundPlayer::chunk(const std::string& name) {
    if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    const auto file = folder_ / (name + ".wav");
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    if (!c) debugTrace("sound", "cannot load " + file.string() + ": " + Mix_GetError());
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
    if (Mix_PlayChannel(-1, c, 0) < 0) debugTrace("sound", std::string("cannot play: ") + Mix_GetError());
    scheduleClose();
}

void SdlSoundPlayer::scheduleClose() {
    if (closeCall_) loop_.cancel(closeCall_);
    closeCall_ = loop_.callLater(lifetime_.token(), kIdleClose, [this] {
        closeCall_ = 0;
        if (open_ && Mix_Playing(-1) > 0) {
            scheduleClose();
            return;
        }
        closeDevice();
    });
}

}  // namespace platform

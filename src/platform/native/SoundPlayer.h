#pragma once
// Plays the app's short interface sounds by name ("click", "chime", "shake"). Playing never fails loudly: an
// unknown name or a device without sound is a debug trace and silence.

#include <string_view>

namespace platform {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays the named sound once from its start, over whatever is playing.
    virtual void play(std::string_view name) = 0;
};

}  // namespace platform

#pragma once
// A silent sound player that remembers what it was asked to play, for tests and for runs without sound.

#include <string>
#include <string_view>
#include <vector>

#include "platform/native/SoundPlayer.h"

namespace platform {

class RecordingSoundPlayer : public SoundPlayer {
public:
    void play(std::string_view name) override { played_.emplace_back(name); }

    // The names played, oldest first.
    const std::vector<std::string>& played() const { return played_; }
    void clear() { played_.clear(); }

private:
    std::vector<std::string> played_;
};

}  // namespace platform

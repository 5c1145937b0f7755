#pragma once
// The tween facility that card views move with. The hand view and the trick view are made by seat records and by
// the game's deal code, which have no loop at hand, so the owner of the loop installs its tween facility here for
// as long as it lives (the connection object does, for the whole run; a test does for its own run). Without one
// installed, cards go straight to where a move would end.

#include <vector>

#include "platform/tween/Tweener.h"

namespace velmora::visual {

class CardMotion {
public:
    // The facility installed last and still installed; null when none is.
    static platform::Tweener* tweener();

    // Installs a facility while it lives. Scopes may end in any order: the one installed last among those alive
    // is current.
    class Scope {
    public:
        explicit Scope(platform::Tweener& tweener);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        platform::Tweener* tweener_;
    };

private:
    static std::vector<platform::Tweener*>& installed();
};

}  // namespace velmora::visual

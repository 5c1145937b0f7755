#pragma once
// Anything that draws its own picture from its current state.

namespace velmora::visual {

class Skinnable {
public:
    virtual ~Skinnable() = default;
    // Redraws the object's picture from its current state.
    virtual void updateSkin() = 0;
};

}  // namespace velmora::visual

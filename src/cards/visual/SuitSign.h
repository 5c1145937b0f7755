#pragma once
// The four suit signs and the card colours, drawn as vector shapes so that they look alike at every size and need
// no font that has them.

#include "platform/display/Geometry.h"
#include "platform/display/Graphics.h"

namespace velmora::visual {

inline constexpr platform::Rgb kRedSuitColor = 0xD32F2F;
inline constexpr platform::Rgb kBlackSuitColor = 0x1B1B1B;

// Red for Hearts and Diamonds, near-black for Clubs and Spades (and any other code).
platform::Rgb suitColor(int suit);

// Draws the sign of a card suit (0 to 3) centred on (cx, cy), `height` units tall and about as wide, filled in
// `color`. Any other code draws nothing. The graphics' line style is left without a stroke.
void drawSuitSign(platform::Graphics& graphics, int suit, double cx, double cy, double height, platform::Rgb color);

}  // namespace velmora::visual

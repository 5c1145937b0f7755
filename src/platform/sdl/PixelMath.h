#pragma once
// Arithmetic on premultiplied 0xAARRGGBB pixels, shared by the rasterizer and the compositor.

#include <cstdint>

namespace platform::pixel {

// x * a / 255 for the two channels held in bits 0-7 and 16-23, rounded.
inline std::uint32_t scalePair(std::uint32_t pair, std::uint32_t a) {
    const std::uint32_t t = pair * a + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// A premultiplied pixel times a / 255 (a from 0 to 255).
inline std::uint32_t scale(std::uint32_t p, std::uint32_t a) {
    return scalePair(p & 0x00FF00FFu, a) | (scalePair((p >> 8) & 0x00FF00FFu, a) << 8);
}

// Premultiplied `s` over `d`.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    return s + scale(d, 255 - (s >> 24));
}

// A premultiplied pixel whose colour channels are kept within its alpha, as rounding can leave them one above.
inline std::uint32_t tidy(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    r = r > a ? a : r;
    g = g > a ? a : g;
    b = b > a ? a : b;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A straight colour and alpha (0 to 1) as a premultiplied pixel.
inline std::uint32_t premultiply(std::uint32_t rgb, double alpha) {
    const auto a = static_cast<std::uint32_t>(alpha <= 0 ? 0 : alpha >= 1 ? 255 : alpha * 255 + 0.5);
    return (a << 24) | scale(rgb & 0x00FFFFFFu, a);
}

}  // namespace platform::pixel

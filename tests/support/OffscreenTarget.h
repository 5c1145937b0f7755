#pragma once
// A plain surface with the backend's renderer and fonts, so that tests can draw a tree and read its pixels without a
// window. Only test programs that link the SDL backend include it.

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "platform/display/TextField.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/ScreenCapture.h"
#include "platform/sdl/TtfTextEngine.h"

namespace support {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0xFF;
};

// Whether text fields lay out with the real fonts while the target lives, or keep the installed engine.
enum class TextLayout { Keep, Fonts };

class OffscreenTarget {
public:
    OffscreenTarget(int width, int height, TextLayout layout = TextLayout::Keep) : installed_(layout) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (installed_ == TextLayout::Fonts) platform::TextEngine::install(&text_);
    }
    ~OffscreenTarget() {
        if (installed_ == TextLayout::Fonts) platform::TextEngine::install(nullptr);
        if (surface_) SDL_FreeSurface(surface_);
    }
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return surface_ != nullptr; }

    void draw(const platform::DisplayObject& root, platform::Rgb background = 0x000000) {
        renderer_.draw(root, surface_, background);
    }
    Rgba at(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
                static_cast<int>(v >> 24)};
    }
    // Pixels in a rectangle that differ from `background`.
    int countNot(platform::Rgb background, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba p = at(x, y);
                const platform::Rgb rgb = static_cast<platform::Rgb>((p.r << 16) | (p.g << 8) | p.b);
                if (rgb != background) ++n;
            }
        return n;
    }
    // Pixels in a box whose colour lies within `tolerance` (summed over the channels) of `c`.
    int count(int x0, int y0, int w, int h, Rgba c, int tolerance = 40) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (inside(x, y) && near(at(x, y), c, tolerance)) ++n;
        return n;
    }
    // The same for the pixels whose distance from (cx, cy) lies between r0 and r1.
    int countInRing(double cx, double cy, double r0, double r1, Rgba c, int tolerance = 60) const {
        int n = 0;
        for (int y = static_cast<int>(cy - r1); y <= static_cast<int>(cy + r1); ++y)
            for (int x = static_cast<int>(cx - r1); x <= static_cast<int>(cx + r1); ++x) {
                if (!inside(x, y)) continue;
                const double d = std::hypot(x - cx, y - cy);
                if (d >= r0 && d <= r1 && near(at(x, y), c, tolerance)) ++n;
            }
        return n;
    }
    // Writes the surface as `name` into ORVANTA_SHOTS_DIR, when that is set, to be looked at.
    void saveShot(const std::filesystem::path& name) const {
        const char* dir = std::getenv("ORVANTA_SHOTS_DIR");
        if (!dir) return;
        if (auto pixels = platform::captureSurface(surface_))
            platform::savePng(*pixels, std::filesystem::path(dir) / name);
    }

    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    platform::Renderer& renderer() { return renderer_; }
    platform::TtfTextEngine& text() { return text_; }
    platform::FontLibrary& fonts() { return fonts_; }
    SDL_Surface* surface() { return surface_; }

private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < surface_->w && y < surface_->h; }
    static bool near(Rgba p, Rgba c, int tolerance) {
        return std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) <= tolerance;
    }

    platform::FontLibrary fonts_;
    platform::TtfTextEngine text_{fonts_};
    platform::Renderer renderer_{&text_};
    SDL_Surface* surface_ = nullptr;
    TextLayout installed_;
};

}  // namespace support

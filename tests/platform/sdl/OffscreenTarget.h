#pragma once
// A plain surface with the backend's renderer and fonts, so that tests can draw a tree and read its pixels without a
// window.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/TtfTextEngine.h"

namespace sdltest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class OffscreenTarget {
public:
    OffscreenTarget(int width, int height) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    ~OffscreenTarget() {
        if (surface_) SDL_FreeSurface(surface_);
    }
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
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }

    platform::Renderer& renderer() { return renderer_; }
    platform::TtfTextEngine& text() { return text_; }
    platform::FontLibrary& fonts() { return fonts_; }
    SDL_Surface* surface() { return surface_; }

private:
    platform::FontLibrary fonts_;
    platform::TtfTextEngine text_{fonts_};
    platform::Renderer renderer_{&text_};
    SDL_Surface* surface_ = nullptr;
};

// Brings SDL's video part up once for the test program (offscreen under ctest).
class SdlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

}  // namespace sdltest

#pragma once
// A plain surface with the backend's renderer and fonts, so that tests can draw a tree and read its pixels without a
// window.

#include <SDL.h>
#include <gtest/gtest.h>

#include "support/OffscreenTarget.h"

namespace sdltest {

using Rgba = support::Rgba;
using OffscreenTarget = support::OffscreenTarget;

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

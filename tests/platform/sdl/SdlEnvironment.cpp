/*
 * Registers the SDL test environment during static initialization, before tests run; GoogleTest
 * owns it.
 */
#include "OffscreenTarget.h"

namespace {
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new sdltest::SdlEnvironment);
}

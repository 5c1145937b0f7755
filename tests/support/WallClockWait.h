#pragma once
// Waits on real sockets and threads: whatever answers runs at the machine's pace, so a wait is bounded by the wall
// clock. A count of turns would run out sooner on a loaded machine, with the answer still on its way.

#include <chrono>

namespace support {

inline constexpr std::chrono::seconds kRealWaitLimit{60};

// Calls `turn` until `done()` holds or the limit has passed on the wall clock. Answers `done()`.
template <typename Done, typename Turn>
bool turnUntilWall(Done&& done, Turn&& turn, std::chrono::steady_clock::duration limit = kRealWaitLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) turn();
    return done();
}

}  // namespace support

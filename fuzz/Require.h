#pragma once
// The promises a fuzz target checks: a broken one is a crash the fuzzer reports, whatever the build's NDEBUG.

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

inline void require(bool holds, const char* reader, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "%s: %s\n", reader, what);
    std::abort();
}

}  // namespace fuzzing

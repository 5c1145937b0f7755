/*
 * Each trace becomes one line, copied into every live capture and, if enabled, printed to standard
 * error. Captures register their own address on construction and remove it on destruction.
 */
#include "platform/core/Trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
std::vector<TraceCapture*>& captures() {
    // Built on first use, so a capture made during static initialization still finds a list.
    static std::vector<TraceCapture*> all;
    return all;
}
bool toStderr() {
    // Read once, at the first trace; later environment changes have no effect.
    static const bool on = std::getenv("ORVANTA_TRACE") != nullptr;
    return on;
}
}  // namespace

void debugTrace(std::string_view area, std::string_view message) {
    std::string line;
    line.reserve(area.size() + message.size() + 2);
    line.append(area).append(": ").append(message);
    if (toStderr()) std::fprintf(stderr, "[trace] %s\n", line.c_str());
    for (TraceCapture* c : captures()) c->lines_.push_back(line);
}

TraceCapture::TraceCapture() { captures().push_back(this); }

TraceCapture::~TraceCapture() { std::erase(captures(), this); }

bool TraceCapture::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
}

}  // namespace platform

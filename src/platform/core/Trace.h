#pragma once
// Debug traces: where bad input and dropped work are reported. They go to standard error when ORVANTA_TRACE is set
// in the environment, and to every `TraceCapture` alive (tests read them there). They never reach the player.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

void debugTrace(std::string_view area, std::string_view message);

// Collects the traces written while it lives.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // Whether any line contains `text`.
    bool contains(std::string_view text) const;

private:
    friend void debugTrace(std::string_view, std::string_view);
    std::vector<std::string> lines_;
};

}  // namespace platform

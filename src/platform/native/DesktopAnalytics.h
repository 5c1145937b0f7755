#pragma once
// Analytics on the desktop: every start and event is appended to a file as one JSON line, so that a developer can
// see what the app reports:
//   {"time":12.5,"kind":"screen_view","name":"poster1_AddShow","params":{}}
//
// Names come from outside (the game-settings document names the posters), so what one line may carry is capped:
// texts are clipped to kMaxTextBytes and an event keeps its first kMaxParameters parameters. The file itself is
// capped: once a line would take it past `maxFileBytes` it becomes "<file>.1", replacing the older one, and a new
// file begins; the two never hold more than twice the cap.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/native/Analytics.h"

namespace platform {

class DesktopAnalytics : public Analytics {
public:
    static constexpr std::size_t kMaxTextBytes = 128;
    static constexpr std::size_t kMaxParameters = 16;
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(1) << 20;

    // `clock` gives the time written on each line (the app passes wall-clock seconds; tests a fixed value).
    DesktopAnalytics(std::filesystem::path file, std::function<double()> clock,
                     std::uintmax_t maxFileBytes = kMaxFileBytes);

    bool supported() const override { return true; }
    void start(const std::string& trackingId) override;
    void log(const AnalyticsEvent& event) override;

    const std::filesystem::path& file() const { return file_; }
    // Where the file goes when it is full.
    std::filesystem::path olderFile() const;

private:
    void append(const std::string& line);

    std::filesystem::path file_;
    std::function<double()> clock_;
    std::uintmax_t maxFileBytes_;
};

}  // namespace platform

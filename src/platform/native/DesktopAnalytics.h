#pragma once
// Analytics on the desktop: every start and event is appended to a file as one JSON line, so that a developer can
// see what the app reports:
//   {"time":12.5,"kind":"screen_view","name":"poster1_AddShow","params":{}}

#include <filesystem>
#include <functional>
#include <string>

#include "platform/native/Analytics.h"

namespace platform {

class DesktopAnalytics : public Analytics {
public:
    // `clock` gives the time written on each line (the app passes wall-clock seconds; tests a fixed value).
    DesktopAnalytics(std::filesystem::path file, std::function<double()> clock);

    bool supported() const override { return true; }
    void start(const std::string& trackingId) override;
    void log(const AnalyticsEvent& event) override;

    const std::filesystem::path& file() const { return file_; }

private:
    void append(const std::string& line);

    std::filesystem::path file_;
    std::function<double()> clock_;
};

}  // namespace platform

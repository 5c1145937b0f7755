#pragma once
// Analytics for tests: remembers the starts and the events, in order.

#include <string>
#include <vector>

#include "platform/native/Analytics.h"

namespace platform {

class RecordingAnalytics : public Analytics {
public:
    bool supported() const override { return supported_; }
    void start(const std::string& trackingId) override { starts_.push_back(trackingId); }
    void log(const AnalyticsEvent& event) override { events_.push_back(event); }

    void setSupported(bool supported) { supported_ = supported; }
    const std::vector<std::string>& starts() const { return starts_; }
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    // The events' names in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events_) out.push_back(e.name);
        return out;
    }

private:
    bool supported_ = true;
    std::vector<std::string> starts_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace platform

#pragma once
// Analytics for tests: remembers the starts and the events, in order, and hands each on to another analytics when
// told to (the desktop's events file, say).

#include <string>
#include <vector>

#include "platform/native/Analytics.h"

namespace platform {

class RecordingAnalytics : public Analytics {
public:
    bool supported() const override { return supported_; }
    void start(const std::string& trackingId) override {
        starts_.push_back(trackingId);
        if (next_) next_->start(trackingId);
    }
    void log(const AnalyticsEvent& event) override {
        events_.push_back(event);
        if (next_) next_->log(event);
    }
    // Every later start and event also goes to `next` (null: no longer); it must outlive this object or be unset.
    void alsoTo(Analytics* next) { next_ = next; }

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
    Analytics* next_ = nullptr;
    std::vector<std::string> starts_;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace platform

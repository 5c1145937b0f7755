#pragma once
// Analytics: screen views and named events with text parameters, sent once the service has been started with its
// tracking identifier.

#include <string>
#include <utility>
#include <vector>

namespace platform {

struct AnalyticsEvent {
    enum class Kind { ScreenView, Event };
    Kind kind = Kind::Event;
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;

    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

class Analytics {
public:
    virtual ~Analytics() = default;

    // Whether the device has the service at all.
    virtual bool supported() const = 0;
    virtual void start(const std::string& trackingId) = 0;
    virtual void log(const AnalyticsEvent& event) = 0;

    void logScreenView(std::string name) { log({AnalyticsEvent::Kind::ScreenView, std::move(name), {}}); }
    void logEvent(std::string name, std::vector<std::pair<std::string, std::string>> parameters = {}) {
        log({AnalyticsEvent::Kind::Event, std::move(name), std::move(parameters)});
    }
};

}  // namespace platform

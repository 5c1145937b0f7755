#include "platform/native/DesktopAnalytics.h"

#include <fstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/Trace.h"

namespace platform {

DesktopAnalytics::DesktopAnalytics(std::filesystem::path file, std::function<double()> clock)
    : file_(std::move(file)), clock_(std::move(clock)) {}

void DesktopAnalytics::start(const std::string& trackingId) {
    nlohmann::ordered_json line;
    line["time"] = clock_();
    line["kind"] = "start";
    line["trackingId"] = trackingId;
    append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void DesktopAnalytics::log(const AnalyticsEvent& event) {
    nlohmann::ordered_json line;
    line["time"] = clock_();
    line["kind"] = event.kind == AnalyticsEvent::Kind::ScreenView ? "screen_view" : "event";
    line["name"] = event.name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.parameters) params[key] = value;
    line["params"] = std::move(params);
    // A name with broken UTF-8 still gets its line, with the broken bytes replaced.
    append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void DesktopAnalytics::append(const std::string& line) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    if (!out) {
        debugTrace("analytics", "cannot append to " + file_.string() + "; dropped: " + line);
        return;
    }
    out << line << '\n';
    out.flush();
    if (!out) debugTrace("analytics", "write failed on " + file_.string());
}

}  // namespace platform

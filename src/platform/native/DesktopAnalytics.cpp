/*
 * Turns each start and event into one JSON line and appends it to a log file. start and log build
 * the line from clipped texts and hand it to append, which makes the folder, moves a full file
 * aside and writes. The file is opened anew for every line, so no stream is held between calls.
 */
#include "platform/native/DesktopAnalytics.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/Trace.h"

namespace platform {

namespace {

// At most `max` bytes of `text`, never cutting a UTF-8 sequence in two.
std::string clipped(const std::string& text, std::size_t max = DesktopAnalytics::kMaxTextBytes) {
    if (text.size() <= max) return text;
    // The size test above makes text[max] a valid index. A three-byte character at 127 to 129 puts
    // a continuation byte at 128, so end steps back to 127 and the whole character is left out.
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

DesktopAnalytics::DesktopAnalytics(std::filesystem::path file, std::function<double()> clock,
                                   std::uintmax_t maxFileBytes)
    : file_(std::move(file)), clock_(std::move(clock)), maxFileBytes_(maxFileBytes) {}

std::filesystem::path DesktopAnalytics::olderFile() const {
    std::filesystem::path older = file_;
    older += ".1";
    return older;
}

void DesktopAnalytics::start(const std::string& trackingId) {
    nlohmann::ordered_json line;
    line["time"] = clock_();
    line["kind"] = "start";
    line["trackingId"] = clipped(trackingId);
    // The replace handler matters because dump by default throws on invalid UTF-8.
    append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void DesktopAnalytics::log(const AnalyticsEvent& event) {
    nlohmann::ordered_json line;
    line["time"] = clock_();
    line["kind"] = event.kind == AnalyticsEvent::Kind::ScreenView ? "screen_view" : "event";
    line["name"] = clipped(event.name);
    // Starting from an empty object makes an event without parameters write {} instead of null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    const std::size_t kept = std::min(event.parameters.size(), kMaxParameters);
    for (std::size_t i = 0; i < kept; ++i)
        params[clipped(event.parameters[i].first)] = clipped(event.parameters[i].second);
    line["params"] = std::move(params);
    // A name with broken UTF-8 still gets its line, with the broken bytes replaced.
    append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void DesktopAnalytics::append(const std::string& line) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    const std::uintmax_t size = std::filesystem::file_size(file_, ec);
    // A missing file sets ec and skips the move. The 1 counts the newline: with a cap of 100 and
    // 90 bytes present, a 9-byte line still fits and a 10-byte line moves the file. An empty file
    // is never moved, even for an oversized line.
    if (!ec && size > 0 && size + line.size() + 1 > maxFileBytes_) {
        std::filesystem::rename(file_, olderFile(), ec);
        if (ec) {
            debugTrace("analytics",
                       "cannot move the full " + file_.string() + " aside (" + ec.message() + "); dropped: " + line);
            return;
        }
    }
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

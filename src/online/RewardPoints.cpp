/*
 * Reads the player's stored points from the web service and turns them into the level on the own
 * seat panel. GetDataBase sends one request at a time, with its id in pending_; the reply goes to
 * GetData, which checks that the table is still up and lets pointsOf judge the text before
 * anything changes. A failed request is only traced.
 */
#include "online/RewardPoints.h"

#include <charconv>
#include <string>

#include "platform/core/Trace.h"
#include "platform/net/Xml.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace online {

namespace {

constexpr std::string_view kTrace = "online";

}  // namespace

std::optional<int> RewardPoints::pointsOf(std::string_view reply) {
    const platform::XmlParsed parsed = platform::parseXml(reply);
    if (!parsed) return std::nullopt;
    const pugi::xml_node points = parsed.document->root().child("points");
    if (!points) return std::nullopt;
    const std::string text = points.text().get();
    int value = 0;
    // The whole text must be one number: "250" passes, while "12.5" stops at the point and " 7"
    // fails on the blank. A number too large for an int comes back as an error, and "-3" parses
    // but is refused as negative.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

void RewardPoints::GetDataBase() {
    platform::HttpClient& http = app_.services().http();
    if (pending_) http.cancel(pending_);
    platform::HttpRequest request;
    request.url = app_.services().settings().webServer + std::string(kGetInfoPath);
    request.query = {{"id", app_.playerFbId}};
    const std::string& session = app_.gsv_class->sessionToken;
    // Without a session token the request goes out with no Authorization header.
    if (!session.empty()) request.headers.emplace_back("Authorization", "Bearer " + session);
    ++readsSent;
    pending_ = http.send(std::move(request), lifetime_.token(),
                         platform::HttpCallbacks{.onReply =
                                                     [this](const platform::HttpReply& reply) {
                                                         // Cleared before the reply is handled, so a later
                                                         // read does not try to cancel one that has ended.
                                                         pending_ = 0;
                                                         GetData(reply.text());
                                                     },
                                                 .onFailure =
                                                     [this](const platform::HttpFailure& failure) {
                                                         pending_ = 0;
                                                         platform::debugTrace(
                                                             kTrace, "the points read failed: " + failure.message);
                                                     },
                                                 .onProgress = {}});
}

void RewardPoints::GetData(std::string_view reply) {
    if (app_.current_layout != "table") {
        platform::debugTrace(kTrace, "the points read came back after the table was left; dropped");
        return;
    }
    const auto stored = pointsOf(reply);
    if (!stored) {
        platform::debugTrace(kTrace, "the points read has no whole \"points\"; nothing changes");
        return;
    }
    // Points and level change together: 250 points make level 3.
    app_.userPoints = *stored;
    app_.userLevel = levelOf(*stored);
    if (auto* table = app_.screenAs<table::Table>("table"))
        if (table::SeatPanel* own = table->seatPanelAt(0)) own->setLevel(std::to_string(app_.userLevel));
}

}  // namespace online

/*
 * Turns a JSON text into a settings value and back, and can then point the unnamed services at a
 * server running on this machine. Loading starts from the struct's default values and overwrites
 * them one key at a time through small readers that leave their target alone when a value doesn't
 * fit, so one bad entry costs only itself. The keys found in the file are collected on the way.
 * They are meant to be passed on to the local-server step, which must run after loading and skips
 * the services they name.
 */
#include "platform/AppSettings.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/core/BoundedJson.h"
#include "platform/core/Trace.h"
#include "platform/net/Url.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace platform {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Limits both the read from disk and the JSON parse: 1 << 20 is 1,048,576 bytes.
constexpr std::size_t kMaxSettingsBytes = std::size_t(1) << 20;

void trace(std::string_view message) {
    debugTrace("settings", message);
}

// Base of the text readers: `into` must already hold the default, since an absent key or a wrong
// kind returns without touching it. An empty text is accepted and replaces the default.
void readText(const json& doc, const char* key, std::string& into) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_string()) {
        trace(std::string("\"") + key + "\" is not a text; the default stays");
        return;
    }
    into = it->get<std::string>();
}

// The candidate starts as the current value, so an absent key, a wrong kind and an unchanged
// address all end at the equality test, and only a new text is parsed as an address.
void readAddress(const json& doc, const char* key, std::string& into) {
    std::string value = into;
    readText(doc, key, value);
    if (value == into) return;
    if (!parseWebUrl(value)) {
        trace(std::string("\"") + key + "\" is not an http(s) address; the default stays");
        return;
    }
    into = std::move(value);
}

void readPort(const json& doc, const char* key, int& into) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    // The range is tested on 64 bits before narrowing to int, so 4294977229 is refused instead of
    // wrapping to 9933. A number written as 9933.0 is a float to the JSON library and is refused
    // too.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 1 || it->get<std::int64_t>() > 65535) {
        trace(std::string("\"") + key + "\" is not a port number; the default stays");
        return;
    }
    into = it->get<int>();
}

void readList(const json& doc, const char* key, std::vector<std::string>& into) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_array()) {
        trace(std::string("\"") + key + "\" is not a list; the default stays");
        return;
    }
    // Collected aside so that the list is replaced whole or not at all: one non-text entry keeps
    // the default. An empty array is valid and leaves no hosts.
    std::vector<std::string> values;
    for (const json& v : *it) {
        if (!v.is_string()) {
            trace(std::string("\"") + key + "\" holds something other than texts; the default stays");
            return;
        }
        values.push_back(v.get<std::string>());
    }
    into = std::move(values);
}

// `doc` must be an object, because `key()` throws on an array's iterator; both callers check that
// first. Unknown keys are only traced, so a misspelt one shows up in the trace while the rest
// still loads.
void warnUnknown(const json& doc, std::initializer_list<std::string_view> known, std::string_view where) {
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        bool found = false;
        for (auto k : known) found = found || k == it.key();
        if (!found) trace("unknown key \"" + it.key() + "\"" + std::string(where) + " is ignored");
    }
}

}  // namespace

fs::path AppSettings::defaultPath() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ORVANTA_SETTINGS"); env && *env) return fs::path(env);
    return userDataFolder() / "settings.json";
}

AppSettings AppSettings::load(const fs::path& file, std::vector<std::string>* named) {
    std::error_code ec;
    // The error code overload doesn't throw; a path that cannot be examined reads as missing.
    if (!fs::exists(file, ec)) {
        trace("no settings file at " + file.string() + "; the defaults serve");
        return AppSettings{};
    }
    FileBytes read = readWholeFile(file, kMaxSettingsBytes);
    if (!read) {
        trace("settings unreadable (" + read.error + "); the defaults serve");
        return AppSettings{};
    }
    // The view borrows the bytes of `read`, which outlives the call; the result holds its own
    // copies.
    return fromJson(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()), named);
}

AppSettings AppSettings::fromJson(std::string_view text, std::vector<std::string>* named) {
    AppSettings s;
    JsonLimits limits;
    limits.maxBytes = kMaxSettingsBytes;
    limits.maxDepth = 4;
    limits.maxArrayLength = 1024;
    limits.maxKeys = 256;
    auto read = parseBoundedJson(text, limits);
    if (!read) {
        trace("the settings file is not readable JSON (" + read.error + "); the defaults serve");
        return s;
    }
    const json& doc = read.value;
    if (!doc.is_object()) {
        trace("the settings file is not a JSON object; the defaults serve");
        return s;
    }
    // Keys are added before their values are checked, so a key with a refused value still counts
    // as named. The list is appended to, not cleared, and stays untouched when the text is no JSON
    // object.
    if (named)
        for (auto it = doc.begin(); it != doc.end(); ++it) named->push_back(it.key());
    warnUnknown(
        doc,
        {"webServer", "mailServer", "pictureHosts", "socialPictureHost", "socialApplicationId", "pushApplicationId",
         "pushSenderId", "analyticsTrackingId", "gameServer", "platform", "deviceManufacturer", "documentsFolder"},
        "");
    readAddress(doc, "webServer", s.webServer);
    readAddress(doc, "mailServer", s.mailServer);
    readList(doc, "pictureHosts", s.pictureHosts);
    readText(doc, "socialPictureHost", s.socialPictureHost);
    readText(doc, "socialApplicationId", s.socialApplicationId);
    readText(doc, "pushApplicationId", s.pushApplicationId);
    readText(doc, "pushSenderId", s.pushSenderId);
    readText(doc, "analyticsTrackingId", s.analyticsTrackingId);
    readText(doc, "deviceManufacturer", s.deviceManufacturer);

    // Seeded with the default, so an absent key passes the test below without a trace. The match
    // is case-sensitive: "Android" keeps the default.
    std::string platform = s.platform;
    readText(doc, "platform", platform);
    if (platform == "android" || platform == "ios")
        s.platform = platform;
    else
        trace("\"platform\" is neither \"android\" nor \"ios\"; the default stays");

    std::string documents;
    readText(doc, "documentsFolder", documents);
    s.documentsFolder = documents;

    if (auto gs = doc.find("gameServer"); gs != doc.end()) {
        if (!gs->is_object()) {
            trace("\"gameServer\" is not an object; the defaults stay");
        } else {
            warnUnknown(*gs, {"address", "port", "zone", "configFile"}, " in \"gameServer\"");
            readText(*gs, "address", s.gameServer.address);
            readPort(*gs, "port", s.gameServer.port);
            readText(*gs, "zone", s.gameServer.zone);
            readText(*gs, "configFile", s.gameServer.configFile);
        }
    }
    return s;
}

std::string AppSettings::toJson() const {
    json doc = {
        {"webServer", webServer},
        {"mailServer", mailServer},
        {"pictureHosts", pictureHosts},
        {"socialPictureHost", socialPictureHost},
        {"socialApplicationId", socialApplicationId},
        {"pushApplicationId", pushApplicationId},
        {"pushSenderId", pushSenderId},
        {"analyticsTrackingId", analyticsTrackingId},
        {"gameServer",
         {{"address", gameServer.address},
          {"port", gameServer.port},
          {"zone", gameServer.zone},
          {"configFile", gameServer.configFile}}},
        {"platform", platform},
        {"deviceManufacturer", deviceManufacturer},
        {"documentsFolder", documentsFolder.string()},
    };
    // Strict dumping throws on invalid UTF-8, which a path or a setting may hold; the replace
    // handler writes a substitution character instead.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool AppSettings::takeLocalServices(const fs::path& readyFile, const std::vector<std::string>& named) {
    FileBytes read = readWholeFile(readyFile, std::size_t(1) << 16);
    if (!read) {
        trace("no local server at " + readyFile.string() + " (" + read.error + ")");
        return false;
    }
    // With exceptions off, a parse failure gives a discarded value that is no object, so `ports`
    // stays null, `bind` stays empty and the test below refuses the file.
    const json doc = json::parse(read.bytes.begin(), read.bytes.end(), nullptr, false);
    const json* ports = doc.is_object() && doc.contains("ports") ? &doc["ports"] : nullptr;
    // Returns 0 for a port that is absent, not an integer or out of range; 0 is free for this
    // because valid ports start at 1.
    const auto port = [&](const char* key) {
        const bool good = ports && ports->is_object() && ports->contains(key) && (*ports)[key].is_number_integer();
        const auto n = good ? (*ports)[key].get<std::int64_t>() : 0;
        return n >= 1 && n <= 65535 ? static_cast<int>(n) : 0;
    };
    const std::string bind = doc.is_object() && doc.contains("bind") && doc["bind"].is_string()
                                 ? doc["bind"].get<std::string>()
                                 : std::string();
    const int http = port("http");
    const int ws = port("ws");
    const std::string web = "http://" + bind + ":" + std::to_string(http);
    if (bind.empty() || !http || !ws || !parseWebUrl(web)) {
        trace(readyFile.string() + " does not name a local server's address and ports");
        return false;
    }
    // True for a key the user's file did not name, which may therefore be redirected.
    const auto mine = [&](std::string_view key) { return std::find(named.begin(), named.end(), key) == named.end(); };
    if (mine("webServer")) webServer = web;
    if (mine("mailServer")) mailServer = web;
    if (mine("pictureHosts")) pictureHosts = {bind};
    // Taken as a whole: a file that names only "zone" inside "gameServer" keeps its address and
    // port as well. The zone is never changed here.
    if (mine("gameServer")) {
        gameServer.address = bind;
        gameServer.port = ws;
        gameServer.configFile = (readyFile.parent_path() / "gsv-config.xml").string();
    }
    return true;
}

std::vector<std::string> AppSettings::allPictureHosts() const {
    std::vector<std::string> hosts = pictureHosts;
    if (!socialPictureHost.empty()) hosts.push_back(socialPictureHost);
    return hosts;
}

}  // namespace platform

/*
 * Turns JSON settings text into a ServerSettings value and answers questions derived from it.
 * Loading reads the whole file and hands its text to the parser, which starts from the struct's
 * defaults and overwrites only the keys present. A bad value for a known key ends parsing with a
 * failure, while an unknown key only adds a warning. Whether the bind address may be used is not
 * checked during parsing; the caller asks for that separately through bindProblem.
 */
#include "server/net/ServerSettings.h"

#include <boost/asio/ip/address.hpp>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace server::net {

using platform::gsv::Parsed;
using json = nlohmann::json;

namespace {

// Writes `rate` only after both numbers pass, so a failure leaves the earlier value in place. The
// `contains` tests must come before the indexing, because `[]` on a const JSON object requires the
// key to exist. For example 0.5 per second with a burst of 1 passes, but a burst of 0.5 does not.
bool readRate(const json& j, std::string_view name, core::Rate& rate, std::string& error) {
    if (!j.is_object() || !j.contains("perSecond") || !j.contains("burst") || !j["perSecond"].is_number() ||
        !j["burst"].is_number() || j["perSecond"].get<double>() <= 0 || j["burst"].get<double>() < 1) {
        error = "\"rates." + std::string(name) + "\": expected {\"perSecond\": >0, \"burst\": >=1}";
        return false;
    }
    rate = core::Rate{j["perSecond"].get<double>(), j["burst"].get<double>()};
    return true;
}

}  // namespace

Parsed<ServerSettings> ServerSettings::fromJson(std::string_view text, std::vector<std::string>& warnings) {
    // With exceptions turned off, a syntax error gives a discarded value, which is not an object
    // either, so the next check catches both cases.
    const json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) return Parsed<ServerSettings>::fail("the settings are not a JSON object");
    ServerSettings s;
    std::string error;
    const auto wrong = [&](std::string_view key, std::string_view what) {
        std::string reason(1, '"');
        reason.append(key).append("\": expected ").append(what);
        return Parsed<ServerSettings>::fail(std::move(reason));
    };
    // Warnings gathered before a failure stay in the caller's list.
    for (const auto& [key, value] : doc.items()) {
        if (key == "bind") {
            if (!value.is_string()) return wrong(key, "a text");
            s.bind = value.get<std::string>();
        } else if (key == "allowRemote") {
            if (!value.is_boolean()) return wrong(key, "a bool");
            s.allowRemote = value.get<bool>();
        } else if (key == "wsPort") {
            // The range is tested as `long long`, before narrowing: 4294977229 would otherwise
            // wrap to 9933 in a 32-bit int. A value written as 9933.0 is refused, and 0 is
            // accepted.
            if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 65535)
                return wrong(key, "a port number");
            s.wsPort = value.get<int>();
        } else if (key == "zone") {
            if (!value.is_string() || value.get<std::string>().empty()) return wrong(key, "a zone name");
            s.zone.zone = value.get<std::string>();
        } else if (key == "data") {
            if (!value.is_string()) return wrong(key, "a folder");
            s.data = value.get<std::string>();
        } else if (key == "pictureBase") {
            if (!value.is_string()) return wrong(key, "an address");
            s.zone.pictures.pictures = value.get<std::string>();
        } else if (key == "graphBase") {
            if (!value.is_string()) return wrong(key, "an address");
            s.zone.pictures.graph = value.get<std::string>();
        } else if (key == "maxClients") {
            // Checked while still signed, so that -1 cannot turn into a huge `std::size_t`.
            if (!value.is_number_integer() || value.get<long long>() < 1 || value.get<long long>() > 1'000'000)
                return wrong(key, "a count from 1 to 1000000");
            s.zone.maxClients = value.get<std::size_t>();
        } else if (key == "rates") {
            if (!value.is_object()) return wrong(key, "an object");
            core::ZoneRates& r = s.zone.rates;
            for (const auto& [name, rate] : value.items()) {
                core::Rate* target = name == "all"         ? &r.all
                                     : name == "chat"      ? &r.chat
                                     : name == "private"   ? &r.privates
                                     : name == "creations" ? &r.creations
                                     : name == "searches"  ? &r.searches
                                                           : nullptr;
                // An unknown rate is skipped without looking at its value, whereas a malformed
                // known one fails the whole parse.
                if (!target) {
                    warnings.push_back("unknown rate \"" + name + "\" skipped");
                    continue;
                }
                if (!readRate(rate, name, *target, error)) return Parsed<ServerSettings>::fail(error);
            }
        } else if (key == "tablePacing") {
            if (!value.is_boolean()) return wrong(key, "a bool");
            s.tablePacing = value.get<bool>();
        } else if (key == "web") {
            if (!value.is_object()) return wrong(key, "an object");
            s.web = value.dump();
        } else {
            warnings.push_back("unknown setting \"" + key + "\" skipped");
        }
    }
    return Parsed<ServerSettings>::ok(std::move(s));
}

Parsed<ServerSettings> ServerSettings::load(const std::filesystem::path& file, std::vector<std::string>& warnings) {
    std::ifstream in(file);
    if (!in) return Parsed<ServerSettings>::fail("cannot read " + file.string());
    std::stringstream text;
    // An empty file yields empty text, which the parser then refuses.
    text << in.rdbuf();
    auto parsed = fromJson(text.str(), warnings);
    if (!parsed) parsed.error = file.string() + ": " + parsed.error;
    return parsed;
}

bool ServerSettings::bindsLoopback() const {
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(bind, ec);
    return !ec && address.is_loopback();
}

std::string ServerSettings::bindProblem() const {
    boost::system::error_code ec;
    boost::asio::ip::make_address(bind, ec);
    // Tested first, so text that is no address is refused even with `allowRemote` set.
    if (ec) return "\"" + bind + "\" is not an IP address";
    if (!bindsLoopback() && !allowRemote)
        return "binding " + bind + " would open the server to other machines; set \"allowRemote\": true to allow it";
    return {};
}

// The first non-empty choice wins, and a variable set to empty counts as unset. The last fallback
// is relative to the working directory.
std::filesystem::path ServerSettings::dataFolder() const {
    if (!data.empty()) return data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "orvanta-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "orvanta-server";
    return std::filesystem::path("orvanta-server-data");
}

}  // namespace server::net

#pragma once
// The service addresses and identifiers of the app, read from one JSON file:
//
//   {
//     "webServer": "http://127.0.0.1:8080",          the maker's web server (scheme included)
//     "mailServer": "http://127.0.0.1:8080",         the server of the contact-form mail script (callers add its path)
//     "pictureHosts": ["127.0.0.1"],                 where other players' pictures may come from (HostAllowList)
//     "socialPictureHost": "http://127.0.0.1:8080",  the social network's picture address (scheme included)
//     "socialApplicationId": "orvanta-desktop",      the social network's identifier of the app
//     "pushApplicationId": "",                       the push service's identifier of the app
//     "pushSenderId": "",                            the cloud-messaging sender number
//     "analyticsTrackingId": "",                     the analytics service's tracking identifier
//     "gameServer": {"address": "127.0.0.1", "port": 9933, "zone": "myOrvantaDemo", "configFile": "gsv-config.xml"},
//     "platform": "android",                         "android" or "ios"
//     "deviceManufacturer": "Desktop",
//     "documentsFolder": ""                          empty: <data folder>/documents
//   }
//
// Every key is optional; the defaults point at a reference server on this machine. A file that cannot be read gives
// the defaults, and a key with a value of the wrong kind keeps its default, each with a debug trace. The file holds
// no secret, and neither does this code.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct GameServerSettings {
    std::string address = "127.0.0.1";
    int port = 9933;
    std::string zone = "myOrvantaDemo";
    std::string configFile = "gsv-config.xml";

    friend bool operator==(const GameServerSettings&, const GameServerSettings&) = default;
};

struct AppSettings {
    std::string webServer = "http://127.0.0.1:8080";
    std::string mailServer = "http://127.0.0.1:8080";
    std::vector<std::string> pictureHosts = {"127.0.0.1"};
    std::string socialPictureHost = "http://127.0.0.1:8080";
    std::string socialApplicationId = "orvanta-desktop";
    std::string pushApplicationId;
    std::string pushSenderId;
    std::string analyticsTrackingId;
    GameServerSettings gameServer;
    std::string platform = "android";
    std::string deviceManufacturer = "Desktop";
    std::filesystem::path documentsFolder;  // empty: Documents::defaultFolder()

    friend bool operator==(const AppSettings&, const AppSettings&) = default;

    // $ORVANTA_SETTINGS when set, else <user data folder>/settings.json.
    static std::filesystem::path defaultPath();
    // A missing file gives the defaults quietly (a trace only); a bad one gives them with a trace of the reason.
    // `named`, when given, receives the top-level keys the file holds.
    static AppSettings load(const std::filesystem::path& file, std::vector<std::string>* named = nullptr);
    static AppSettings loadDefault(std::vector<std::string>* named = nullptr) { return load(defaultPath(), named); }
    static AppSettings fromJson(std::string_view text, std::vector<std::string>* named = nullptr);
    std::string toJson() const;

    // Points every service the user's settings do not name (`named`: webServer, mailServer, pictureHosts,
    // gameServer) at the local server of a ready file ({"bind": "127.0.0.1", "ports": {"ws": N, "http": N}}),
    // the game server with the "gsv-config.xml" beside that file. Answers false, changing nothing, when the file is
    // not one.
    bool takeLocalServices(const std::filesystem::path& readyFile, const std::vector<std::string>& named);

    // The picture hosts with the social picture host: every host a peer's picture may come from.
    std::vector<std::string> allPictureHosts() const;
};

}  // namespace platform

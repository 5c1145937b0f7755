/*
 * Checks how the app's settings are put together from defaults, a JSON file and a local server's
 * ready file, and where the environment places the settings, data and cache folders. Most settings
 * tests compare a whole AppSettings with an expected one, so a field that changes by accident
 * fails them as well. Text that cannot be used must leave the defaults and a trace, not an
 * exception. For a local server, load runs first and reports which keys the user's file named, and
 * takeLocalServices then fills in the others.
 */
#include "platform/AppSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/TempFolder.h"
#include "support/EnvGuard.h"

namespace {

using platform::AppSettings;
using support::EnvGuard;

TEST(AppSettingsTest, AMissingFileGivesTheLocalDefaults) {
    testing_storage::TempFolder folder;
    // No file is made here, so load has to treat a missing file as an ordinary first start. The
    // checks below pin the default values themselves, which the comparison with AppSettings{}
    // cannot do.
    const AppSettings s = AppSettings::load(folder / "none.json");
    EXPECT_EQ(s, AppSettings{});
    EXPECT_EQ(s.webServer, "http://127.0.0.1:8080");
    EXPECT_EQ(s.gameServer.zone, "myOrvantaDemo");
    EXPECT_EQ(s.gameServer.configFile, "gsv-config.xml");
    EXPECT_EQ(s.platform, "android");
}

TEST(AppSettingsTest, AFileOverridesOnlyTheKeysItHolds) {
    testing_storage::TempFolder folder;
    testing_storage::writeText(folder / "settings.json", R"({
        "webServer": "https://web.example.org",
        "pictureHosts": ["pics.example.org", "https://cdn.example.org"],
        "gameServer": {"port": 9000},
        "platform": "ios"
    })");
    const AppSettings s = AppSettings::load(folder / "settings.json");
    // Starting from the defaults and changing four values makes the comparison cover the keys the
    // file leaves out, such as the zone and address beside the port inside gameServer.
    AppSettings expected;
    expected.webServer = "https://web.example.org";
    expected.pictureHosts = {"pics.example.org", "https://cdn.example.org"};
    expected.gameServer.port = 9000;
    expected.platform = "ios";
    EXPECT_EQ(s, expected);
}

TEST(AppSettingsTest, AMalformedFileGivesTheDefaultsWithATrace) {
    platform::TraceCapture traces;
    // The text breaks off after a complete webServer entry, and that entry must not be kept: a
    // file is taken whole or not at all. The "[1]" below is valid JSON but not an object.
    EXPECT_EQ(AppSettings::fromJson(R"({"webServer": "https://web.example.org",)"), AppSettings{});
    EXPECT_EQ(AppSettings::fromJson("[1]"), AppSettings{});
    EXPECT_TRUE(traces.contains("not a JSON object"));
}

TEST(AppSettingsTest, AnOverDeepFileGivesTheDefaultsWithoutWalkingIt) {
    platform::TraceCapture traces;
    // The brackets are balanced, so only the depth of 100,000 lists is wrong with this text. The
    // good webServer in front of them must be dropped as well.
    const std::string deep =
        R"({"webServer": "https://web.example.org", "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(AppSettings::fromJson(deep), AppSettings{});
    EXPECT_TRUE(traces.contains("nested deeper"));
    EXPECT_EQ(AppSettings::fromJson(R"({"webServer": "https://a.example.org", "webServer": "https://b.example.org"})"),
              AppSettings{})
        << "a duplicate key leaves no doubt which value holds";
}

TEST(AppSettingsTest, AValueOfTheWrongKindKeepsItsDefault) {
    // Each text has one wrong value: a wrong JSON type, an address of a kind not accepted, a port
    // above 65535 or a platform that is not known. One bad element, as in ["ok.example.org", 3],
    // drops the whole list, not just that element.
    const char* cases[] = {
        R"({"webServer": 5})",
        R"({"webServer": "file:///etc/passwd"})",
        R"({"mailServer": "not an address"})",
        R"({"pictureHosts": "one.example.org"})",
        R"({"pictureHosts": ["ok.example.org", 3]})",
        R"({"gameServer": {"port": 70000}})",
        R"({"gameServer": {"port": "9933"}})",
        R"({"gameServer": []})",
        R"({"platform": "windows"})",
        R"({"deviceManufacturer": false})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        platform::TraceCapture traces;
        EXPECT_EQ(AppSettings::fromJson(text), AppSettings{});
        // Any trace will do here; the wording is left free.
        EXPECT_FALSE(traces.lines().empty());
    }
}

// A field that toJson or fromJson skipped would come back with its default instead of the value
// set here, and the comparison would fail.
TEST(AppSettingsTest, WhatItWritesItReadsBack) {
    AppSettings s;
    s.mailServer = "https://mail.example.org";
    s.socialPictureHost = "graph.example.org";
    s.socialApplicationId = "orvanta-test-app";
    s.pushApplicationId = "3f2b8c1e-0a4d-4e7f-9b6a-2c5d8e1f4a7b";
    s.pushSenderId = "123456789012";
    s.analyticsTrackingId = "XX-12345678-1";
    s.gameServer = {"10.0.0.2", 9934, "otherZone", "other.xml"};
    s.deviceManufacturer = "Test iOS device";
    s.documentsFolder = "/tmp/docs";
    EXPECT_EQ(AppSettings::fromJson(s.toJson()), s);
}

TEST(AppSettingsTest, TheFileIsFoundThroughTheEnvironment) {
    {
        // The block ends this guard before another one takes the same variable below. While
        // ORVANTA_SETTINGS is set it names the file itself; without it the path is built from the
        // data folder.
        EnvGuard settings("ORVANTA_SETTINGS", "/somewhere/settings.json");
        EXPECT_EQ(AppSettings::defaultPath(), "/somewhere/settings.json");
    }
    EnvGuard settings("ORVANTA_SETTINGS", nullptr);
    EnvGuard xdg("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(AppSettings::defaultPath(), "/data/home/orvanta/settings.json");
}

// A local server's ready file serves every service the user's settings do not name.
TEST(AppSettingsTest, ALocalServerServesOnlyWhatTheSettingsDoNotName) {
    testing_storage::TempFolder folder;
    const auto ready = folder / "server.json";
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // load or takeLocalServices reads it.
    std::ofstream(ready) << R"({"bind":"127.0.0.1","pid":7,"ports":{"http":41001,"ws":41002}})";
    std::ofstream(folder / "settings.json") << R"({"mailServer": "https://mail.test", "platform": "ios"})";

    // load fills this list with what the user's file sets. Without it takeLocalServices could not
    // tell a mail server the user chose from a default it may replace.
    std::vector<std::string> named;
    AppSettings s = AppSettings::load(folder / "settings.json", &named);
    ASSERT_TRUE(s.takeLocalServices(ready, named));
    EXPECT_EQ(s.webServer, "http://127.0.0.1:41001");
    EXPECT_EQ(s.mailServer, "https://mail.test");
    EXPECT_EQ(s.pictureHosts, std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(s.gameServer.address, "127.0.0.1");
    EXPECT_EQ(s.gameServer.port, 41002);
    // The configuration file is looked for beside the ready file, so the bare default name becomes
    // a full path.
    EXPECT_EQ(s.gameServer.configFile, (folder / "gsv-config.xml").string());
    EXPECT_EQ(s.platform, "ios");
}

TEST(AppSettingsTest, AReadyFileThatIsNotOneChangesNothing) {
    testing_storage::TempFolder folder;
    // In turn: no text, a list, no http port, port 0, a port given as text, and a host with a
    // space and a slash. The last four hold a usable ws port, yet nothing may be taken from them.
    for (const char* text : {"", "[]", R"({"bind":"127.0.0.1","ports":{"ws":41002}})",
                             R"({"bind":"127.0.0.1","ports":{"http":0,"ws":41002}})",
                             R"({"bind":"127.0.0.1","ports":{"http":"80","ws":41002}})",
                             R"({"bind":"bad host/x","ports":{"http":80,"ws":41002}})"}) {
        std::ofstream(folder / "server.json", std::ios::trunc) << text;
        // A fresh object for each text, so a value taken from one could not hide in the next
        // comparison.
        AppSettings s;
        EXPECT_FALSE(s.takeLocalServices(folder / "server.json", {})) << text;
        EXPECT_EQ(s, AppSettings{}) << text;
    }
    AppSettings s;
    EXPECT_FALSE(s.takeLocalServices(folder / "missing.json", {}));
}

TEST(DataFolderTest, FollowsXdgAndIgnoresARelativeXdgFolder) {
    // HOME is fixed so that the fallback folders can be written out below, whoever runs the test.
    EnvGuard home("HOME", "/home/player");
    struct Case {
        const char* xdg;
        const char* data;
        const char* cache;
    };
    // One value goes into both XDG variables. An absolute folder is used for data and cache alike;
    // a relative or unset one falls back to two different folders under HOME.
    for (const Case& c : {Case{"/xdg", "/xdg/orvanta", "/xdg/orvanta"},
                          Case{"relative/path", "/home/player/.local/share/orvanta", "/home/player/.cache/orvanta"},
                          Case{nullptr, "/home/player/.local/share/orvanta", "/home/player/.cache/orvanta"}}) {
        EnvGuard data("XDG_DATA_HOME", c.xdg);
        EnvGuard cache("XDG_CACHE_HOME", c.xdg);
        EXPECT_EQ(platform::userDataFolder(), c.data) << (c.xdg ? c.xdg : "unset");
        EXPECT_EQ(platform::userCacheFolder(), c.cache) << (c.xdg ? c.xdg : "unset");
    }
}

}  // namespace

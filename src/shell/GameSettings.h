#pragma once
// The game-settings document "gameSetting.xml" of the maker's web server, as the game reads it, and the version
// gate that judges the app by it.
//
// The document names the version that may play online on each platform with its update link, the help and contact
// addresses, the menu's posters and sponsor logos and the table's advertising banner with their rotation periods.
// Reading is lenient wherever the game can go on: a missing attribute reads as "", a missing section as an empty
// list with period 0. Only a document that is not this one (its root is not `orvanta`) is refused.
//
// Index:
//   [SECTION] The document
//   [SECTION] The version gate
//   [SECTION] Alert texts

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Xml.h"

namespace shell {

// [SECTION] The document

struct Poster {
    std::string name;    // the poster's analytics name
    std::string imgSrc;  // picture address
    std::string link;    // opened when the poster is tapped
};

struct Sponsor {
    std::string name;
    std::string imgSrc;
    std::string url;  // read by nobody
};

struct BannerItem {
    std::string name;  // analytics name
    std::string imgSrc;
    std::string lnk;  // the banner items spell their link attribute so
};

struct GameSettings {
    static constexpr std::string_view kRootName = "orvanta";
    // A period is clamped to this many seconds, a day, so that counting with it cannot overflow.
    static constexpr int kLongestPeriod = 86400;
    // A poster period below one second (none, 0, unreadable) stands for this one: a document from outside must not
    // turn the posters, and their show events, over every second.
    static constexpr int kDefaultPosterPeriod = 5;

    std::string androidversion;
    std::string androidurl;
    std::string appleversion;
    std::string appleurl;
    std::string help;
    std::string contact;

    // Seconds between two posters (at least 1), and every child of "Posters" in document order, whatever its element
    // name.
    int posterPeriod = 0;
    std::vector<Poster> posters;
    // Every child of "sponsers" in document order.
    std::vector<Sponsor> sponsors;
    // Seconds per banner picture, and only the children of "playLeftAd" named `item`.
    int bannerPeriod = 0;
    std::vector<BannerItem> banners;

    // The document read; empty, with the reason in `error`, when its root is not `orvanta`.
    static std::optional<GameSettings> read(const platform::XmlDocument& document, std::string& error);
    // A "period" attribute: whole seconds, the fraction dropped; a missing, empty or unreadable text is 0 (the
    // unreadable one traced), a negative one 0, and a longer one than kLongestPeriod is kLongestPeriod.
    static int readPeriod(std::string_view text);
};

// [SECTION] The version gate

enum class DeviceFamily { Android, Ios };

struct VersionVerdict {
    DeviceFamily family = DeviceFamily::Android;
    std::string deviceOS;   // "ios" or "android"
    std::string updateUrl;  // the update link of the device's platform, as the document gives it
    bool accepted = false;  // the document's version for the platform is the app's own, text for text
};

// iOS when the manufacturer text contains "iOS", judged by "appleversion" against `appleVersion`; any other device
// by "androidversion" against `androidVersion`. Versions are compared as exact texts.
// "ios" when the manufacturer text contains "iOS", else "android".
std::string deviceOsOf(std::string_view manufacturer);

VersionVerdict judgeVersion(const GameSettings& settings, std::string_view manufacturer,
                            std::string_view androidVersion, std::string_view appleVersion);

// [SECTION] Alert texts

struct AlertTexts {
    std::string title;
    std::string text;
    std::string button;
};

// The connection-failure alert (111) and the update alert (888), in the language `lang` (2 Arabic, else English).
AlertTexts connectionFailAlert(int lang);
AlertTexts updateAlert(int lang);

}  // namespace shell

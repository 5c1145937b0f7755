/*
 * Turns the parsed settings document into plain values and compares its version texts with the
 * app's own. Reading checks the root name first, then fills the lists section by section, with
 * each period passing through `readPeriod`. The verdict and the alert texts are computed from
 * their arguments alone, so the caller does all the showing and storing.
 */
#include "shell/GameSettings.h"

// Index
// [SECTION] Reading the document
// [SECTION] The version gate
// [SECTION] Alert texts

#include <charconv>
#include <cmath>

#include "platform/core/Text.h"
#include "platform/core/Trace.h"

namespace shell {

namespace {

// pugixml answers a missing node or attribute with an empty value, so callers need no test for an
// absent section.
std::string attribute(const pugi::xml_node& node, const char* name) {
    return node.attribute(name).value();
}

// The element children of a section, in document order; text and comments are no children here.
template <typename Fn>
void forEachElement(const pugi::xml_node& section, Fn&& fn) {
    for (const pugi::xml_node& child : section.children())
        if (child.type() == pugi::node_element) fn(child);
}

}  // namespace

// [SECTION] Reading the document

int GameSettings::readPeriod(std::string_view text) {
    text = platform::trimmed(text);
    if (text.empty()) return 0;
    // `std::from_chars` accepts no leading plus sign, so "+5" is cut to "5" before parsing.
    if (text.front() == '+') text.remove_prefix(1);
    double seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be used up: "5s" stops at the "s" and gives 0. The finite test is needed
    // because `from_chars` also reads "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds)) {
        platform::debugTrace("settings", "the period \"" + std::string(text) + "\" is not a number; 0 serves");
        return 0;
    }
    if (seconds <= 0) return 0;
    // The limit is applied before the cast, since converting a double beyond the range of int is
    // undefined. So 90000 gives 86400, 4.9 gives 4 and 0.5 gives 0.
    if (seconds >= kLongestPeriod) return kLongestPeriod;
    return static_cast<int>(seconds);
}

std::optional<GameSettings> GameSettings::read(const platform::XmlDocument& document, std::string& error) {
    const pugi::xml_node root = document.root();
    if (std::string_view(root.name()) != kRootName) {
        error = "the root element is \"" + std::string(root.name()) + "\", not \"" + std::string(kRootName) + "\"";
        return std::nullopt;
    }
    GameSettings out;
    out.androidversion = attribute(root, "androidversion");
    out.androidurl = attribute(root, "androidurl");
    out.appleversion = attribute(root, "appleversion");
    out.appleurl = attribute(root, "appleurl");
    out.help = attribute(root, "help");
    out.contact = attribute(root, "contact");

    const pugi::xml_node posters = root.child("Posters");
    out.posterPeriod = readPeriod(posters.attribute("period").value());
    // A period of "0.5" has already become 0 here and is replaced by 5. The banner's period below
    // has no such default and may stay 0.
    if (out.posterPeriod < 1) out.posterPeriod = kDefaultPosterPeriod;
    forEachElement(posters, [&](const pugi::xml_node& item) {
        out.posters.push_back({attribute(item, "name"), attribute(item, "imgSrc"), attribute(item, "link")});
    });

    forEachElement(root.child("sponsers"), [&](const pugi::xml_node& item) {
        out.sponsors.push_back({attribute(item, "name"), attribute(item, "imgSrc"), attribute(item, "url")});
    });

    const pugi::xml_node banner = root.child("playLeftAd");
    out.bannerPeriod = readPeriod(banner.attribute("period").value());
    for (const pugi::xml_node& item : banner.children("item"))
        out.banners.push_back({attribute(item, "name"), attribute(item, "imgSrc"), attribute(item, "lnk")});
    return out;
}

// [SECTION] The version gate

std::string deviceOsOf(std::string_view manufacturer) {
    // The search is case-sensitive, and `judgeVersion` makes the same test; the two must change
    // together.
    return manufacturer.find("iOS") != std::string_view::npos ? "ios" : "android";
}

VersionVerdict judgeVersion(const GameSettings& settings, std::string_view manufacturer,
                            std::string_view androidVersion, std::string_view appleVersion) {
    VersionVerdict verdict;
    if (manufacturer.find("iOS") != std::string_view::npos) {
        verdict.family = DeviceFamily::Ios;
        verdict.deviceOS = "ios";
        verdict.updateUrl = settings.appleurl;
        // Exact comparison means that "1.0" does not match "1.0.0", and a newer app is refused
        // just like an older one.
        verdict.accepted = settings.appleversion == appleVersion;
    } else {
        verdict.family = DeviceFamily::Android;
        verdict.deviceOS = "android";
        verdict.updateUrl = settings.androidurl;
        verdict.accepted = settings.androidversion == androidVersion;
    }
    return verdict;
}

// [SECTION] Alert texts

AlertTexts connectionFailAlert(int lang) {
    if (lang == 2) return {"خطأ في الاتصال", "تأكد من اتصال الانترنت ثم اعد تشغيل اللعبة", "موافق"};
    return {"Connection Fail", "check your internet connection and restart the game", "OK"};
}

AlertTexts updateAlert(int lang) {
    if (lang == 2) return {"تحديث", "للعب اونلاين قم بتحميل اخر اصدار من اللعبة", "تحديث"};
    return {"Update", "a new update is avaliable for multiplayer", "Update"};
}

}  // namespace shell

// Feeds arbitrary bytes to the game-settings document reader: the XML reader, the document's fields and periods,
// the version gate, and the address checks that decide which posters, sponsors and links the app may load or open.
// Nothing may crash, periods stay in their range, and every address the strict reader takes is a well-formed http(s)
// address free of spaces, controls and bytes above 127; one that may be opened holds no space or control.
// Built with clang and libFuzzer (CMake option ORVANTA_FUZZ); scripts/fuzz runs it for a bounded time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/native/UrlOpener.h"
#include "platform/net/Url.h"
#include "platform/net/Xml.h"
#include "shell/GameSettings.h"

#include "Require.h"

namespace {

void require(bool holds, const char* what) {
    fuzzing::require(holds, "game settings", what);
}

// No space, control character or backslash, and, when `ascii`, no byte above 127 either.
bool plain(std::string_view text, bool ascii = true) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '\\' || (ascii && u > 0x7F)) return false;
    }
    return true;
}

void checkAddress(const std::string& address) {
    if (const auto url = platform::parseWebUrl(address)) {
        require(url->scheme == "http" || url->scheme == "https", "a web address of another scheme");
        require(!url->host.empty(), "a web address without a host");
        require(url->port >= 1 && url->port <= 65535, "a web address with a port out of range");
        require(!url->target.empty() && url->target.front() == '/', "a web address whose target is not a path");
        require(plain(url->host) && plain(url->target), "a web address with spaces, controls or high bytes");
        const std::string shown = platform::redactedUrl(address);
        require(shown.find('?') == std::string::npos, "a redacted address that keeps its query");
    }
    // The browser may be handed UTF-8, but never a space or a control character.
    if (platform::isOpenableUrl(address))
        require(plain(address, /*ascii=*/false), "an openable address with spaces or controls");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::XmlParsed parsed = platform::parseXml(text);
    if (!parsed) {
        require(!parsed.error.empty(), "a refusal without a reason");
        return 0;
    }
    std::string error;
    const auto settings = shell::GameSettings::read(*parsed.document, error);
    if (!settings) {
        require(!error.empty(), "a refusal without a reason");
        return 0;
    }
    require(settings->posterPeriod >= 1 && settings->posterPeriod <= shell::GameSettings::kLongestPeriod,
            "a poster period out of range");
    require(settings->bannerPeriod >= 0 && settings->bannerPeriod <= shell::GameSettings::kLongestPeriod,
            "a banner period out of range");
    for (const auto& poster : settings->posters) {
        checkAddress(poster.imgSrc);
        checkAddress(poster.link);
    }
    for (const auto& sponsor : settings->sponsors) checkAddress(sponsor.imgSrc);
    for (const auto& banner : settings->banners) {
        checkAddress(banner.imgSrc);
        checkAddress(banner.lnk);
    }
    checkAddress(settings->help);
    checkAddress(settings->androidurl);
    checkAddress(settings->appleurl);
    shell::judgeVersion(*settings, "Desktop", "4.5.0", "4.5.0");
    shell::judgeVersion(*settings, "iOS", "4.5.0", "4.5.0");
    return 0;
}

// The app's entry point: reads the command line and runs the host with what the app shows.

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DesktopServices.h"
#include "platform/native/PushPayload.h"
#include "platform/sdl/AppHost.h"
#include "platform/sdl/CommandLine.h"
#include "platform/sdl/ShowcaseScreen.h"
#include "platform/storage/Documents.h"
#include "shell/AppRoot.h"
#include "shell/Version.h"

namespace {

// The ready file of a local orvanta-server (scripts/run starts one): its services serve whatever the user's
// settings do not name.
constexpr std::string_view kServicesOption = "--services";
// The payload of the notification the app is opened from ("tableId=7"), as a phone would hand it over.
constexpr std::string_view kNotificationOption = "--notification";
constexpr std::string_view kExtraOptions[] = {kServicesOption, kNotificationOption};

std::string usage() {
    return platform::usageText() +
           "  --services FILE         the ready file of a local server, for every service the settings do not name\n"
           "  --notification DATA     open as from a notification with this payload (tableId=N)\n";
}

}  // namespace

int main(int argc, char** argv) {
    const platform::CommandLine line = platform::parseCommandLine(argc, argv, kExtraOptions);
    if (!line.ok()) {
        std::fprintf(stderr, "orvanta: %s\n%s", line.error.c_str(), usage().c_str());
        return 2;
    }
    // Answered before any file is read: --version is the measure of the process start alone.
    if (line.options.version) {
        std::printf("%s\n", shell::kAppVersion);
        return 0;
    }
    if (line.options.help) {
        std::printf("%s", usage().c_str());
        return 0;
    }
    std::optional<platform::PushPayload> launchNotification;
    for (const auto& [option, value] : line.options.extra)
        if (option == kNotificationOption) {
            launchNotification = platform::notificationFromArguments({std::string(option), value});
            if (!launchNotification) {
                std::fprintf(stderr, "orvanta: %s is not a notification payload (key=value&...)\n", value.c_str());
                return 2;
            }
        }
    std::vector<std::string> named;
    platform::AppSettings settings = platform::AppSettings::loadDefault(&named);
    for (const auto& [option, value] : line.options.extra)
        if (option == kServicesOption && !settings.takeLocalServices(value, named)) {
            std::fprintf(stderr, "orvanta: %s is not the ready file of a running server\n", value.c_str());
            return 2;
        }
    platform::AppHost host(line.options);
    if (line.options.showcase) return host.run(platform::makeShowcase);
    std::optional<int> runLanguage;
    if (!line.options.lang.empty()) runLanguage = line.options.lang == "ar" ? 2 : 1;
    return host.run([&settings, runLanguage,
                     &launchNotification](platform::AppHost& h) -> std::shared_ptr<platform::DisplayObject> {
        platform::DesktopServiceOptions options;
        options.settings = settings;
        options.sounds = &h.sounds();
        // The desktop's share sheet keeps what the player shares beside their other documents.
        options.shareFolder =
            (settings.documentsFolder.empty() ? platform::Documents::defaultFolder() : settings.documentsFolder) /
            "shared";
        auto services = platform::makeDesktopServices(h.loop(), h.stage(), std::move(options));
        h.setKeyboardSink(&services->keyboard());
        if (launchNotification) services->push().holdLaunchPayload(*launchNotification);
        return std::make_shared<shell::AppRoot>(
            std::move(services), [&h] { h.quit(); },
            [&h](const std::string& reason) {
                std::fprintf(stderr, "orvanta: %s\n", reason.c_str());
                h.quit(platform::AppHost::kExitStartFailed);
            },
            std::random_device{}(), shell::Preloader::everythingLoaded(), runLanguage);
    });
}

#pragma once
// The app's command-line options: window size, language, and the scripted checks (taps at given moments, the
// virtual clock, a screenshot that ends the run).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct ScriptedTap {
    std::string path;  // an instance path or its tail ("okBtn", "panel.okBtn")
    double at = 0;     // seconds from the start
};

struct AppOptions {
    int width = 1280;
    int height = 720;
    std::string lang;  // "en" or "ar" for this run only; empty: the language the player chose
    std::vector<ScriptedTap> taps;
    bool virtualTime = false;
    std::string screenshot;  // empty: none
    double screenshotAfter = 0;
    bool version = false;
    bool help = false;
    bool showcase = false;  // show the backend's sample screen instead of the app
    // Options that later parts of the app declared (see `parseCommandLine`), with their values, in order.
    std::vector<std::pair<std::string, std::string>> extra;
};

// Times on the command line are at most a day: the loop counts in microseconds, and a run is never that long.
inline constexpr double kLongestScriptedTime = 86400;

struct CommandLine {
    AppOptions options;
    std::string error;  // empty when the line was good
    bool ok() const { return error.empty(); }
};

// Reads the arguments after the program name. `extraValued` names further options ("--notification") that take
// one value each; any other unknown option is an error.
CommandLine parseCommandLine(std::span<const std::string_view> args,
                             std::span<const std::string_view> extraValued = {});
CommandLine parseCommandLine(int argc, char** argv, std::span<const std::string_view> extraValued = {});

// The usage text, one option a line.
std::string usageText();

}  // namespace platform

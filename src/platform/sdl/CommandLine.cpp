/*
 * Reads the arguments into `AppOptions` in one pass from left to right and stops at the first bad
 * one with an error text. Nothing is acted on here: even help and version only set flags for the
 * caller. Checks that involve more than one option, and the ordering of the taps, wait until the
 * whole line has been read.
 */
#include "platform/sdl/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {

namespace {

// The whole string must be a number, so "5s" is refused. `from_chars` also accepts "inf" and
// "nan"; the finite test is needed for the latter, since NaN would pass both range comparisons. 0
// and the upper limit itself are allowed.
std::optional<double> seconds(std::string_view s) {
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < 0 || v > kLongestScriptedTime)
        return std::nullopt;
    return v;
}

// Overflow and an empty string come back through `ec` and give nullopt. Negative numbers pass, so
// the caller has to check the range.
std::optional<int> whole(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

std::string usageText() {
    return "usage: orvanta [options]\n"
           "  --size WxH              window size (default 1280x720; 1080x1920 gives the portrait layout)\n"
           "  --lang en|ar            the language of this run (the stored choice stays)\n"
           "  --tap PATH@SECONDS      tap, at that moment, the first visible object whose path ends with PATH\n"
           "  --virtual-time          run on the virtual clock, as fast as it can\n"
           "  --screenshot FILE.png   end the run with a picture of the window...\n"
           "  --after SECONDS         ...taken at that moment (default 0)\n"
           "  --showcase              show the drawing backend's sample screen instead of the app\n"
           "  --version               print the version\n";
}

CommandLine parseCommandLine(std::span<const std::string_view> args, std::span<const std::string_view> extraValued) {
    CommandLine out;
    AppOptions& o = out.options;
    bool afterGiven = false;
    // Answers a copy of `out`, so a failed parse still carries the options read before the error;
    // check `ok()` before using them.
    auto fail = [&](std::string message) {
        out.error = std::move(message);
        return out;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Moves `i` on, so the loop does not see the value as an option. The next argument is
        // taken whatever it looks like: in "--lang --help" the value is "--help", which is then
        // refused as a language.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == "--version") {
            o.version = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--virtual-time") {
            o.virtualTime = true;
        } else if (arg == "--showcase") {
            o.showcase = true;
        } else if (arg == "--size") {
            const auto v = value();
            if (!v) return fail("--size needs WxH");
            // The first 'x' splits the value: "1080x1920" gives 1080 and 1920, while "10x20x30"
            // leaves "20x30" for the height, which `whole` refuses.
            const auto x = v->find('x');
            const auto w = x == std::string_view::npos ? std::nullopt : whole(v->substr(0, x));
            const auto h = x == std::string_view::npos ? std::nullopt : whole(v->substr(x + 1));
            // The null tests come first because the range tests dereference both numbers.
            if (!w || !h || *w < 64 || *h < 64 || *w > 16384 || *h > 16384)
                return fail("--size needs WxH with sides from 64 to 16384, not '" + std::string(*v) + "'");
            o.width = *w;
            o.height = *h;
        } else if (arg == "--lang") {
            const auto v = value();
            if (!v || (*v != "en" && *v != "ar")) return fail("--lang takes en or ar");
            o.lang = std::string(*v);
        } else if (arg == "--tap") {
            const auto v = value();
            if (!v) return fail("--tap needs PATH@SECONDS");
            const auto at = v->rfind('@');
            const auto when = at == std::string_view::npos ? std::nullopt : seconds(v->substr(at + 1));
            if (!when || at == 0)
                return fail("--tap needs PATH@SECONDS with at most a day of seconds, not '" + std::string(*v) + "'");
            o.taps.push_back({std::string(v->substr(0, at)), *when});
        } else if (arg == "--screenshot") {
            const auto v = value();
            // An empty name is refused because an empty `screenshot` in the options means that
            // none is wanted.
            if (!v || v->empty()) return fail("--screenshot needs a file name");
            o.screenshot = std::string(*v);
        } else if (arg == "--after") {
            const auto v = value();
            const auto when = v ? seconds(*v) : std::nullopt;
            if (!when) return fail("--after needs a number of seconds, at most a day");
            o.screenshotAfter = *when;
            // Kept apart from the time, because "--after 0" leaves the same value as the default.
            afterGiven = true;
        } else if (std::find(extraValued.begin(), extraValued.end(), arg) != extraValued.end()) {
            // Built-in names are matched first, so an extra option cannot replace one. Repeats are
            // all kept, whereas a repeated "--size" keeps the last.
            const auto v = value();
            if (!v) return fail(std::string(arg) + " needs a value");
            o.extra.emplace_back(std::string(arg), std::string(*v));
        } else {
            return fail("unknown option '" + std::string(arg) + "'");
        }
    }
    // Tested after the loop so that the two options may come in either order.
    if (afterGiven && o.screenshot.empty()) return fail("--after goes with --screenshot");
    // Taps run in time order; taps at one moment in the order given.
    std::stable_sort(o.taps.begin(), o.taps.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    return out;
}

CommandLine parseCommandLine(int argc, char** argv, std::span<const std::string_view> extraValued) {
    std::vector<std::string_view> args;
    // Starts at 1 to skip the program name. The views point into `argv`, but the parser copies
    // what it keeps into strings.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseCommandLine(std::span<const std::string_view>(args), extraValued);
}

}  // namespace platform

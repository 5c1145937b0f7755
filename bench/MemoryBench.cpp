// The app's memory as a player meets it: the Menu, then the offline table, drawn at 1920 x 1080 by the real host
// (window, renderer, fonts) under SDL's offscreen driver on the virtual clock. The game-settings document and its
// pictures are served in process from tests/data, so the Menu shows its posters and sponsors as it does online,
// and nothing reaches the network. The table is opened by a tap on the Menu's single-player button; its deal is
// seeded, so that two runs show the same cards.
//
// At each stop the program prints the process's resident memory (RSS, RssAnon, and the peak so far) and what each
// cache holds.
//   MemoryBench [--shots DIR] [--exit-at menu|table]
//     --shots DIR       also write menu.png and table.png there (the folder is made if need be); the capture of
//                       the Menu raises the peak that the table reports by its 8 MiB
//     --exit-at STOP    leave the process at once at that stop, with everything still held, so that what a heap
//                       profiler reports as not freed is what the Menu or the table holds

#include <SDL.h>
#include <malloc.h>

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/DesktopServices.h"
#include "platform/display/Bitmap.h"
#include "platform/display/PathLookup.h"
#include "platform/net/FakeHttpClient.h"
#include "platform/sdl/AppHost.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/Raster.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/ScreenCapture.h"
#include "platform/sdl/TtfTextEngine.h"
#include "shell/AppRoot.h"

namespace {

using namespace platform;

constexpr double kMenuAt = 5;    // seconds after the start: the Menu is painted, posters and all
constexpr double kTableTap = 5;  // the single-player button is tapped then
constexpr double kTableAt = 10;  // and the table has stood for five seconds
constexpr std::uint32_t kDealSeed = 7;
constexpr std::size_t kLargestPictures = 12;  // listed at each stop, largest first
constexpr std::size_t kLargestFiles = 16;
// Where the default settings find the maker's web server; its replies come from the fake client here.
const std::string kWeb = AppSettings{}.webServer;

double mib(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

// The kB figures of /proc/self/status, by name.
std::map<std::string, long> status() {
    std::map<std::string, long> kb;
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos || line.find(" kB") == std::string::npos) continue;
        kb[line.substr(0, colon)] = std::strtol(line.c_str() + colon + 1, nullptr, 10);
    }
    return kb;
}

// The resident kB of each mapped file (libraries, fonts, the program), from /proc/self/smaps.
std::vector<std::pair<long, std::string>> residentFiles() {
    std::map<std::string, long> kb;
    std::ifstream in("/proc/self/smaps");
    std::string file;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
            // "start-end perms offset dev inode [path]": the path starts after the fifth field.
            std::istringstream fields(line);
            std::string skip;
            for (int i = 0; i < 5; ++i) fields >> skip;
            file.clear();
            std::getline(fields >> std::ws, file);
            if (!file.empty() && file[0] != '/') file.clear();
        } else if (!file.empty() && line.rfind("Rss:", 0) == 0) {
            kb[file] += std::strtol(line.c_str() + 4, nullptr, 10);
        }
    }
    std::vector<std::pair<long, std::string>> out;
    for (const auto& [name, k] : kb) out.emplace_back(k, name);
    std::sort(out.begin(), out.end(), std::greater<>());
    return out;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The settings document and its pictures, as the maker's web server would serve them.
std::unique_ptr<FakeHttpClient> webServer(Loop& loop) {
    auto http = std::make_unique<FakeHttpClient>(loop);
    const std::string data = std::string(ORVANTA_ASSETS_DIR) + "/../tests/data/";
    const std::vector<std::uint8_t> xml = fileBytes(data + "gameSetting.xml");
    http->route(HttpMethod::Get, kWeb + "/orvanta/xml/gameSetting.xml", FakeHttpClient::Response::bytes(xml));
    for (const char* name : {"poster1", "poster2", "banner1", "sponsor1", "sponsor2", "sponsor3"}) {
        const std::string file = std::string(name) + ".png";
        http->route(HttpMethod::Get, kWeb + "/orvanta/pictures/" + file,
                    FakeHttpClient::Response::bytes(fileBytes(data + "pictures/" + file)));
    }
    return http;
}

struct TreeFigures {
    int objects = 0;
    std::size_t bitmapBytes = 0;  // the pixels of every distinct BitmapData the tree shows
};

void walk(const DisplayObject& o, TreeFigures& f, std::set<const BitmapData*>& seen) {
    ++f.objects;
    if (const auto* b = dynamic_cast<const Bitmap*>(&o)) {
        const BitmapData* data = b->bitmapData().get();
        if (data && seen.insert(data).second) f.bitmapBytes += data->pixels().capacity() * 4;
    }
    if (const auto* c = dynamic_cast<const Container*>(&o))
        for (const auto& child : c->children()) walk(*child, f, seen);
}

class Report {
public:
    Report(AppHost& host, Services*& services) : host_(host), services_(services) {}

    void print(const char* stop) {
        auto kb = status();
        const Renderer::Memory r = host_.renderer().memory();
        const FontLibrary& fonts = host_.text().fonts();
        TreeFigures tree;
        std::set<const BitmapData*> seen;
        walk(host_.stage(), tree, seen);
        SDL_Surface* surface = SDL_GetWindowSurface(host_.window());
        const std::size_t surfaceBytes = surface ? static_cast<std::size_t>(surface->pitch) * surface->h : 0;
        const struct mallinfo2 heap = mallinfo2();

        std::printf("== %s (%.0f s)\n", stop, host_.loop().now());
        std::printf("  %-34s %8.1f MiB\n", "RSS", kb["VmRSS"] / 1024.0);
        std::printf("  %-34s %8.1f MiB\n", "RssAnon", kb["RssAnon"] / 1024.0);
        std::printf("  %-34s %8.1f MiB\n", "RssFile", kb["RssFile"] / 1024.0);
        std::printf("  %-34s %8.1f MiB\n", "RssShmem", kb["RssShmem"] / 1024.0);
        std::printf("  %-34s %8.1f MiB\n", "peak RSS so far (VmHWM)", kb["VmHWM"] / 1024.0);
        std::printf("  %-34s %8.1f MiB\n", "heap in use (malloc)",
                    mib(static_cast<double>(heap.uordblks + heap.hblkhd)));
        std::printf("  %-34s %8.1f MiB\n", "heap kept free by malloc", mib(static_cast<double>(heap.fordblks)));
        std::printf("  %-34s %8.1f MiB\n", "window surface", mib(static_cast<double>(surfaceBytes)));
        std::printf("  %-34s %8.1f MiB  (%zu entries)\n", "renderer: shape pictures", mib(r.shapes), r.shapeEntries);
        std::printf("  %-34s %8.1f MiB  (%zu entries)\n", "renderer: text pictures", mib(r.texts), r.textEntries);
        std::printf("  %-34s %8.1f MiB  (%zu entries)\n", "renderer: bitmap pictures", mib(r.bitmaps), r.bitmapEntries);
        std::printf("  %-34s %8.1f MiB  (%zu entries)\n", "renderer: glows", mib(r.glows), r.glowEntries);
        std::printf("  %-34s %8.1f MiB\n", "renderer: frame lists and buffer", mib(r.frame));
        std::printf("  %-34s %8.1f MiB\n", "rasterizer coverage buffer", mib(coverageBufferBytes()));
        std::printf("  %-34s %8.1f MiB  (%d sizes open)\n", "font files (mapped)", mib(fonts.fileBytes()),
                    fonts.openFonts());
        std::printf("  %-34s %8zu\n", "measured texts", host_.text().measuredTexts());
        if (services_)
            std::printf("  %-34s %8.1f MiB\n", "library: decoded pictures",
                        mib(static_cast<double>(services_->library().pictureBytes())));
        std::printf("  %-34s %8.1f MiB  (%d objects)\n", "display tree: bitmap pixels", mib(tree.bitmapBytes),
                    tree.objects);
        const auto files = residentFiles();
        for (std::size_t i = 0; i < files.size() && i < kLargestFiles; ++i)
            std::printf("    file %7.1f MiB  %s\n", files[i].first / 1024.0, files[i].second.c_str());
        auto held = host_.renderer().pictures();
        std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
        for (std::size_t i = 0; i < held.size() && i < kLargestPictures; ++i)
            std::printf("    %-6s %5d x %-5d %7.0f kB  %s\n", held[i].kind, held[i].width, held[i].height,
                        held[i].bytes / 1024.0, held[i].owner ? held[i].owner->path().c_str() : "(gone)");
        std::fflush(stdout);
    }

private:
    AppHost& host_;
    Services*& services_;
};

void tap(Stage& stage, const std::string& path) {
    DisplayObject* target = findByPathSuffix(stage, path);
    if (!target) {
        std::fprintf(stderr, "MemoryBench: nothing named %s to tap\n", path.c_str());
        return;
    }
    const Rect b = target->getBounds(&stage);
    stage.mouseDown(b.x + b.width / 2, b.y + b.height / 2);
    stage.mouseUp(b.x + b.width / 2, b.y + b.height / 2);
}

void shot(AppHost& host, const std::string& dir, const char* name) {
    if (dir.empty()) return;
    const auto pixels = host.capture();
    if (!pixels || !savePng(*pixels, dir + "/" + name)) std::fprintf(stderr, "MemoryBench: cannot write %s\n", name);
}

}  // namespace

int main(int argc, char** argv) {
    std::string shots;
    std::string exitAt;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--shots" && i + 1 < argc) shots = argv[++i];
        if (arg == "--exit-at" && i + 1 < argc) exitAt = argv[++i];
    }
    std::error_code made;
    if (!shots.empty() && !std::filesystem::create_directories(shots, made) && made) {
        std::fprintf(stderr, "MemoryBench: cannot make %s: %s\n", shots.c_str(), made.message().c_str());
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    char folder[] = "/tmp/orvanta-memory-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string data = folder;

    AppOptions options;
    options.width = 1920;
    options.height = 1080;
    options.virtualTime = true;
    AppHost host(options);
    Services* services = nullptr;
    Report report(host, services);
    Lifetime lifetime;

    const int code = host.run([&](AppHost& h) -> std::shared_ptr<DisplayObject> {
        DesktopServiceOptions o;
        o.settings.documentsFolder = data + "/documents";
        o.storeFolder = data + "/stores";
        o.analyticsFile = data + "/analytics.jsonl";
        o.socialConfigFile = data + "/social.json";
        o.sounds = &h.sounds();
        o.http = webServer(h.loop());
        auto made = makeDesktopServices(h.loop(), h.stage(), std::move(o));
        services = made.get();
        h.setKeyboardSink(&made->keyboard());
        Loop& loop = h.loop();
        report.print("start");
        loop.callLater(lifetime.token(), kMenuAt, [&] {
            report.print("Menu");
            shot(h, shots, "menu.png");
            if (exitAt == "menu") std::_Exit(0);
        });
        loop.callLater(lifetime.token(), kTableTap + 0.001, [&] { tap(h.stage(), "singlePlayerBtn"); });
        loop.callLater(lifetime.token(), kTableAt, [&] {
            report.print("offline table");
            shot(h, shots, "table.png");
            if (exitAt == "table") std::_Exit(0);
            h.quit();
        });
        return std::make_shared<shell::AppRoot>(
            std::move(made), [&h] { h.quit(); },
            [&h](const std::string& reason) {
                std::fprintf(stderr, "MemoryBench: %s\n", reason.c_str());
                h.quit(AppHost::kExitStartFailed);
            },
            kDealSeed);
    });
    std::filesystem::remove_all(data);
    return code;
}

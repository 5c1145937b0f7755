// Draws the smiley picker's thumbnails from the animations and writes them as PNG files under the assets folder
// given: smileys/thumbs/<c>_<n>.png for every item, <c>.png for each category (its first item on a tile of the
// category's colour) and nudge.png, a drawn nudge icon. Run after tools/smileys/make-smileys.py:
//   build/release/tools/smileys/make-smiley-thumbnails assets

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/display/Container.h"
#include "platform/library/Library.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/ScreenCapture.h"

namespace {

constexpr int kSide = 120;
// The felt at the picker's place, so that the tile's rounded corners sit on what is around them.
constexpr platform::Rgb kFelt = 0x1F7A48;
// The frame an animation is shown at: past its entrance, at its liveliest pose (the falling coins a little later,
// when they are all in the air).
int shownFrame(int category, int item) {
    return category == 3 && item == 3 ? 56 : 40;
}

std::shared_ptr<platform::Shape> tile(platform::Rgb fill) {
    auto shape = std::make_shared<platform::Shape>();
    auto& g = shape->graphics();
    g.lineStyle(3, 0xE8B923);
    g.beginFill(fill);
    g.drawRoundRect(2, 2, kSide - 4, kSide - 4, 32);
    g.endFill();
    return shape;
}

std::shared_ptr<platform::MovieClip> animation(const std::filesystem::path& file, int frame) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    platform::Library library{std::filesystem::path{}};
    if (!library.addDefinitions(text.str(), file.string()) || library.classNames().empty()) return nullptr;
    auto clip = library.make(library.classNames().front());
    if (clip) clip->gotoAndStop(frame);
    return clip;
}

bool write(const platform::DisplayObject& root, const std::filesystem::path& file) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    platform::Renderer renderer(nullptr);
    renderer.draw(root, surface, kFelt);
    auto pixels = platform::captureSurface(surface);
    SDL_FreeSurface(surface);
    std::string why;
    if (!pixels || !platform::savePng(*pixels, file, &why)) {
        std::cerr << file << ": " << why << "\n";
        return false;
    }
    return true;
}

// The nudge: a hand's tap with shake marks either side.
std::shared_ptr<platform::Container> nudgeIcon() {
    auto root = std::make_shared<platform::Container>();
    root->addChild(tile(0x1B5E3A));
    auto icon = std::make_shared<platform::Shape>();
    auto& g = icon->graphics();
    g.lineStyle(3, 0x1B1B1B);
    g.beginFill(0xF4C542);
    g.drawRoundRect(42, 48, 36, 40, 14);
    g.drawRoundRect(52, 22, 16, 36, 10);
    g.endFill();
    g.lineStyle(5, 0xFFFFFF);
    for (double side : {-1.0, 1.0}) {
        for (double k : {0.0, 12.0}) {
            const double x = 60 + side * (30 + k);
            g.moveTo(x, 40);
            g.lineTo(x - side * 6, 58);
            g.lineTo(x, 76);
        }
    }
    root->addChild(icon);
    return root;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-smiley-thumbnails <assets folder>\n";
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    const std::filesystem::path out = assets / "smileys" / "thumbs";
    std::filesystem::create_directories(out);
    const platform::Rgb categoryTiles[] = {0x1B5E3A, 0x6B4423, 0x1A3A6B, 0x4A2A6B};
    bool ok = write(*nudgeIcon(), out / "nudge.png");
    for (int category = 1; category <= 3; ++category) {
        for (int item = 0;; ++item) {
            const auto file = assets / "smileys" / std::to_string(category) / (std::to_string(item) + ".json");
            if (!std::filesystem::exists(file)) break;
            auto clip = animation(file, shownFrame(category, item));
            if (!clip) {
                std::cerr << file << ": not an animation\n";
                ok = false;
                continue;
            }
            // The 110 x 90 art box, centred on the tile.
            clip->setPosition(5, 15);
            for (bool categoryTile : {false, true}) {
                if (categoryTile && item != 0) continue;
                auto root = std::make_shared<platform::Container>();
                root->addChild(tile(categoryTile ? categoryTiles[category] : 0x1B5E3A));
                root->addChild(clip);
                const std::string name =
                    categoryTile ? std::to_string(category) : std::to_string(category) + "_" + std::to_string(item);
                ok = write(*root, out / (name + ".png")) && ok;
                root->removeChild(clip.get());
            }
        }
    }
    std::cout << (ok ? "thumbnails written to " : "some thumbnails failed under ") << out << "\n";
    return ok ? 0 : 1;
}

#pragma once
// The app on the test services with the social network's picture host that the recording social network answers
// with, and helpers for the picture screens' tests: the documents folder's files, pictures as bytes, the view's
// children by path.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "accounts/Avatar.h"
#include "accounts/AvatarMenu.h"
#include "platform/display/Bitmap.h"
#include "platform/sdl/ScreenCapture.h"
#include "platform/storage/SdlImageDecoder.h"
#include "shell/ShellApp.h"

namespace accountstest {

inline platform::TestServiceOptions pictureOptions(int width, int height) {
    platform::TestServiceOptions options;
    options.width = width;
    options.height = height;
    options.settings.socialPictureHost = "graph.test";
    return options;
}

class PictureApp {
public:
    explicit PictureApp(int width = 1920, int height = 1080) : t(pictureOptions(width, height)) {
        t.start();
        t.harness.advance(0.001);
    }

    support::ServicesHarness& h() { return t.harness; }
    shell::orvanta_web9& app() { return *t.app; }
    platform::KeyValueStore& store() { return t.store(); }

    // Opens the chooser (or the editor) by name, as the Menu and the editor do.
    accounts::AvatarMenu* openChooser() {
        app().addScreen("avatarMenu");
        return chooser();
    }
    accounts::Avatar* openEditor() {
        app().addScreen("Avatar");
        return editor();
    }
    accounts::AvatarMenu* chooser() { return app().screenAs<accounts::AvatarMenu>("AvatarMenu"); }
    accounts::Avatar* editor() { return app().screenAs<accounts::Avatar>("Avatar"); }

    // [SECTION] The documents folder
    const platform::Documents& documents() { return t.harness.services().documents(); }
    std::vector<std::uint8_t> file(std::string_view relative) {
        platform::FileBytes read = documents().read(relative);
        return read ? read.bytes : std::vector<std::uint8_t>{};
    }
    void putFile(std::string_view relative, const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(documents().write(relative, bytes));
    }

    shelltest::ShellApp t;
};

inline std::shared_ptr<platform::BitmapData> decode(const std::vector<std::uint8_t>& bytes) {
    platform::SdlImageDecoder decoder;
    return bytes.empty() ? nullptr : decoder.decode(bytes);
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `pixels` as PNG bytes, through a file of the temporary folder.
inline std::vector<std::uint8_t> pngBytes(const platform::BitmapData& pixels) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("orvanta-picture-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(reinterpret_cast<std::uintptr_t>(&pixels)) + ".png");
    if (!platform::savePng(pixels, file)) return {};
    std::vector<std::uint8_t> bytes = readBytes(file);
    std::filesystem::remove(file);
    return bytes;
}

// Channels of a pixel near a colour (JPEG moves them a little).
inline bool near(std::uint32_t argb, std::uint32_t rgb, int tolerance = 24) {
    const auto channel = [](std::uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xFF); };
    return std::abs(channel(argb, 16) - channel(rgb, 16)) <= tolerance &&
           std::abs(channel(argb, 8) - channel(rgb, 8)) <= tolerance &&
           std::abs(channel(argb, 0) - channel(rgb, 0)) <= tolerance;
}

}  // namespace accountstest

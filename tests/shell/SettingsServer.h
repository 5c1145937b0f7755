#pragma once
// The maker's web server as the shell's tests see it: the game-settings document and the pictures of the reference
// document (tests/data), served by the canned HTTP client at the addresses of the default settings.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AppSettings.h"
#include "platform/net/FakeHttpClient.h"
#include "shell/WebServices.h"

namespace shelltest {

using Response = platform::FakeHttpClient::Response;

inline std::filesystem::path testData() {
    return std::filesystem::path(ORVANTA_ASSETS_DIR).parent_path() / "tests" / "data";
}

inline std::vector<std::uint8_t> fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string fileText(const std::filesystem::path& file) {
    const auto bytes = fileBytes(file);
    return {bytes.begin(), bytes.end()};
}

// The reference document, as shipped in tests/data.
inline std::string referenceDocument() {
    return fileText(testData() / "gameSetting.xml");
}

// The addresses of the default settings' web server.
inline std::string settingsAddress() {
    return platform::AppSettings{}.webServer + std::string(shell::WebServices::kGameSettingPath);
}
inline std::string pictureAddress(std::string_view file) {
    return platform::AppSettings{}.webServer + "/orvanta/pictures/" + std::string(file);
}

// The reference pictures and their sizes.
struct TestPicture {
    const char* file;
    int width;
    int height;
};
inline constexpr TestPicture kTestPictures[] = {
    {"poster1.png", 593, 405},  {"poster2.png", 600, 300}, {"sponsor1.png", 185, 139},
    {"sponsor2.png", 370, 100}, {"sponsor3.png", 100, 50}, {"banner1.png", 350, 500},
};

// Serves `document` as the game-settings document, `delay` seconds after each request.
inline void serveSettings(platform::FakeHttpClient& http, std::string_view document, double delay = 0) {
    http.route(platform::HttpMethod::Get, settingsAddress(), Response::text(document).after(delay));
}

// Serves every reference picture, `delay` seconds after each request.
inline void servePictures(platform::FakeHttpClient& http, double delay = 0) {
    for (const TestPicture& picture : kTestPictures)
        http.route(platform::HttpMethod::Get, pictureAddress(picture.file),
                   Response::bytes(fileBytes(testData() / "pictures" / picture.file)).after(delay));
}

}  // namespace shelltest

#pragma once
// The fonts that text fields name, found on disk and opened once per pixel size.
//
// "01_english" is Noto Sans and "01_arabic" Noto Sans Arabic, each with a bold face; a symbols face stands behind
// both for the card suits. Files are looked for in the app's assets/fonts/ first and then in the system's Noto
// folder, mapped into memory (only the pages a glyph or table needs are read), and opened at each pixel size on first
// use.

#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct TextFormat;

enum class FontFace { Latin, LatinBold, Arabic, ArabicBold, Symbols };
inline constexpr int kFontFaceCount = 5;

class FontLibrary {
public:
    // Looks in `searchDirs` in order; empty means the default folders.
    explicit FontLibrary(std::vector<std::filesystem::path> searchDirs = {});
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    static std::vector<std::filesystem::path> defaultSearchDirs();

    // The face at a pixel size (at least 1), or null when its file is missing or unreadable.
    TTF_Font* font(FontFace face, int pixelSize);
    // Whether the face has a glyph for the code point (false when the face is missing).
    bool provides(FontFace face, char32_t codePoint);
    // The faces to try for a format, the named family first.
    std::array<FontFace, 3> chain(const TextFormat& format);
    // Where a face was found; empty when it was not.
    std::filesystem::path fileOf(FontFace face);
    // Closes the faces opened at a size that have gone longest unused, down to `keep`. Fonts handed out before stay
    // valid only until the next trim: call it where no laid-out line is held (between frames).
    void trim(std::size_t keep);

    // The bytes of the font files mapped, and how many faces are open at a size (the glyph probes aside).
    std::size_t fileBytes() const;
    int openFonts() const;

private:
    struct FaceData {
        bool looked = false;
        std::filesystem::path file;
        std::shared_ptr<const std::uint8_t> bytes;  // the mapped file
        std::size_t size = 0;
        TTF_Font* probe = nullptr;  // for glyph checks
    };
    FaceData& data(FontFace face);
    TTF_Font* open(FaceData& d, int pixelSize);

    std::vector<std::filesystem::path> dirs_;
    std::array<FaceData, kFontFaceCount> faces_;
    struct Open {
        TTF_Font* font = nullptr;
        std::uint64_t used = 0;
    };
    std::map<std::pair<int, int>, Open> open_;
    std::uint64_t uses_ = 0;
    bool ttfReady_ = false;
};

}  // namespace platform

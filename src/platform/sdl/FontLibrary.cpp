/*
 * Finds a font file for each face, maps it into memory and opens it through SDL_ttf once per pixel
 * size. A request goes from font() to data(), which searches the disk on the first use of a face,
 * and then to open(), which builds the font over the mapped bytes. Results, failures included, are
 * kept in open_ under face and size. Each entry carries a stamp from the shared counter uses_,
 * which trim() compares to decide what to close. Glyph checks use a separate font per face that
 * trim() leaves alone.
 */
#include "platform/sdl/FontLibrary.h"

#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/core/Trace.h"
#include "platform/display/TextField.h"

namespace platform {

namespace {

// File names of each face, best first.
const std::array<std::vector<const char*>, kFontFaceCount> kFiles = {{
    {"NotoSans-Regular.ttf"},
    {"NotoSans-Bold.ttf", "NotoSans-Regular.ttf"},
    {"NotoSansArabic-Regular.ttf", "NotoNaskhArabic-Regular.ttf"},
    {"NotoSansArabic-Bold.ttf", "NotoNaskhArabic-Bold.ttf", "NotoSansArabic-Regular.ttf"},
    {"NotoSansSymbols2-Regular.ttf", "NotoSansSymbols-Regular.ttf"},
}};

constexpr int kProbeSize = 16;

// The file's bytes, mapped read-only; null when it cannot be.
std::shared_ptr<const std::uint8_t> mapFile(const std::filesystem::path& path, std::size_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // The size must not be zero, which mmap rejects. The mapping outlives the descriptor, so the
    // file can be closed at once.
    void* addr = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (addr == MAP_FAILED) return nullptr;
    return {static_cast<const std::uint8_t*>(addr),
            [size](const std::uint8_t* p) { ::munmap(const_cast<std::uint8_t*>(p), size); }};
}

}  // namespace

FontLibrary::FontLibrary(std::vector<std::filesystem::path> searchDirs)
    : dirs_(searchDirs.empty() ? defaultSearchDirs() : std::move(searchDirs)) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) debugTrace("fonts", std::string("TTF_Init failed: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    // Fonts go before TTF_Quit, and before the members are destroyed, because they still read from
    // the mapped bytes that faces_ owns.
    for (auto& [key, o] : open_)
        if (o.font) TTF_CloseFont(o.font);
    for (auto& f : faces_)
        if (f.probe) TTF_CloseFont(f.probe);
    if (ttfReady_) TTF_Quit();
}

std::vector<std::filesystem::path> FontLibrary::defaultSearchDirs() {
    std::vector<std::filesystem::path> dirs;
    if (const char* env = std::getenv("ORVANTA_FONTS_DIR"); env && *env) dirs.emplace_back(env);
    if (const char* env = std::getenv("ORVANTA_ASSETS"); env && *env)
        dirs.emplace_back(std::filesystem::path(env) / "fonts");
#ifdef ORVANTA_ASSETS_DIR
    dirs.emplace_back(std::filesystem::path(ORVANTA_ASSETS_DIR) / "fonts");
#endif
    dirs.emplace_back("/usr/share/fonts/truetype/noto");
    return dirs;
}

FontLibrary::FaceData& FontLibrary::data(FontFace face) {
    FaceData& d = faces_[static_cast<int>(face)];
    if (d.looked) return d;
    // Set before the search, so a miss is remembered too and the disk is not searched again for
    // this face.
    d.looked = true;
    // Names are the outer loop: a better name in the last folder wins over a fallback name in the
    // first.
    for (const char* name : kFiles[static_cast<int>(face)]) {
        for (const auto& dir : dirs_) {
            std::error_code ec;
            auto path = dir / name;
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            const auto size = std::filesystem::file_size(path, ec);
            // The limit of 64 MiB also keeps the size within the int that open() passes to SDL.
            if (ec || size == 0 || size > (64u << 20)) continue;
            auto bytes = mapFile(path, size);
            if (!bytes) continue;
            d.file = path;
            d.bytes = std::move(bytes);
            d.size = size;
            return d;
        }
    }
    debugTrace("fonts", "no file found for font face " + std::to_string(static_cast<int>(face)));
    return d;
}

TTF_Font* FontLibrary::open(FaceData& d, int pixelSize) {
    if (!ttfReady_ || !d.bytes) return nullptr;
    // SDL reads these bytes in place, so the mapping must outlive the font. The 1 passed below
    // hands the stream to SDL_ttf, which closes it with the font.
    SDL_RWops* rw = SDL_RWFromConstMem(d.bytes.get(), static_cast<int>(d.size));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!f) {
        debugTrace("fonts", "cannot open " + d.file.string() + ": " + TTF_GetError());
        return nullptr;
    }
    // Light hinting keeps the shapes of the design while the text stays sharp at small sizes.
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    return f;
}

TTF_Font* FontLibrary::font(FontFace face, int pixelSize) {
    // Clamped before the key is made, so sizes 0 and -3 share the entry of size 1.
    if (pixelSize < 1) pixelSize = 1;
    const auto key = std::make_pair(static_cast<int>(face), pixelSize);
    if (auto it = open_.find(key); it != open_.end()) {
        it->second.used = ++uses_;
        return it->second.font;
    }
    TTF_Font* f = open(data(face), pixelSize);
    // A face that cannot be opened is remembered as missing, so that it is not read again at every call.
    open_.emplace(key, Open{f, ++uses_});
    return f;
}

bool FontLibrary::provides(FontFace face, char32_t codePoint) {
    FaceData& d = data(face);
    if (!d.probe && d.bytes) d.probe = open(d, kProbeSize);
    return d.probe && TTF_GlyphIsProvided32(d.probe, static_cast<Uint32>(codePoint));
}

std::array<FontFace, 3> FontLibrary::chain(const TextFormat& format) {
    const bool arabic = format.font == "01_arabic";
    const FontFace latin = format.bold ? FontFace::LatinBold : FontFace::Latin;
    const FontFace arab = format.bold ? FontFace::ArabicBold : FontFace::Arabic;
    if (arabic) return {arab, latin, FontFace::Symbols};
    return {latin, arab, FontFace::Symbols};
}

std::filesystem::path FontLibrary::fileOf(FontFace face) {
    return data(face).file;
}

std::size_t FontLibrary::fileBytes() const {
    std::size_t bytes = 0;
    // Faces not looked up yet count as 0, and a file that serves two faces counts twice, as each
    // maps it for itself.
    for (const FaceData& f : faces_) bytes += f.size;
    return bytes;
}

void FontLibrary::trim(std::size_t keep) {
    std::vector<std::uint64_t> uses;
    for (const auto& [key, o] : open_)
        if (o.font) uses.push_back(o.used);
    if (uses.size() <= keep) return;
    // Each size open holds a face of its own with its glyph cache; text pictures are cached, so a size is needed
    // again only when a text of that size changes.
    std::nth_element(uses.begin(), uses.end() - static_cast<std::ptrdiff_t>(keep), uses.end());
    // With stamps 3, 5, 8, 9 and `keep` 2, the element two from the end is 8, so 3 and 5 are
    // closed. With `keep` 0 that position is end(), which cannot be read, so the largest value
    // stands in and every open font is older.
    const std::uint64_t oldestKept = keep == 0 ? ~std::uint64_t{0} : *(uses.end() - static_cast<std::ptrdiff_t>(keep));
    std::erase_if(open_, [&](auto& kv) {
        // Entries without a font stay, since they record that opening failed.
        if (!kv.second.font || kv.second.used >= oldestKept) return false;
        TTF_CloseFont(kv.second.font);
        return true;
    });
}

int FontLibrary::openFonts() const {
    int n = 0;
    for (const auto& [key, o] : open_) n += o.font ? 1 : 0;
    return n;
}

}  // namespace platform

#include "platform/sdl/TtfTextEngine.h"

#include <algorithm>
#include <cmath>

#include <fribidi.h>

#include "platform/core/Trace.h"
#include "platform/sdl/Raster.h"
#include "platform/sdl/Utf8.h"

namespace platform {

namespace {

constexpr std::size_t kMeasureCacheLimit = 8192;

int pixelSize(const TextFormat& f, double scale) {
    return std::max(1, static_cast<int>(std::lround(f.size * scale)));
}

// Spaces, punctuation and marks stay in the face of the letter before them, so that a name and its spaces shape
// as one piece.
bool isNeutral(char32_t c) {
    const FriBidiCharType t = fribidi_get_bidi_type(c);
    return t == FRIBIDI_TYPE_WS || t == FRIBIDI_TYPE_ON || t == FRIBIDI_TYPE_CS || t == FRIBIDI_TYPE_NSM ||
           t == FRIBIDI_TYPE_BN || t == FRIBIDI_TYPE_ES || t == FRIBIDI_TYPE_ET;
}

}  // namespace

TtfTextEngine::TtfTextEngine(FontLibrary& fonts) : fonts_(fonts) {}

TextSize TtfTextEngine::measure(const std::string& utf8, const TextFormat& format, bool rightToLeft) {
    std::string key = format.font;
    key += '|' + std::to_string(format.size) + (format.bold ? "|b|" : "|r|") + (rightToLeft ? "R|" : "A|") + utf8;
    if (auto it = measured_.find(key); it != measured_.end()) return it->second;
    const Line line =
        layout({TextRun{utf8, format}}, rightToLeft ? ParagraphDirection::RightToLeft : ParagraphDirection::Auto, 1.0);
    const TextSize size{static_cast<double>(line.width), static_cast<double>(line.height),
                        static_cast<double>(line.ascent)};
    if (measured_.size() >= kMeasureCacheLimit) measured_.clear();
    measured_.emplace(std::move(key), size);
    return size;
}

TtfTextEngine::Line TtfTextEngine::layout(const std::vector<TextRun>& runs, ParagraphDirection direction,
                                          double scale) {
    Line line;
    // The whole line in code points, with the run and the face of each.
    std::u32string text;
    std::vector<int> runOf;
    std::vector<FontFace> faceOf;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const auto chain = fonts_.chain(runs[r].format);
        for (char32_t c : utf8::decode(runs[r].text)) {
            FontFace face = chain[0];
            const bool sameRun = !runOf.empty() && runOf.back() == static_cast<int>(r);
            if (sameRun && isNeutral(c) && fonts_.provides(faceOf.back(), c)) {
                face = faceOf.back();
            } else {
                for (FontFace f : chain) {
                    if (fonts_.provides(f, c)) {
                        face = f;
                        break;
                    }
                }
            }
            text.push_back(c);
            runOf.push_back(static_cast<int>(r));
            faceOf.push_back(face);
        }
    }
    std::vector<int> groups(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) groups[i] = runOf[i] * kFontFaceCount + static_cast<int>(faceOf[i]);
    const BidiLine order = orderLine(text, groups, direction);
    line.rightToLeft = order.rightToLeft;

    // Metrics of the faces in use; an empty line keeps the height of its first run's face. The Arabic faces keep
    // room for stacked marks far above and below their letters, which would set a line of them low in any box: a
    // piece in an Arabic face takes the Latin face's height at its size (more if its glyphs need it) with its own
    // glyphs' ink in the middle, so that it is centred by its own ascent and descent.
    int descent = 0;
    auto useMetrics = [&](FontFace face, int size, std::u32string_view glyphs) {
        TTF_Font* f = fonts_.font(face, size);
        if (!f) return;
        int ascent = TTF_FontAscent(f), below = TTF_FontHeight(f) - ascent;
        const bool arabic = face == FontFace::Arabic || face == FontFace::ArabicBold;
        const FontFace latinFace = face == FontFace::ArabicBold ? FontFace::LatinBold : FontFace::Latin;
        if (TTF_Font* latin = arabic ? fonts_.font(latinFace, size) : nullptr) {
            ascent = TTF_FontAscent(latin);
            below = TTF_FontHeight(latin) - ascent;
            // The shaped glyphs' own reach above and below the baseline, from the piece as it is drawn.
            int inkTop = 0, inkBottom = 0;
            bool inked = false;
            const std::string utf8 = utf8::encode(glyphs);
            SDL_Surface* ink =
                utf8.empty() ? nullptr : TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{0, 0, 0, 255});
            if (ink && ink->format->format == SDL_PIXELFORMAT_ARGB8888) {
                SDL_LockSurface(ink);
                const int fontAscent = TTF_FontAscent(f);
                for (int y = 0; y < ink->h; ++y) {
                    const auto* row = reinterpret_cast<const std::uint32_t*>(
                        static_cast<const std::uint8_t*>(ink->pixels) + y * ink->pitch);
                    if (!std::any_of(row, row + ink->w, [](std::uint32_t p) { return (p >> 24) > 0x40; })) continue;
                    if (!inked) inkTop = fontAscent - y;
                    inkBottom = fontAscent - y - 1;
                    inked = true;
                }
                SDL_UnlockSurface(ink);
            }
            if (ink) SDL_FreeSurface(ink);
            if (inked) {
                const int height = std::max(ascent + below, inkTop - inkBottom);
                ascent = inkTop + (height - (inkTop - inkBottom)) / 2;
                below = height - ascent;
            }
        }
        line.ascent = std::max(line.ascent, ascent);
        descent = std::max(descent, below);
        line.height = std::max(line.height, line.ascent + descent);
    };

    int x = 0;
    for (const BidiSegment& seg : order.segments) {
        const TextRun& run = runs[runOf[seg.start]];
        Piece piece;
        piece.font = fonts_.font(faceOf[seg.start], pixelSize(run.format, scale));
        piece.rightToLeft = seg.rightToLeft();
        piece.color = run.format.color;
        // The direction controls have done their work in the order; a font would draw them as missing glyphs.
        std::u32string part(text.data() + seg.start, seg.length);
        std::erase_if(part, isBidiControl);
        if (part.empty()) continue;
        piece.utf8 = utf8::encode(part);
        if (std::any_of(part.begin(), part.end(), isArabicLetter))
            piece.script = "Arab";
        else if (faceOf[seg.start] == FontFace::Symbols)
            piece.script = "Zyyy";
        if (!piece.font) continue;
        // Shaped as drawn: its direction and script are set before its ink is measured.
        prepare(piece);
        useMetrics(faceOf[seg.start], pixelSize(run.format, scale), part);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(piece.font, piece.utf8.c_str(), &w, &h) != 0) {
            debugTrace("text", std::string("cannot measure text: ") + TTF_GetError());
            continue;
        }
        piece.x = x;
        piece.width = w;
        piece.ascent = TTF_FontAscent(piece.font);
        x += w;
        line.pieces.push_back(std::move(piece));
    }
    line.width = x;
    if (line.pieces.empty() && !runs.empty()) {
        const TextFormat& first = runs[0].format;
        useMetrics(fonts_.chain(first)[0], pixelSize(first, scale), {});
    }
    if (line.height == 0) {
        // No font at all: keep the estimate's proportions so that layout still works.
        line.height = static_cast<int>(std::lround((runs.empty() ? 24 : runs[0].format.size) * scale * 1.2));
        line.ascent = line.height * 4 / 5;
    }
    return line;
}

void TtfTextEngine::prepare(const Piece& piece) {
    TTF_SetFontDirection(piece.font, piece.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(piece.font, piece.script);
}

void TtfTextEngine::draw(const Line& line, Canvas& canvas, int x, int baseline, float alpha) {
    for (const Piece& piece : line.pieces) {
        if (piece.utf8.empty() || !piece.font) continue;
        prepare(piece);
        const SDL_Color color{static_cast<Uint8>((piece.color >> 16) & 0xFF),
                              static_cast<Uint8>((piece.color >> 8) & 0xFF), static_cast<Uint8>(piece.color & 0xFF),
                              255};
        SDL_Surface* s = TTF_RenderUTF8_Blended(piece.font, piece.utf8.c_str(), color);
        if (!s) continue;  // a piece of only zero-width characters draws nothing
        if (s->format->format == SDL_PIXELFORMAT_ARGB8888) {
            SDL_LockSurface(s);
            canvas.blendArgb(static_cast<const std::uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4, x + piece.x,
                             baseline - piece.ascent, alpha);
            SDL_UnlockSurface(s);
        }
        SDL_FreeSurface(s);
    }
}

}  // namespace platform

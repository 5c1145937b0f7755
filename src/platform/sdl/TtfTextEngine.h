#pragma once
// Measures and draws text with SDL_ttf and HarfBuzz: every line is split by direction (FriBiDi) and by font face,
// each piece shaped in its own script and direction, and the pieces placed left to right in display order. Arabic
// letters join and read right to left; digits and Latin names inside them keep their own order.

#include <SDL_ttf.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/TextField.h"
#include "platform/sdl/BidiLine.h"
#include "platform/sdl/FontLibrary.h"

namespace platform {

class Canvas;

class TtfTextEngine : public TextEngine {
public:
    explicit TtfTextEngine(FontLibrary& fonts);

    // In design units (one unit a pixel at the format's size). `rightToLeft` false lets the first strong letter
    // decide the direction, so that an Arabic name reads right to left in any field.
    TextSize measure(const std::string& utf8, const TextFormat& format, bool rightToLeft) override;

    struct Piece {
        std::string utf8;
        TTF_Font* font = nullptr;
        bool rightToLeft = false;
        const char* script = "Latn";
        Rgb color = 0;
        int x = 0;  // from the line's left edge, pixels
        int width = 0;
        int ascent = 0;
    };
    // One line at `scale` pixels per unit, ready to draw.
    struct Line {
        std::vector<Piece> pieces;
        int width = 0;
        int height = 0;
        int ascent = 0;
        bool rightToLeft = false;  // resolved paragraph direction
    };
    Line layout(const std::vector<TextRun>& runs, ParagraphDirection direction, double scale);
    // Draws a laid-out line with its left edge at `x` and its baseline at `baseline` (canvas pixels).
    void draw(const Line& line, Canvas& canvas, int x, int baseline, float alpha = 1);

    FontLibrary& fonts() { return fonts_; }
    const FontLibrary& fonts() const { return fonts_; }
    // How many measured texts are remembered.
    std::size_t measuredTexts() const { return measured_.size(); }

private:
    void prepare(const Piece& piece);

    FontLibrary& fonts_;
    std::unordered_map<std::string, TextSize> measured_;
};

}  // namespace platform

/*
 * Draws numbered avatar pictures as vector shapes, turns them into pixels and writes them as PNG
 * files next to an XML list of how many there are. A request goes through a count check, then to
 * the draw function for its part, which derives shape and colour from the number by division and
 * remainder. The resulting Graphics is rasterized onto a Canvas of premultiplied pixels, clipped,
 * and converted to straight alpha. Layers are drawn at scale 1 on the shared grid, while
 * thumbnails zoom the same drawing onto a plate. The part name is the key that links counts,
 * regions, drawing code, paths and XML tags, so it must be spelled identically in all of them.
 */
#include "avatar-parts/AvatarPartsArt.h"

// Index:
//   [SECTION] Counts, regions and paths
//   [SECTION] Drawing helpers
//   [SECTION] The parts
//   [SECTION] Pixels
//   [SECTION] Writing

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <numbers>
#include <vector>

#include "platform/display/Graphics.h"
#include "platform/sdl/GraphicsRaster.h"
#include "platform/sdl/PixelMath.h"
#include "platform/sdl/ScreenCapture.h"

namespace avatarparts {

using platform::Graphics;
using platform::Point;
using platform::Rect;
using platform::Rgb;

// [SECTION] Counts, regions and paths

namespace {

// One row of the count table, with `counts` indexed by gender. Valid picture numbers run from 0 to
// the count minus 1.
struct PartCounts {
    std::string_view part;
    int counts[kGenders];
};

// These numbers bound every picture request and are also written to avatar.xml, whose elements
// follow the order here. Raising a count needs no new drawing code to run, but the draw functions
// then wrap around or fall into their last case, so pictures may repeat.
constexpr PartCounts kCounts[] = {
    {"mouth", {37, 42}},  {"accesories", {13, 7}},  {"hair", {10, 11}}, {"eyes", {15, 15}},
    {"clothes", {12, 9}}, {"background", {31, 31}}, {"skin", {4, 4}},
};

}  // namespace

int partCount(int gender, std::string_view part) {
    // The gender is checked before it indexes `counts`. Answering 0 lets callers reject a bad
    // gender, an unknown part and a number that is too high with a single comparison.
    if (gender < 0 || gender >= kGenders) return 0;
    for (const PartCounts& c : kCounts)
        if (c.part == part) return c.counts[gender];
    return 0;
}

// Regions are x, y, width and height on the layer grid, so the eyes cover x 120 to 280 and y 146
// to 228. The layer uses this as a clip and the thumbnail as its zoom target, so a shape moved
// past its region is cut off in the layer.
Rect partRegion(std::string_view part) {
    if (part == "skin") return {96, 112, 208, 258};
    if (part == "eyes") return {120, 146, 160, 82};
    if (part == "mouth") return {146, 236, 108, 64};
    if (part == "hair") return {80, 66, 240, 290};
    if (part == "clothes") return {30, 296, 340, 104};
    if (part == "accesories") return {56, 16, 288, 290};
    // The background relies on this fallback, and a name missing from the list above gets the
    // whole layer too.
    return {0, 0, kLayerSide, kLayerSide};
}

// Builds the path without checking the arguments: gender 1, "hair" and 3 give
// avatarAssets/1/hair/images/3.png. The thumbnail path differs only in its folder, so both
// pictures of a number share one file name.
std::string layerPath(int gender, std::string_view part, int n) {
    return "avatarAssets/" + std::to_string(gender) + "/" + std::string(part) + "/images/" + std::to_string(n) + ".png";
}

std::string thumbPath(int gender, std::string_view part, int n) {
    return "avatarAssets/" + std::to_string(gender) + "/" + std::string(part) + "/thumbs/" + std::to_string(n) + ".png";
}

// [SECTION] Drawing helpers

namespace {

// A colour a third of the way to black: the one shading tone of each family.
Rgb shade(Rgb c) {
    // Each channel is masked out before scaling, so nothing spills into its neighbour, and the
    // division rounds down. For 0xE8B923 the channels 232, 185 and 35 become 154, 123 and 23.
    const auto part = [c](int shift) { return ((c >> shift) & 0xFF) * 2 / 3; };
    return (part(16) << 16) | (part(8) << 8) | part(0);
}

// Takes a centre and radii, whereas drawEllipse wants the top left corner and the full size.
void ellipse(Graphics& g, double cx, double cy, double rx, double ry, Rgb color, double alpha = 1) {
    g.beginFill(color, alpha);
    g.drawEllipse(cx - rx, cy - ry, 2 * rx, 2 * ry);
    g.endFill();
}

void circle(Graphics& g, double cx, double cy, double r, Rgb color) {
    g.beginFill(color);
    g.drawCircle(cx, cy, r);
    g.endFill();
}

// `radius` is the corner radius and is doubled because drawRoundRect is given the corner's full
// width. A radius of 0 gives square corners.
void rect(Graphics& g, double x, double y, double w, double h, Rgb color, double radius = 0) {
    g.beginFill(color);
    if (radius > 0)
        g.drawRoundRect(x, y, w, h, 2 * radius);
    else
        g.drawRect(x, y, w, h);
    g.endFill();
}

// Fills the outline in the order the points are given and closes it back to the first one. Points
// out of order make the outline cross itself, and fewer than three draw nothing.
void polygon(Graphics& g, const std::vector<Point>& points, Rgb color) {
    if (points.size() < 3) return;
    g.beginFill(color);
    g.moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) g.lineTo(points[i].x, points[i].y);
    g.lineTo(points[0].x, points[0].y);
    g.endFill();
}

void line(Graphics& g, const std::vector<Point>& points, double width, Rgb color) {
    if (points.size() < 2) return;
    g.lineStyle(width, color);
    g.moveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) g.lineTo(points[i].x, points[i].y);
    // The line style stays set on the Graphics, so it is put back to 0 here, or shapes drawn
    // afterwards would inherit this width and colour.
    g.lineStyle(0);
}

void ring(Graphics& g, double cx, double cy, double rx, double ry, double width, Rgb color) {
    g.lineStyle(width, color);
    g.drawEllipse(cx - rx, cy - ry, 2 * rx, 2 * ry);
    g.lineStyle(0);
}

// Points on an elliptic arc from angle a0 to a1 (degrees, 0 to the right, 90 downwards).
std::vector<Point> arc(double cx, double cy, double rx, double ry, double a0, double a1, int steps = 24) {
    std::vector<Point> pts;
    // The loop includes both ends, so `steps` segments give steps + 1 points. With y pointing
    // down, 0 to 180 runs along the lower half from right to left, and 180 to 360 along the upper
    // half from left to right. The smile's arc from 20 to 160 therefore starts at the lower right,
    // dips to its lowest point at 90 and ends at the lower left.
    for (int i = 0; i <= steps; ++i) {
        const double a = (a0 + (a1 - a0) * i / steps) * std::numbers::pi / 180;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return pts;
}

// Appends `b` after `a` without reordering, so the caller must pass two runs that follow each
// other around the outline. The open mouths do this with a top edge from left to right and then an
// arc back from right to left.
std::vector<Point> joined(std::vector<Point> a, const std::vector<Point>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// [SECTION] The parts

constexpr Rgb kSkinTones[] = {0xF6D3B3, 0xE0AC7E, 0xB97A4A, 0x7A4B2A};
// The draw functions index these palettes with the length written out as a number: 4 skin tones, 3
// irises, 6 lips, 5 hair, 12 cloth and 11 ground colours. Shortening a palette without changing
// its remainder would read past the end, and an added colour stays unused until the remainder
// grows.
constexpr Rgb kIrisColours[] = {0x5D4037, 0x1E88E5, 0x43A047};
constexpr Rgb kLipColours[] = {0xC2185B, 0xD84315, 0x8D3B2F, 0xE57373, 0x6D4C41, 0xAD1457};
constexpr Rgb kHairColours[] = {0x2B1B12, 0x6D4C2F, 0xE0B34A, 0xB5462B, 0x9E9E9E};
constexpr Rgb kClothColours[] = {0x1B5E3A, 0xD32F2F, 0x1A3A6B, 0xE8B923, 0x6A1B9A, 0x00838F,
                                 0xEF6C00, 0x37474F, 0xAD1457, 0x558B2F, 0x5D4037, 0x0277BD};
constexpr Rgb kGroundColours[] = {0x1F7A48, 0x1A3A6B, 0x6B4423, 0x8E24AA, 0xC62828, 0x00897B,
                                  0xF9A825, 0x455A64, 0xD81B60, 0x3949AB, 0x6D8B3A};
constexpr Rgb kInk = 0x1B1B1B;
constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kGold = 0xE8B923;

// Anchors shared by the parts, so that separately drawn layers line up when stacked. Many hair and
// headwear shapes use literal coordinates laid out around x = 200, so changing an anchor moves
// only some of the shapes.
constexpr double kCx = 200;
constexpr double kHeadY = 215;
constexpr double kEyeY = 195;
constexpr double kMouthY = 270;

void drawSkin(Graphics& g, int gender, int n) {
    const Rgb tone = kSkinTones[n % 4];
    const Rgb dark = shade(tone);
    // The second family has a narrower, longer jaw.
    const double rx = gender == 0 ? 80 : 73;
    const double ry = gender == 0 ? 92 : 95;
    // The order builds the head from back to front. The neck starts at 280, behind the chin, and
    // the dark ellipse over it reaches down to 314, so only a thin shadow shows below a chin that
    // ends at 307 or 310.
    rect(g, kCx - 30, 280, 60, 82, tone, 10);
    ellipse(g, kCx, 300, 30, 14, dark);
    // Ears are centred just inside the edge of the face and drawn before it, so the face ellipse
    // covers their inner part and they look attached.
    circle(g, kCx - rx + 2, kHeadY + 4, 19, tone);
    circle(g, kCx + rx - 2, kHeadY + 4, 19, tone);
    circle(g, kCx - rx + 2, kHeadY + 4, 9, dark);
    circle(g, kCx + rx - 2, kHeadY + 4, 9, dark);
    // The face must come after the neck, shadow and ears, because it hides the parts of them that
    // lie behind the head.
    ellipse(g, kCx, kHeadY, rx, ry, tone);
    // The shading tone under the nose.
    ellipse(g, kCx, kHeadY + 30, 10, 6, dark, 0.8);
}

void drawBrow(Graphics& g, double cx, int style, bool left, Rgb colour) {
    // `side` is -1 for the left eye and 1 for the right, which mirrors the slanted brow: its low
    // end is always towards the nose and its high end towards the temple. The other two styles are
    // symmetric and ignore it.
    const double side = left ? -1 : 1;
    const double y = kEyeY - 28;
    switch (style % 3) {
        case 0:
            line(g, {{cx - 20, y + 2}, {cx, y - 4}, {cx + 20, y + 2}}, 6, colour);
            break;
        case 1:
            line(g, {{cx - 20, y}, {cx + 20, y}}, 7, colour);
            break;
        default:
            line(g, {{cx - 20 * side, y + 4}, {cx + 20 * side, y - 6}}, 6, colour);
            break;
    }
}

void drawEye(Graphics& g, double cx, int shape, Rgb iris, int gender, bool left) {
    switch (shape) {
        case 0:  // round
            circle(g, cx, kEyeY, 16, kWhite);
            circle(g, cx, kEyeY + 1, 9, iris);
            circle(g, cx, kEyeY + 1, 4, kInk);
            circle(g, cx + 3, kEyeY - 3, 2.5, kWhite);
            break;
        case 1:  // almond
            ellipse(g, cx, kEyeY, 20, 11, kWhite);
            circle(g, cx, kEyeY, 8, iris);
            circle(g, cx, kEyeY, 3.5, kInk);
            break;
        case 2:  // sleepy, half under the lid
            ellipse(g, cx, kEyeY, 18, 12, kWhite);
            circle(g, cx, kEyeY + 3, 8, iris);
            circle(g, cx, kEyeY + 3, 3.5, kInk);
            // The lid is drawn last so that it covers the white, iris and pupil from y 182 to 194,
            // leaving the lower half of the eye visible.
            rect(g, cx - 19, kEyeY - 13, 38, 12, shade(iris), 5);
            break;
        case 3:  // wide, with a bright highlight
            ellipse(g, cx, kEyeY, 18, 20, kWhite);
            circle(g, cx, kEyeY + 2, 11, iris);
            circle(g, cx, kEyeY + 2, 5, kInk);
            circle(g, cx - 4, kEyeY - 4, 3.5, kWhite);
            break;
        default:  // happy, closed in an arc, with a coloured under-line
            line(g, arc(cx, kEyeY + 6, 16, 12, 200, 340, 12), 6, kInk);
            // This shape has no iris, so the under-line carries the iris colour instead.
            line(g, {{cx - 8, kEyeY + 12}, {cx + 8, kEyeY + 12}}, 3, iris);
            break;
    }
    if (gender == 1) {
        // Lashes on the outer corner.
        const double side = left ? -1 : 1;
        line(g, {{cx + 14 * side, kEyeY - 8}, {cx + 24 * side, kEyeY - 16}}, 3, kInk);
        line(g, {{cx + 8 * side, kEyeY - 12}, {cx + 14 * side, kEyeY - 21}}, 3, kInk);
    }
}

void drawEyes(Graphics& g, int gender, int n) {
    // The remainder picks the shape and the quotient the iris, so 5 shapes times 3 colours give 15
    // different pictures. Number 7 is shape 2 with iris 1. The brow style adds both values, 1 + 2
    // = 3, which wraps to style 0.
    const int shape = n % 5;
    const Rgb iris = kIrisColours[n / 5 % 3];
    for (const bool left : {true, false}) {
        const double cx = left ? kCx - 38 : kCx + 38;
        drawEye(g, cx, shape, iris, gender, left);
        drawBrow(g, cx, n / 5 + shape, left, gender == 0 ? 0x3E2723 : 0x5D4037);
    }
}

void drawMouth(Graphics& g, int n) {
    // Seven shapes in six lip colours make 42 combinations, with the colour changing after every
    // seventh number. Number 36 is shape 1 in colour 5. Gender is not an input, so a number that
    // exists for both genders gives the same mouth.
    const int shape = n % 7;
    const Rgb lip = kLipColours[n / 7 % 6];
    const double y = kMouthY;
    switch (shape) {
        case 0:  // smile
            line(g, arc(kCx, y - 14, 30, 20, 20, 160, 16), 7, lip);
            break;
        case 1:  // open smile with teeth
            polygon(g, joined({{kCx - 32, y - 6}, {kCx + 32, y - 6}}, arc(kCx, y - 6, 32, 26, 0, 180, 16)), lip);
            // The teeth go on after the lip shape and are smaller than it on all sides, which
            // leaves a rim of lip colour around them.
            polygon(g, joined({{kCx - 22, y - 2}, {kCx + 22, y - 2}}, arc(kCx, y - 2, 22, 8, 0, 180, 10)), kWhite);
            break;
        case 2:  // straight
            rect(g, kCx - 24, y - 4, 48, 8, lip, 4);
            break;
        case 3:  // surprised
            ellipse(g, kCx, y, 14, 18, lip);
            ellipse(g, kCx, y + 2, 8, 11, shade(lip));
            break;
        case 4:  // smirk
            line(g, {{kCx - 26, y + 2}, {kCx + 6, y + 2}, {kCx + 28, y - 10}}, 7, lip);
            break;
        case 5:  // full lips
            ellipse(g, kCx, y - 4, 28, 9, lip);
            ellipse(g, kCx, y + 6, 24, 10, shade(lip));
            break;
        default:  // grin with a tongue
            polygon(g, joined({{kCx - 30, y - 8}, {kCx + 30, y - 8}}, arc(kCx, y - 8, 30, 24, 0, 180, 16)), lip);
            ellipse(g, kCx, y + 8, 14, 8, 0xEF9A9A);
            break;
    }
}

// The hair's top: an arc over the head from temple to temple, closed by a fringe along `fringe`.
std::vector<Point> hairCap(double rx, double top, const std::vector<Point>& fringe) {
    // The vertical radius is measured from the head's centre, so `top` is the y of the crown
    // itself: a top of 112 gives a radius of 103. The arc runs from the left temple over the crown
    // to the right one.
    std::vector<Point> pts = arc(kCx, kHeadY, rx, kHeadY - top, 180, 360, 28);
    // Fringe points are listed from left to right, but the arc has just ended on the right, so
    // they are added backwards. Adding them in the given order would make the outline cross
    // itself.
    pts.insert(pts.end(), fringe.rbegin(), fringe.rend());
    return pts;
}

void drawHair(Graphics& g, int gender, int n) {
    // The number of styles also sets how often the colour changes, so adding a style recolours
    // existing numbers. The second gender starts one colour further on: its number 10 is style 10
    // % 4 = 2 in colour 10 / 4 + 1 = 3.
    const int styles = gender == 0 ? 5 : 4;
    const int style = n % styles;
    const Rgb colour = kHairColours[(n / styles + (gender == 0 ? 0 : 1)) % 5];
    const Rgb dark = shade(colour);
    if (gender == 0) {
        switch (style) {
            case 0:  // short and neat, parted
                polygon(g, hairCap(86, 112, {{114, 200}, {130, 160}, {180, 150}, {250, 152}, {286, 200}}), colour);
                line(g, {{180, 120}, {176, 150}}, 4, dark);
                break;
            case 1:  // spiky
                polygon(g,
                        {{116, 196},
                         {112, 150},
                         {128, 106},
                         {146, 128},
                         {158, 88},
                         {178, 118},
                         {200, 80},
                         {222, 118},
                         {242, 88},
                         {254, 128},
                         {272, 106},
                         {288, 150},
                         {284, 196},
                         {260, 154},
                         {140, 154}},
                        colour);
                break;
            case 2:  // flat top
                rect(g, 118, 104, 164, 54, colour, 10);
                polygon(g, {{118, 150}, {282, 150}, {284, 196}, {268, 160}, {132, 160}, {116, 196}}, colour);
                rect(g, 118, 104, 164, 10, dark, 5);
                break;
            case 3:  // curly
                // Nine overlapping curls, 18.5 apart, run from x 126 to 274. The factor 0.39 makes
                // the sine go through about half a turn over indexes 0 to 8, so the row rises by
                // 22 in the middle and comes back down at the ends.
                for (int i = 0; i < 9; ++i) circle(g, 126 + i * 18.5, 140 - 22 * std::sin(i * 0.39), 20, colour);
                circle(g, 118, 178, 14, colour);
                circle(g, 282, 178, 14, colour);
                // A second pass with the same positions, because each curl reaches over the centre
                // of the one before it and would hide a dark spot drawn in the first loop.
                for (int i = 0; i < 9; i += 2) circle(g, 126 + i * 18.5, 140 - 22 * std::sin(i * 0.39), 7, dark);
                break;
            default:  // swept fringe
                polygon(g, hairCap(88, 110, {{112, 206}, {124, 170}, {170, 176}, {240, 146}, {288, 206}}), colour);
                line(g, {{150, 140}, {210, 128}, {250, 140}}, 4, dark);
                break;
        }
        return;
    }
    switch (style) {
        case 0:  // long and straight, a middle parting
            polygon(g, hairCap(84, 112, {{116, 180}, {160, 150}, {200, 140}, {240, 150}, {284, 180}}), colour);
            rect(g, 100, 170, 30, 170, colour, 14);
            rect(g, 270, 170, 30, 170, colour, 14);
            line(g, {{200, 114}, {200, 140}}, 4, dark);
            break;
        case 1:  // bob with a straight fringe
            polygon(g, hairCap(90, 108, {{110, 190}, {122, 168}, {278, 168}, {290, 190}}), colour);
            rect(g, 104, 170, 28, 110, colour, 12);
            rect(g, 268, 170, 28, 110, colour, 12);
            rect(g, 122, 160, 156, 10, dark, 4);
            break;
        case 2:  // high ponytail
            polygon(g, hairCap(84, 112, {{116, 190}, {150, 150}, {250, 150}, {284, 190}}), colour);
            ellipse(g, 292, 150, 22, 60, colour);
            circle(g, 278, 112, 10, kGold);
            break;
        default:  // wavy and long
            polygon(g, hairCap(88, 110, {{112, 190}, {140, 160}, {200, 170}, {260, 160}, {288, 190}}), colour);
            for (int i = 0; i < 6; ++i) {
                // The locks zigzag by 8 and step down by 26. That is less than their diameter of
                // 32, so they join into one strand, mirrored about x = 200 by the line below.
                circle(g, 112 + (i % 2) * 8, 190 + i * 26, 16, colour);
                circle(g, 288 - (i % 2) * 8, 190 + i * 26, 16, colour);
            }
            // The dark spots sit on the lock with index 2, which is why the height repeats 190 + 2
            // * 26. They follow the loop so that later locks cannot cover them.
            circle(g, 112, 190 + 2 * 26, 6, dark);
            circle(g, 288, 190 + 2 * 26, 6, dark);
            break;
    }
}

void drawClothes(Graphics& g, int gender, int n) {
    // The second gender starts five colours further on and wraps: its number 8 gives (8 + 5) % 12
    // = 1. The collar depends on the number alone, so both genders cycle through the same four.
    const Rgb colour = kClothColours[(n + gender * 5) % 12];
    const Rgb dark = shade(colour);
    const int collar = n % 4;
    // The body: shoulders from 318 down to the picture's edge.
    polygon(g, joined(arc(kCx, 398, 158, 78, 180, 360, 24), {{358, 398}, {42, 398}}), colour);
    switch (collar) {
        case 0:  // crew neck
            // The arc covers only the lower half, and the polygon closes it with a straight line
            // at y 322, giving a half-moon neck opening.
            polygon(g, arc(kCx, 322, 36, 18, 0, 180, 12), dark);
            break;
        case 1:  // v-neck
            polygon(g, {{kCx - 34, 322}, {kCx + 34, 322}, {kCx, 370}}, dark);
            break;
        case 2:  // shirt collar with buttons
            polygon(g, {{kCx - 36, 318}, {kCx, 352}, {kCx - 18, 366}, {kCx - 44, 334}}, kWhite);
            polygon(g, {{kCx + 36, 318}, {kCx, 352}, {kCx + 18, 366}, {kCx + 44, 334}}, kWhite);
            circle(g, kCx, 372, 4, dark);
            circle(g, kCx, 390, 4, dark);
            break;
        default:  // turtleneck
            rect(g, kCx - 36, 304, 72, 30, dark, 12);
            break;
    }
    // Of the second gender's nine pictures, numbers 1, 4 and 7 match, on a v-neck, a crew neck and
    // a turtleneck. It is drawn last so that the collar does not cover it.
    if (gender == 1 && n % 3 == 1) {
        // A necklace over the collar.
        line(g, arc(kCx, 330, 40, 28, 20, 160, 12), 3, kGold);
    }
}

void drawAccessory(Graphics& g, int gender, int n) {
    // The drawing stays empty, so the layer comes out fully transparent. The thumbnail handles
    // this number separately and shows a sign for it.
    if (n == 0) return;  // picture 0 of the accessories is none
    const auto glasses = [&g](Rgb frame, bool square, bool dark) {
        for (const double cx : {kCx - 38.0, kCx + 38.0}) {
            // The tinted lens comes before the frame so that the frame's line stays whole on top.
            // Its alpha below 1 lets some of what lies beneath show through.
            if (dark) ellipse(g, cx, kEyeY, 26, 20, kInk, 0.85);
            if (square) {
                g.lineStyle(5, frame);
                g.drawRoundRect(cx - 26, kEyeY - 20, 52, 40, 14);
                g.lineStyle(0);
            } else {
                ring(g, cx, kEyeY, 25, 22, 5, frame);
            }
        }
        // The bridge ends 13 from the centre, where the inner edges of the round frames lie: 38 -
        // 25 = 13. The arms on the next lines start near the outer edges, 38 + 25 = 63, and run
        // out towards the ears.
        line(g, {{kCx - 13, kEyeY - 4}, {kCx + 13, kEyeY - 4}}, 5, frame);
        line(g, {{kCx - 64, kEyeY - 6}, {kCx - 84, kEyeY - 10}}, 5, frame);
        line(g, {{kCx + 64, kEyeY - 6}, {kCx + 84, kEyeY - 10}}, 5, frame);
    };
    const auto cap = [&g](Rgb colour) {
        // The half ellipse ends at the right temple and the polygon closes it flat along y 150.
        // The brim, drawn next, hides that edge on the right and sticks out past the cap to x 316.
        polygon(g, joined(arc(kCx, 150, 92, 70, 180, 360, 24), {{292, 150}}), colour);
        rect(g, 196, 140, 120, 16, shade(colour), 8);
        circle(g, kCx, 82, 8, shade(colour));
    };
    // `top` is the height of the outer points, the middle one stands 10 higher and the base stays
    // at 134. With 60 the dips lie at 94 and the jewel at 100. The dips must stay above the base,
    // so `top` has to be below 100.
    const auto crown = [&g](double top) {
        polygon(g, {{134, 134}, {134, top}, {167, top + 34}, {200, top - 10}, {233, top + 34}, {266, top}, {266, 134}},
                kGold);
        rect(g, 134, 122, 132, 14, shade(kGold), 4);
        circle(g, 200, top + 40, 9, 0xD32F2F);
    };
    if (gender == 0) {
        // Numbers 1 to 11 have their own case and the default serves number 12, the last one the
        // count allows. The second gender's switch does the same with 6 as its last, so a new
        // picture needs its own case as well as a higher count.
        switch (n) {
            case 1:
                glasses(kInk, false, false);
                break;
            case 2:
                glasses(kGold, false, false);
                break;
            case 3:
                glasses(kInk, true, false);
                break;
            case 4:
                glasses(0xD32F2F, true, false);
                break;
            case 5:
                glasses(kInk, true, true);
                break;
            case 6:
                cap(0x1A3A6B);
                break;
            case 7:
                cap(0xD32F2F);
                break;
            case 8:  // top hat
                rect(g, 130, 120, 140, 18, kInk, 8);
                rect(g, 150, 36, 100, 90, kInk, 6);
                rect(g, 150, 100, 100, 14, 0xD32F2F);
                break;
            case 9:
                crown(60);
                break;
            case 10:  // beanie
                polygon(g, joined(arc(kCx, 150, 88, 90, 180, 360, 24), {{288, 150}}), 0x558B2F);
                rect(g, 110, 136, 180, 24, shade(0x558B2F), 10);
                circle(g, kCx, 56, 14, kWhite);
                break;
            case 11:  // headband
                rect(g, 118, 140, 164, 16, kWhite, 8);
                rect(g, 118, 145, 164, 6, 0xD32F2F, 3);
                break;
            default:  // gold earring and a monocle
                ring(g, kCx + 38, kEyeY, 24, 24, 4, kGold);
                line(g, {{kCx + 62, kEyeY + 4}, {kCx + 70, kEyeY + 70}}, 2, kGold);
                circle(g, 124, 252, 7, kGold);
                break;
        }
        return;
    }
    switch (n) {
        case 1:
            glasses(0x6A1B9A, false, false);
            break;
        case 2:
            glasses(0xAD1457, true, false);
            break;
        case 3:
            glasses(kInk, false, true);
            break;
        case 4:
            crown(76);
            break;
        case 5:  // gold hoops
            ring(g, 122, 258, 12, 14, 4, kGold);
            ring(g, 278, 258, 12, 14, 4, kGold);
            break;
        default:  // a bow on the side
            polygon(g, {{236, 118}, {270, 96}, {270, 140}}, 0xD81B60);
            polygon(g, {{236, 118}, {202, 96}, {202, 140}}, 0xD81B60);
            circle(g, 236, 118, 10, shade(0xD81B60));
            break;
    }
}

void drawBackground(Graphics& g, int gender, int n) {
    const int kinds = 11;
    const int offset = gender == 0 ? 0 : 5;
    // The number selects a family: 0 to 10 are plain, 11 to 20 ringed and 21 upwards striped. Each
    // family subtracts its start before indexing the palette, and the second gender is shifted by
    // five colours.
    if (n < kinds) {
        rect(g, 0, 0, kLayerSide, kLayerSide, kGroundColours[(n + offset) % kinds]);
        return;
    }
    if (n < 21) {
        // Radial: flat rings from the centre outwards, one colour and its shading tone alternating outwards.
        const Rgb c = kGroundColours[(n - kinds + offset) % kinds];
        rect(g, 0, 0, kLayerSide, kLayerSide, shade(c));
        // Discs are painted from the largest to the smallest, since each covers the middle of the
        // one before. The radii 280, 224, 168, 112 and 56 give r / 56 from 5 down to 1, and the
        // odd ones take the plain colour, so both the outermost and the innermost disc are plain.
        for (int r = 280; r > 0; r -= 56) circle(g, kCx, kHeadY, r, (r / 56) % 2 ? c : shade(c));
        return;
    }
    // Stripes, vertical for the even numbers and slanted for the odd ones.
    const Rgb c = kGroundColours[(n - 21 + offset) % kinds];
    rect(g, 0, 0, kLayerSide, kLayerSide, c);
    const bool slanted = n % 2 == 1;
    // Stripe positions start at -400 because a slanted band moves 400 to the right on its way
    // down, and the bands that begin off the left edge fill the lower left corner. Vertical
    // stripes do not move, so negative positions are skipped and eight remain.
    for (int i = -8; i < 8; ++i) {
        const double x = i * 50.0;
        if (slanted)
            polygon(g, {{x, 0}, {x + 24, 0}, {x + 424, 400}, {x + 400, 400}}, shade(c));
        else if (x >= 0)
            rect(g, x, 0, 24, kLayerSide, shade(c));
    }
}

// Sends the part name to its draw function. A name that matches none gives an empty Graphics,
// which the canvas skips without an error, so a new part must be added here as well as to the
// tables.
Graphics drawing(int gender, std::string_view part, int n) {
    Graphics g;
    if (part == "skin") drawSkin(g, gender, n);
    if (part == "eyes") drawEyes(g, gender, n);
    if (part == "mouth") drawMouth(g, n);
    if (part == "hair") drawHair(g, gender, n);
    if (part == "clothes") drawClothes(g, gender, n);
    if (part == "accesories") drawAccessory(g, gender, n);
    if (part == "background") drawBackground(g, gender, n);
    return g;
}

// [SECTION] Pixels

// Premultiplied pixels, `side` square, to draw on.
struct Canvas {
    int side;
    std::vector<std::uint32_t> px;
    // Starts with all pixels 0, which is fully transparent. The size is widened before the
    // multiplication so that the product is not computed in int.
    explicit Canvas(int s) : side(s), px(static_cast<std::size_t>(s) * s, 0) {}

    // Draws `g` through a scale and a whole-pixel offset, clipped to `clip`.
    void draw(const Graphics& g, double scale, int dx, int dy, const Rect& clip) {
        if (g.empty()) return;
        // The scale is applied to the vector shapes rather than to finished pixels, so zoomed
        // thumbnails keep clean edges. The offset is added later in whole pixels, which needs no
        // resampling.
        const platform::RasterImage img = platform::rasterize(g, platform::Matrix{scale, 0, 0, scale, 0, 0});
        for (int y = 0; y < img.height; ++y) {
            const int ty = img.originY + y + dy;
            // The clip's right and bottom edges are exclusive. The test against the canvas is
            // separate, so a clip larger than the canvas still cannot lead to an index outside
            // `px`.
            if (ty < clip.y || ty >= clip.bottom() || ty < 0 || ty >= side) continue;
            for (int x = 0; x < img.width; ++x) {
                const int tx = img.originX + x + dx;
                if (tx < clip.x || tx >= clip.right() || tx < 0 || tx >= side) continue;
                std::uint32_t& d = px[static_cast<std::size_t>(ty) * side + tx];
                // The new pixel is blended over what is already there, so the order of draw calls
                // is the stacking order.
                d = platform::pixel::tidy(
                    platform::pixel::over(img.picture.pixel(x, y), d));
            }
        }
    }

    std::shared_ptr<platform::BitmapData> straight() const {
        auto out = std::make_shared<platform::BitmapData>(side, side, true);
        auto& dst = out->pixels();
        for (std::size_t i = 0; i < px.size(); ++i) {
            const std::uint32_t p = px[i];
            const std::uint32_t a = p >> 24;
            // Fully transparent pixels are handled first because the conversion below divides by
            // alpha.
            if (a == 0) {
                dst[i] = 0;
                continue;
            }
            // Undoes the premultiplication, adding half of alpha to round to nearest: a channel of
            // 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap at 255 keeps a channel that
            // is larger than its alpha from spilling into the next one.
            const auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            dst[i] = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
        out->touch();
        return out;
    }
};

}  // namespace

std::shared_ptr<platform::BitmapData> layerPicture(int gender, std::string_view part, int n) {
    // The count is 0 for an unknown part or gender, so this one test rejects those as well as a
    // number out of range.
    if (n < 0 || n >= partCount(gender, part)) return nullptr;
    Canvas canvas(kLayerSide);
    // Clipped to the part's region, so that no edge of a shape can stray outside it.
    canvas.draw(drawing(gender, part, n), 1, 0, 0, partRegion(part));
    return canvas.straight();
}

std::shared_ptr<platform::BitmapData> thumbPicture(int gender, std::string_view part, int n) {
    if (n < 0 || n >= partCount(gender, part)) return nullptr;
    Canvas canvas(kThumbSide);
    const Rect all{0, 0, kThumbSide, kThumbSide};
    Graphics plate;
    // The white plate is inset by 8 on each side over the tinted one, which leaves a tinted frame
    // of that width.
    rect(plate, 0, 0, kThumbSide, kThumbSide, 0xD6E4DA, 18);
    rect(plate, 8, 8, kThumbSide - 16, kThumbSide - 16, 0xFFFFFF, 12);
    canvas.draw(plate, 1, 0, 0, all);
    if (part == "accesories" && n == 0) {
        // "None": a struck-through ring.
        Graphics none;
        ring(none, 120, 120, 60, 60, 10, 0xB0BEC5);
        // The stroke's ends lie 42 across and 42 up or down from the centre, about 59 away, so
        // they meet the ring of radius 60.
        line(none, {{78, 162}, {162, 78}}, 10, 0xB0BEC5);
        canvas.draw(none, 1, 0, 0, all);
    } else {
        const Graphics picture = drawing(gender, part, n);
        // Accessories sit anywhere from the crown to the ears, and hair styles run from a cap to a mane: each of
        // those is zoomed to its own drawing.
        Rect region = partRegion(part);
        if (part == "accesories" || part == "hair") {
            const Rect own = picture.bounds();
            // The region becomes a square around the drawing's centre with 8 to spare on each
            // side. The minimum of 120 limits the zoom for small items: an item 40 wide gets a
            // side of 136 and a zoom of 208 / 136, about 1.53, instead of filling the plate.
            const double side = std::max({own.width, own.height, 120.0}) + 16;
            region = {own.x + own.width / 2 - side / 2, own.y + own.height / 2 - side / 2, side, side};
        }
        // Leaves 16 on each side, made up of the 8 wide frame and 8 of white space.
        const double inner = kThumbSide - 32;
        // The smaller ratio makes the whole region fit without distortion. The eyes region of 160
        // by 82 allows 1.3 across and about 2.5 down, so 1.3 is used.
        const double zoom = std::min(inner / region.width, inner / region.height);
        // Moves the centre of the zoomed region to the centre of the plate. For the eyes the
        // centre x is 200, so dx is 120 - 200 * 1.3 = -140. The result is rounded because the
        // canvas takes whole-pixel offsets.
        const int dx = static_cast<int>(std::lround(kThumbSide / 2.0 - (region.x + region.width / 2) * zoom));
        const int dy = static_cast<int>(std::lround(kThumbSide / 2.0 - (region.y + region.height / 2) * zoom));
        // Limits the picture to the white area, so that shapes reaching beyond their region do not
        // paint over the frame.
        const Rect clip{8, 8, kThumbSide - 16, kThumbSide - 16};
        canvas.draw(picture, zoom, dx, dy, clip);
    }
    return canvas.straight();
}

// [SECTION] Writing

bool writeAvatarAssets(const std::filesystem::path& assetsFolder) {
    std::error_code ec;
    const std::filesystem::path folder = assetsFolder / "avatarAssets";
    // The error code overload does not throw, and the code is not examined. If the folder could
    // not be made, opening the file in it fails and is reported below.
    std::filesystem::create_directories(folder, ec);
    {
        // Binary mode keeps line ends as a single newline on every platform, and an existing file
        // is replaced. The enclosing block closes the file before the pictures are written.
        std::ofstream xml(folder / "avatar.xml", std::ios::binary | std::ios::trunc);
        xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<avatar>\n";
        // One item is written per gender, in order and without a label, so a reader can tell them
        // apart only by position.
        for (int gender = 0; gender < kGenders; ++gender) {
            xml << "  <item>\n";
            for (const PartCounts& c : kCounts)
                xml << "    <" << c.part << ">" << c.counts[gender] << "</" << c.part << ">\n";
            xml << "  </item>\n";
        }
        xml << "</avatar>\n";
        if (!xml) {
            std::cerr << "cannot write " << (folder / "avatar.xml") << "\n";
            return false;
        }
    }
    for (int gender = 0; gender < kGenders; ++gender) {
        // The names come from `kParts` but the counts from `kCounts`, so a part listed only in the
        // first gets a count of 0 and no files. The counts add up to 241 pictures, each written as
        // a layer and a thumbnail, 482 files in all.
        for (const std::string_view part : kParts) {
            for (int n = 0; n < partCount(gender, part); ++n) {
                for (const bool thumb : {false, true}) {
                    const std::filesystem::path file =
                        assetsFolder / (thumb ? thumbPath(gender, part, n) : layerPath(gender, part, n));
                    // Runs for each file because every part has separate folders for images and
                    // thumbnails. A folder that already exists is not an error.
                    std::filesystem::create_directories(file.parent_path(), ec);
                    const auto pixels = thumb ? thumbPicture(gender, part, n) : layerPicture(gender, part, n);
                    // Stops at the first failure and leaves the files written so far in place.
                    // Running it again starts from the beginning.
                    if (!pixels || !platform::savePng(*pixels, file)) {
                        std::cerr << "cannot write " << file << "\n";
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace avatarparts

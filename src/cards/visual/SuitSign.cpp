/*
 * Draws each suit sign from outlines held in a box of height 1 around the origin, with y growing
 * downwards. The heart, diamond and stem outlines are computed once, on first use, and then only
 * scaled and shifted onto the graphics. Hearts and diamonds are a single outline, a spade is an
 * upturned heart with a stem, and a club is four circles with a stem. The helper that emits an
 * outline sets no colour, so it has to run between the beginFill and endFill of the drawing
 * function.
 */
#include "cards/visual/SuitSign.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "cards/core/Card.h"

namespace velmora::visual {

namespace {

using platform::Point;
using Outline = std::vector<Point>;

// Points on a quadratic curve from a to b pulled towards c, a excluded.
void appendCurve(Outline& out, Point a, Point c, Point b, int steps) {
    // Starting at 1 lets curves be chained without doubling the joint, and the last step lands
    // exactly on b. Halfway, the point is a/4 + c/2 + b/4: for the diamond's first side that is
    // (0.17, -0.2), inside the straight edge's middle (0.19, -0.25).
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double u = 1 - t;
        out.push_back({u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y});
    }
}

// The classic heart curve, scaled into a box of height 1 centred on the origin, its point downwards.
const Outline& unitHeart() {
    static const Outline outline = [] {
        Outline raw;
        constexpr int kSteps = 96;
        for (int i = 0; i < kSteps; ++i) {
            const double t = 2 * std::numbers::pi * i / kSteps;
            const double s = std::sin(t);
            // The minus sign turns the curve over for a y that grows downwards: t = 0 gives the
            // notch at y = -5, and t = pi the tip at y = 17.
            raw.push_back(
                {16 * s * s * s, -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t))});
        }
        double top = raw[0].y, bottom = raw[0].y;
        for (const Point& p : raw) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        // One scale serves both axes, so the heart keeps its proportions: 32 wide by about 29 tall
        // becomes about 1.1 by 1. Only y needs centring, as x is already symmetric about 0.
        const double scale = 1 / (bottom - top);
        const double middle = (top + bottom) / 2;
        for (Point& p : raw) p = {p.x * scale, (p.y - middle) * scale};
        return raw;
    }();
    return outline;
}

// The flared stem under a spade or a club, from `top` down to the bottom of the unit box.
Outline stem(double top, double halfBase) {
    // The outline runs down the right side, along the flat base at y = 0.5 and back up the left
    // side to its first point.
    Outline out{{-0.035, top}, {0.035, top}};
    appendCurve(out, {0.035, top}, {0.05, 0.42}, {halfBase, 0.5}, 8);
    out.push_back({-halfBase, 0.5});
    appendCurve(out, {-halfBase, 0.5}, {-0.05, 0.42}, {-0.035, top}, 8);
    return out;
}

const Outline& unitDiamond() {
    static const Outline outline = [] {
        const Point top{0, -0.5}, right{0.38, 0}, bottom{0, 0.5}, left{-0.38, 0};
        Outline out{top};
        // Slightly hollow sides, as printed cards have them.
        appendCurve(out, top, {0.15, -0.15}, right, 10);
        appendCurve(out, right, {0.15, 0.15}, bottom, 10);
        appendCurve(out, bottom, {-0.15, 0.15}, left, 10);
        // This curve ends on the top point again, which closes the outline.
        appendCurve(out, left, {-0.15, -0.15}, top, 9);
        return out;
    }();
    return outline;
}

// `dy` is in units of `size` and is added after `sy`, so a negative `sy` turns the shape over
// without reversing the shift.
void fillOutline(platform::Graphics& g, const Outline& unit, double cx, double cy, double size, double sx = 1,
                 double sy = 1, double dy = 0) {
    if (unit.empty()) return;
    g.moveTo(cx + unit[0].x * sx * size, cy + (unit[0].y * sy + dy) * size);
    for (std::size_t i = 1; i < unit.size(); ++i) {
        g.lineTo(cx + unit[i].x * sx * size, cy + (unit[i].y * sy + dy) * size);
    }
}

}  // namespace

platform::Rgb suitColor(int suit) {
    return suit == core::Suit::HEARTS || suit == core::Suit::DIAMONDS ? kRedSuitColor : kBlackSuitColor;
}

void drawSuitSign(platform::Graphics& g, int suit, double cx, double cy, double height, platform::Rgb color) {
    // Clears any stroke the caller had set, such as a court card's oval frame, which would
    // otherwise outline the sign too.
    g.lineStyle(0);
    g.beginFill(color);
    switch (suit) {
        case core::Suit::HEARTS:
            fillOutline(g, unitHeart(), cx, cy, height);
            break;
        case core::Suit::DIAMONDS:
            fillOutline(g, unitDiamond(), cx, cy, height);
            break;
        case core::Suit::SPADES: {
            // A heart turned over, narrowed a little, over the upper three quarters; the stem below.
            static const Outline stemOutline = stem(0.12, 0.2);
            // Turned over, the heart spans -0.39 to 0.39 and, after the shift, -0.5 to 0.28. At
            // height 100 the tip is at cy - 50 and the stem's base at cy + 50, so the whole sign
            // keeps the requested height.
            fillOutline(g, unitHeart(), cx, cy, height, 0.92, -0.78, -0.11);
            fillOutline(g, stemOutline, cx, cy, height);
            break;
        }
        case core::Suit::CLUBS: {
            static const Outline stemOutline = stem(0.05, 0.2);
            // The top circle reaches -0.265 - 0.235 = -0.5, the top of the box. The lower two are
            // 0.51 apart with radii adding up to 0.47, and the small fourth circle covers the gap
            // between them.
            const double r = 0.235 * height;
            g.drawCircle(cx, cy - 0.265 * height, r);
            g.drawCircle(cx - 0.255 * height, cy + 0.06 * height, r);
            g.drawCircle(cx + 0.255 * height, cy + 0.06 * height, r);
            g.drawCircle(cx, cy - 0.02 * height, 0.13 * height);
            fillOutline(g, stemOutline, cx, cy, height);
            break;
        }
        default:
            break;
    }
    g.endFill();
}

}  // namespace velmora::visual

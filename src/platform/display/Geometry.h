#pragma once
// Points, rectangles and 2-D affine matrices of the display tree.

#include <cstdint>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool empty() const { return !(width > 0) || !(height > 0); }
    bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rect united(const Rect& other) const;
    Rect intersected(const Rect& other) const;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// | a c tx |
// | b d ty |
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Scale, then rotate (degrees, clockwise on screen), then translate.
    static Matrix transform(double x, double y, double scaleX, double scaleY, double rotationDegrees);
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
    Matrix inverted() const;
    // (*this) after `inner`: points go through `inner` first.
    Matrix operator*(const Matrix& inner) const;
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

// Colours are 0xRRGGBB; alphas are 0 to 1.
using Rgb = std::uint32_t;

}  // namespace platform

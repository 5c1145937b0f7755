#include "platform/display/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace platform {

Rect Rect::united(const Rect& other) const {
    if (other.empty()) return *this;
    if (empty()) return other;
    const double left = std::min(x, other.x);
    const double top = std::min(y, other.y);
    const double r = std::max(right(), other.right());
    const double b = std::max(bottom(), other.bottom());
    return {left, top, r - left, b - top};
}

Rect Rect::intersected(const Rect& other) const {
    const double left = std::max(x, other.x);
    const double top = std::max(y, other.y);
    const double r = std::min(right(), other.right());
    const double b = std::min(bottom(), other.bottom());
    if (!(r > left) || !(b > top)) return {};
    return {left, top, r - left, b - top};
}

Matrix Matrix::transform(double x, double y, double scaleX, double scaleY, double rotationDegrees) {
    // Exact quarter turns keep exact zeros, so that bounds of a rotated box do not pick up rounding dust.
    double cosR = 1, sinR = 0;
    if (rotationDegrees != 0) {
        const double turns = std::fmod(rotationDegrees, 360.0);
        if (turns == 90 || turns == -270) {
            cosR = 0, sinR = 1;
        } else if (turns == 180 || turns == -180) {
            cosR = -1, sinR = 0;
        } else if (turns == 270 || turns == -90) {
            cosR = 0, sinR = -1;
        } else if (turns != 0) {
            const double rad = rotationDegrees * std::numbers::pi / 180.0;
            cosR = std::cos(rad);
            sinR = std::sin(rad);
        }
    }
    // With y pointing down, a positive angle turns the x axis towards the y axis: clockwise on screen.
    return {cosR * scaleX, sinR * scaleX, -sinR * scaleY, cosR * scaleY, x, y};
}

Rect Matrix::apply(const Rect& r) const {
    if (r.empty()) {
        const Point p = apply(Point{r.x, r.y});
        return {p.x, p.y, 0, 0};
    }
    const Point corners[4] = {apply(Point{r.x, r.y}), apply(Point{r.right(), r.y}), apply(Point{r.x, r.bottom()}),
                              apply(Point{r.right(), r.bottom()})};
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

Matrix Matrix::inverted() const {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) {
        // A collapsed transform (scale 0) has no inverse: every point maps to NaN, which no rectangle contains,
        // so nothing under it is hit.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan, nan, nan, nan, nan};
    }
    const double ia = d / det;
    const double ib = -b / det;
    const double ic = -c / det;
    const double id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Matrix Matrix::operator*(const Matrix& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
}

}  // namespace platform

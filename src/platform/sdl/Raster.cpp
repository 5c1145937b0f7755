#include "platform/sdl/Raster.h"

#include <cmath>

namespace platform {

namespace {

std::array<float, 4> premultiplied(Rgb color, double alpha) {
    const float a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
    return {a * ((color >> 16) & 0xFF) / 255.0f, a * ((color >> 8) & 0xFF) / 255.0f, a * (color & 0xFF) / 255.0f, a};
}

// The gradient's own square (-819.2..819.2 on both axes) placed on its box, turned by its angle: the mapping
// that prepared art and gradient boxes have always used.
Matrix gradientToLocal(const Rect& box, double angleDegrees) {
    const double r = angleDegrees * M_PI / 180.0;
    const double sx = box.width / 1638.4;
    const double sy = box.height / 1638.4;
    return Matrix{std::cos(r) * sx, std::sin(r) * sy, -std::sin(r) * sx, std::cos(r) * sy, box.x + box.width / 2,
                  box.y + box.height / 2};
}

}  // namespace

// [SECTION] Paint

Paint Paint::solidColor(Rgb color, double alpha) {
    Paint p;
    p.solid = premultiplied(color, alpha);
    return p;
}

Paint Paint::gradient(const Gradient& g, const Matrix& pixelToLocal, const Rect& shapeBox) {
    Paint p;
    p.kind = g.kind == Gradient::Kind::Radial ? Kind::Radial : Kind::Linear;
    const std::size_t n = g.colors.size();
    if (n == 0) return solidColor(0, 0);
    // Straight colours per stop; missing alphas count as opaque and missing ratios spread evenly.
    struct Stop {
        double ratio;
        double r, g, b, a;
    };
    std::vector<Stop> stops;
    for (std::size_t i = 0; i < n; ++i) {
        const double ratio = i < g.ratios.size() ? g.ratios[i] : (n == 1 ? 0.0 : 255.0 * i / (n - 1));
        const double alpha = i < g.alphas.size() ? std::clamp(g.alphas[i], 0.0, 1.0) : 1.0;
        const Rgb c = g.colors[i];
        stops.push_back({std::clamp(ratio, 0.0, 255.0), ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                         (c & 0xFF) / 255.0, alpha});
    }
    p.table.resize(256);
    for (int t = 0; t < 256; ++t) {
        std::size_t hi = 0;
        while (hi < stops.size() && stops[hi].ratio < t) ++hi;
        Stop s;
        if (hi == 0) {
            s = stops.front();
        } else if (hi == stops.size()) {
            s = stops.back();
        } else {
            const Stop& a = stops[hi - 1];
            const Stop& b = stops[hi];
            const double span = b.ratio - a.ratio;
            const double f = span > 0 ? (t - a.ratio) / span : 1.0;
            s = {static_cast<double>(t), a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                 a.a + (b.a - a.a) * f};
        }
        p.table[t] = {static_cast<float>(s.r * s.a), static_cast<float>(s.g * s.a), static_cast<float>(s.b * s.a),
                      static_cast<float>(s.a)};
    }
    const Rect box = g.box.empty() ? shapeBox : g.box;
    p.toGradient = gradientToLocal(box, g.angle).inverted() * pixelToLocal;
    return p;
}

std::array<float, 4> Paint::at(int x, int y) const {
    if (kind == Kind::Solid) return solid;
    const Point q = toGradient.apply(Point{x + 0.5, y + 0.5});
    double t;
    if (kind == Kind::Linear) {
        t = q.x / 1638.4 + 0.5;
    } else {
        t = std::sqrt(q.x * q.x + q.y * q.y) / 819.2;
    }
    const int i = static_cast<int>(std::clamp(t, 0.0, 1.0) * 255.0 + 0.5);
    return table[i];
}

// [SECTION] Canvas

Canvas::Canvas(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      px_(static_cast<std::size_t>(width_) * height_ * 4, 0.0f) {}

void Canvas::blendSpan(int y, int x0, int count, const float* coverage, const Paint& paint) {
    if (y < 0 || y >= height_) return;
    float* d = pixel(0, y);
    if (paint.kind == Paint::Kind::Solid) {
        const auto s = paint.solid;
        for (int i = 0; i < count; ++i) {
            const int x = x0 + i;
            if (x < 0 || x >= width_) continue;
            const float c = coverage[i];
            float* p = d + x * 4;
            const float inv = 1 - s[3] * c;
            p[0] = s[0] * c + p[0] * inv;
            p[1] = s[1] * c + p[1] * inv;
            p[2] = s[2] * c + p[2] * inv;
            p[3] = s[3] * c + p[3] * inv;
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int x = x0 + i;
        if (x < 0 || x >= width_) continue;
        const float c = coverage[i];
        const auto s = paint.at(x, y);
        float* p = d + x * 4;
        const float inv = 1 - s[3] * c;
        p[0] = s[0] * c + p[0] * inv;
        p[1] = s[1] * c + p[1] * inv;
        p[2] = s[2] * c + p[2] * inv;
        p[3] = s[3] * c + p[3] * inv;
    }
}

void Canvas::blendArgb(const std::uint32_t* argb, int w, int h, int pitchPixels, int x, int y, float alpha) {
    for (int j = 0; j < h; ++j) {
        const int cy = y + j;
        if (cy < 0 || cy >= height_) continue;
        const std::uint32_t* row = argb + static_cast<std::size_t>(j) * pitchPixels;
        for (int i = 0; i < w; ++i) {
            const int cx = x + i;
            if (cx < 0 || cx >= width_) continue;
            const std::uint32_t v = row[i];
            const float a = ((v >> 24) & 0xFF) / 255.0f * alpha;
            if (a <= 0) continue;
            float* p = pixel(cx, cy);
            const float inv = 1 - a;
            p[0] = a * ((v >> 16) & 0xFF) / 255.0f + p[0] * inv;
            p[1] = a * ((v >> 8) & 0xFF) / 255.0f + p[1] * inv;
            p[2] = a * (v & 0xFF) / 255.0f + p[2] * inv;
            p[3] = a + p[3] * inv;
        }
    }
}

std::vector<std::uint32_t> Canvas::toArgb() const {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width_) * height_);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float* p = &px_[i * 4];
        const float a = p[3];
        if (a <= 1.0f / 512) {
            out[i] = 0;
            continue;
        }
        const float k = 255.0f / a;
        auto ch = [&](float v) { return static_cast<std::uint32_t>(std::clamp(v * k + 0.5f, 0.0f, 255.0f)); };
        const std::uint32_t A = static_cast<std::uint32_t>(std::clamp(a * 255.0f + 0.5f, 0.0f, 255.0f));
        out[i] = (A << 24) | (ch(p[0]) << 16) | (ch(p[1]) << 8) | ch(p[2]);
    }
    return out;
}

std::vector<std::uint32_t> Canvas::toPremultiplied() const {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width_) * height_);
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f)); };
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float* p = &px_[i * 4];
        const std::uint32_t a = byte(p[3]);
        if (a == 0) {
            out[i] = 0;
            continue;
        }
        // A colour channel never exceeds its alpha in premultiplied form.
        out[i] = (a << 24) | (std::min(a, byte(p[0])) << 16) | (std::min(a, byte(p[1])) << 8) | std::min(a, byte(p[2]));
    }
    return out;
}

bool Canvas::opaque(int inset) const {
    if (width_ <= 2 * inset || height_ <= 2 * inset) return false;
    for (int y = inset; y < height_ - inset; ++y) {
        const float* p = pixel(0, y);
        for (int x = inset; x < width_ - inset; ++x)
            if (p[x * 4 + 3] < 254.5f / 255.0f) return false;
    }
    return true;
}

// [SECTION] Coverage

Coverage::Coverage(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), stride_(width_ + 3),
      acc_(static_cast<std::size_t>(stride_) * height_, 0.0f), rowCoverage_(stride_, 0.0f), minX_(1e300),
      maxX_(-1e300), minY_(height_), maxY_(-1) {}

void Coverage::line(Point p0, Point p1) {
    // Clamped to the canvas: to the left of it an edge still counts fully for the winding of the row.
    p0.x = std::clamp(p0.x, 0.0, static_cast<double>(width_));
    p1.x = std::clamp(p1.x, 0.0, static_cast<double>(width_));
    p0.y = std::clamp(p0.y, 0.0, static_cast<double>(height_));
    p1.y = std::clamp(p1.y, 0.0, static_cast<double>(height_));
    if (std::abs(p0.y - p1.y) < 1e-9) return;
    double dir = 1;
    if (p0.y > p1.y) {
        std::swap(p0, p1);
        dir = -1;
    }
    minX_ = std::min({minX_, p0.x, p1.x});
    maxX_ = std::max({maxX_, p0.x, p1.x});
    const int yStart = static_cast<int>(p0.y);
    const int yEnd = std::min(height_, static_cast<int>(std::ceil(p1.y)));
    minY_ = std::min(minY_, yStart);
    maxY_ = std::max(maxY_, yEnd - 1);
    const double dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    double x = p0.x;
    for (int y = yStart; y < yEnd; ++y) {
        float* row = &acc_[static_cast<std::size_t>(y) * stride_];
        const double dy = std::min(static_cast<double>(y + 1), p1.y) - std::max(static_cast<double>(y), p0.y);
        const double xnext = x + dxdy * dy;
        const double d = dy * dir;
        const double xa = std::min(x, xnext);
        const double xb = std::max(x, xnext);
        const double xaFloor = std::floor(xa);
        const int xai = static_cast<int>(xaFloor);
        const int xbi = static_cast<int>(std::ceil(xb));
        if (xbi <= xai + 1) {
            // The edge stays in one pixel column on this row: split its area by its mean position.
            const double xm = 0.5 * (x + xnext) - xaFloor;
            row[xai] += static_cast<float>(d - d * xm);
            row[xai + 1] += static_cast<float>(d * xm);
        } else {
            const double s = 1.0 / (xb - xa);
            const double xaf = xa - xaFloor;
            const double a0 = 0.5 * s * (1 - xaf) * (1 - xaf);
            const double xbf = xb - xbi + 1;
            const double am = 0.5 * s * xbf * xbf;
            row[xai] += static_cast<float>(d * a0);
            if (xbi == xai + 2) {
                row[xai + 1] += static_cast<float>(d * (1 - a0 - am));
            } else {
                const double a1 = s * (1.5 - xaf);
                row[xai + 1] += static_cast<float>(d * (a1 - a0));
                for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += static_cast<float>(d * s);
                const double a2 = a1 + (xbi - xai - 3) * s;
                row[xbi - 1] += static_cast<float>(d * (1 - a2 - am));
            }
            row[xbi] += static_cast<float>(d * am);
        }
        x = xnext;
    }
}

void Coverage::polygon(const std::vector<Point>& points) {
    if (points.size() < 3) return;
    for (std::size_t i = 0; i < points.size(); ++i) line(points[i], points[(i + 1) % points.size()]);
}

void Coverage::fill(Canvas& canvas, const Paint& paint) {
    resolve([&](int y, int x0, int count, const float* c) { canvas.blendSpan(y, x0, count, c, paint); });
}

// [SECTION] Blur

namespace {

// One box pass over `n` values `stride` apart; outside the line counts as clear.
void boxLine(float* data, int n, int stride, int radius, std::vector<float>& scratch) {
    if (radius <= 0 || n <= 0) return;
    scratch.resize(n);
    for (int i = 0; i < n; ++i) scratch[i] = data[static_cast<std::size_t>(i) * stride];
    const float inv = 1.0f / (2 * radius + 1);
    float sum = 0;
    for (int i = 0; i < std::min(radius, n); ++i) sum += scratch[i];
    for (int i = 0; i < n; ++i) {
        if (i + radius < n) sum += scratch[i + radius];
        data[static_cast<std::size_t>(i) * stride] = std::max(0.0f, sum * inv);
        if (i - radius >= 0) sum -= scratch[i - radius];
    }
}

int passRadius(double blur) {
    // Three passes of width w spread like one box of width w * sqrt(3).
    const double width = blur / std::sqrt(3.0);
    return std::max(0, static_cast<int>(std::lround((width - 1) / 2)));
}

}  // namespace

void blurAlpha(std::vector<float>& alpha, int width, int height, double blurX, double blurY) {
    if (width <= 0 || height <= 0 || alpha.size() < static_cast<std::size_t>(width) * height) return;
    std::vector<float> scratch;
    const int rx = passRadius(blurX);
    const int ry = passRadius(blurY);
    for (int pass = 0; pass < 3; ++pass) {
        if (rx > 0)
            for (int y = 0; y < height; ++y) boxLine(&alpha[static_cast<std::size_t>(y) * width], width, 1, rx, scratch);
        if (ry > 0)
            for (int x = 0; x < width; ++x) boxLine(&alpha[x], height, width, ry, scratch);
    }
}

// [SECTION] Resampling

Canvas canvasFromArgb(const std::uint32_t* argb, int width, int height) {
    Canvas c(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = argb[static_cast<std::size_t>(y) * width + x];
            const float a = ((v >> 24) & 0xFF) / 255.0f;
            float* p = c.pixel(x, y);
            p[0] = a * ((v >> 16) & 0xFF) / 255.0f;
            p[1] = a * ((v >> 8) & 0xFF) / 255.0f;
            p[2] = a * (v & 0xFF) / 255.0f;
            p[3] = a;
        }
    }
    return c;
}

PlacedCanvas resample(const Canvas& src, const Matrix& toDst, bool smooth, int maxSide) {
    PlacedCanvas out;
    if (src.width() <= 0 || src.height() <= 0) return out;
    if (!(std::abs(toDst.a * toDst.d - toDst.b * toDst.c) > 1e-12)) return out;
    const Rect box = toDst.apply(Rect{0, 0, static_cast<double>(src.width()), static_cast<double>(src.height())});
    const int x0 = static_cast<int>(std::floor(box.x));
    const int y0 = static_cast<int>(std::floor(box.y));
    const int x1 = static_cast<int>(std::ceil(box.right()));
    const int y1 = static_cast<int>(std::ceil(box.bottom()));
    if (x1 - x0 > maxSide || y1 - y0 > maxSide || x1 <= x0 || y1 <= y0) return out;
    out.canvas = Canvas(x1 - x0, y1 - y0);
    out.originX = x0;
    out.originY = y0;
    const Matrix back = toDst.inverted();
    const int sw = src.width(), sh = src.height();
    auto texel = [&](int x, int y) -> const float* {
        static const float clear[4] = {0, 0, 0, 0};
        return x < 0 || y < 0 || x >= sw || y >= sh ? clear : src.pixel(x, y);
    };
    for (int y = 0; y < out.canvas.height(); ++y) {
        for (int x = 0; x < out.canvas.width(); ++x) {
            const Point q = back.apply(Point{x0 + x + 0.5, y0 + y + 0.5});
            float* d = out.canvas.pixel(x, y);
            if (!smooth) {
                const float* s = texel(static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y)));
                for (int k = 0; k < 4; ++k) d[k] = s[k];
                continue;
            }
            const double fx = q.x - 0.5, fy = q.y - 0.5;
            const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
            const float tx = static_cast<float>(fx - ix), ty = static_cast<float>(fy - iy);
            const float* p00 = texel(ix, iy);
            const float* p10 = texel(ix + 1, iy);
            const float* p01 = texel(ix, iy + 1);
            const float* p11 = texel(ix + 1, iy + 1);
            for (int k = 0; k < 4; ++k) {
                const float top = p00[k] + (p10[k] - p00[k]) * tx;
                const float bottom = p01[k] + (p11[k] - p01[k]) * tx;
                d[k] = top + (bottom - top) * ty;
            }
        }
    }
    return out;
}

}  // namespace platform

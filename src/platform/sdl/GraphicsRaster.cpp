#include "platform/sdl/GraphicsRaster.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/BandHelpers.h"
#include "platform/sdl/Raster.h"

namespace platform {

namespace {

using Contour = std::vector<Point>;

// Enough segments that a flattened arc of `pixelRadius` stays within a quarter pixel of the true curve.
int arcSegments(double pixelRadius) {
    if (!(pixelRadius > 0.5)) return 8;
    const double step = std::acos(std::max(-1.0, 1.0 - 0.25 / pixelRadius));
    return std::clamp(static_cast<int>(std::ceil(2 * M_PI / step)), 8, 512);
}

double signedArea(const Contour& c) {
    double a = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Point& p = c[i];
        const Point& q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

// Turns the contour so that its area has the given sign: outlines positive, holes negative.
Contour oriented(Contour c, bool positive) {
    if ((signedArea(c) >= 0) != positive) std::reverse(c.begin(), c.end());
    return c;
}

Contour ellipse(double cx, double cy, double rx, double ry, double pixelRadius) {
    Contour c;
    if (!(rx > 0) || !(ry > 0)) return c;
    const int n = arcSegments(pixelRadius);
    c.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        c.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return c;
}

Contour rect(double x, double y, double w, double h) {
    if (!(w > 0) || !(h > 0)) return {};
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

Contour roundRect(double x, double y, double w, double h, double r, double pixelPerUnit) {
    if (!(w > 0) || !(h > 0)) return {};
    r = std::min({r, w / 2, h / 2});
    if (!(r * pixelPerUnit > 0.05)) return rect(x, y, w, h);
    const int quarter = std::max(2, arcSegments(r * pixelPerUnit) / 4);
    Contour c;
    c.reserve(4 * (quarter + 1));
    const double cx[4] = {x + w - r, x + w - r, x + r, x + r};
    const double cy[4] = {y + r, y + h - r, y + h - r, y + r};
    const double start[4] = {-M_PI / 2, 0, M_PI / 2, M_PI};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= quarter; ++i) {
            const double t = start[k] + (M_PI / 2) * i / quarter;
            c.push_back({cx[k] + r * std::cos(t), cy[k] + r * std::sin(t)});
        }
    }
    return c;
}

// The outline of a closed command grown (delta > 0) or shrunk by `delta` units.
Contour outline(const DrawCommand& cmd, double delta, double pixelPerUnit) {
    const Rect& r = cmd.rect;
    switch (cmd.kind) {
        case DrawCommand::Kind::Rect:
            return rect(r.x - delta, r.y - delta, r.width + 2 * delta, r.height + 2 * delta);
        case DrawCommand::Kind::RoundRect:
            return roundRect(r.x - delta, r.y - delta, r.width + 2 * delta, r.height + 2 * delta,
                             std::max(0.0, cmd.radius + delta), pixelPerUnit);
        case DrawCommand::Kind::Circle:
        case DrawCommand::Kind::Ellipse: {
            const double rx = r.width / 2 + delta;
            const double ry = r.height / 2 + delta;
            return ellipse(r.x + r.width / 2, r.y + r.height / 2, rx, ry, std::max(rx, ry) * pixelPerUnit);
        }
        case DrawCommand::Kind::Path:
            return cmd.points;
    }
    return {};
}

// A stroke along a polyline: a band per segment and a disc at every point (round joins and caps), all turning the
// same way so that they add up to their union.
std::vector<Contour> polylineStroke(const std::vector<Point>& pts, bool closed, double half, double pixelPerUnit) {
    std::vector<Contour> out;
    const std::size_t n = pts.size();
    if (n == 0 || !(half > 0)) return out;
    const std::size_t segments = closed && n > 2 ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Point a = pts[i];
        const Point b = pts[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        if (len <= 0) continue;
        const double nx = -dy / len * half, ny = dx / len * half;
        out.push_back(
            oriented({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, true));
    }
    for (const Point& p : pts) out.push_back(oriented(ellipse(p.x, p.y, half, half, half * pixelPerUnit), true));
    return out;
}

Rect boxOf(const DrawCommand& cmd) {
    if (cmd.kind != DrawCommand::Kind::Path) return cmd.rect;
    if (cmd.points.empty()) return {};
    double x0 = cmd.points[0].x, x1 = x0, y0 = cmd.points[0].y, y1 = y0;
    for (const Point& p : cmd.points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The canvas box of a local rectangle under an axis-aligned map.
struct Box {
    double x0, y0, x1, y1;
};
Box boxThrough(const Matrix& m, double x, double y, double w, double h) {
    const Point a = m.apply(Point{x, y}), b = m.apply(Point{x + w, y + h});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// How much of the unit span [i, i + 1) lies in [lo, hi).
inline float overlap(int i, double lo, double hi) {
    return static_cast<float>(std::clamp(std::min(i + 1.0, hi) - std::max(static_cast<double>(i), lo), 0.0, 1.0));
}

// Paints an axis-aligned box, less an optional box inside it, with exact coverage and no accumulation: rectangles
// and their borders are most of what the art draws.
void fillBox(Canvas& canvas, const Box& outer, const Box* inner, const Paint& paint, int rows) {
    const int x0 = std::max(0, static_cast<int>(std::floor(outer.x0)));
    const int x1 = std::min(canvas.width(), static_cast<int>(std::ceil(outer.x1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(outer.y0)));
    const int y1 = std::min(rows, static_cast<int>(std::ceil(outer.y1)));
    if (x1 <= x0 || y1 <= y0) return;
    const int n = x1 - x0;
    std::vector<float> across(n), hole(n, 0.0f), scratch(n);
    for (int i = 0; i < n; ++i) across[i] = overlap(x0 + i, outer.x0, outer.x1);
    if (inner)
        for (int i = 0; i < n; ++i) hole[i] = overlap(x0 + i, inner->x0, inner->x1);
    // The columns fall into a few stretches of one coverage across (the edges, the border, the hole), so that a
    // row is worked out per stretch rather than per pixel.
    std::vector<int> columns;
    for (int i = 0; i < n; ++i)
        if (i == 0 || across[i] != across[i - 1] || hole[i] != hole[i - 1]) columns.push_back(i);
    std::vector<Canvas::CoverageRun> runs;
    for (int y = y0; y < y1; ++y) {
        const float down = overlap(y, outer.y0, outer.y1);
        const float holeDown = inner ? overlap(y, inner->y0, inner->y1) : 0.0f;
        runs.clear();
        for (int i : columns) {
            const float c = std::max(0.0f, across[i] * down - hole[i] * holeDown);
            if (runs.empty() || runs.back().coverage != c) runs.push_back({x0 + i, c});
        }
        canvas.blendRuns(y, runs.data(), runs.size(), x1, paint, scratch.data());
    }
}

// Rows rasterized at a time: small enough that the band's canvas and accumulator stay in the cache at any width.
constexpr int kBandRows = 64;
// Drawings at least this large (a screen-wide background, a poster) have their bands drawn by the helper threads.
constexpr int kSharedBands = 4;
constexpr long kSharedPixels = 256 * 1024;

// One fill of the drawing in canvas pixels: an axis-aligned box (less a hole) or contours, and its paint.
struct Layer {
    bool isBox = false;
    Box outer{0, 0, 0, 0}, inner{0, 0, 0, 0};
    bool hollow = false;
    std::vector<Contour> contours;
    double top = 0, bottom = 0;  // the rows it reaches
    Paint paint;
};

void reach(Layer& layer, double y0, double y1) {
    layer.top = std::min(layer.top, y0);
    layer.bottom = std::max(layer.bottom, y1);
}

Layer boxLayer(const Box& outer, const Box* inner, Paint paint) {
    Layer l;
    l.isBox = true;
    l.outer = outer;
    if (inner) l.inner = *inner;
    l.hollow = inner != nullptr;
    l.top = outer.y0;
    l.bottom = outer.y1;
    l.paint = std::move(paint);
    return l;
}

Box shifted(const Box& b, double dy) {
    return {b.x0, b.y0 - dy, b.x1, b.y1 - dy};
}

}  // namespace

ClipRect pictureBox(const Graphics& graphics, const Matrix& linear) {
    const Rect b = graphics.bounds();
    if (graphics.empty() || b.empty()) return {};
    const Matrix l{linear.a, linear.b, linear.c, linear.d, 0, 0};
    const double sx = std::hypot(l.a, l.b), sy = std::hypot(l.c, l.d);
    if (!(sx > 0) || !(sy > 0) || !(std::abs(l.a * l.d - l.b * l.c) > 1e-12)) return {};
    // A pixel more all round, for the anti-aliased edges.
    constexpr int kPad = 1;
    const Rect screen = l.apply(b);
    return {static_cast<int>(std::floor(screen.x)) - kPad, static_cast<int>(std::floor(screen.y)) - kPad,
            static_cast<int>(std::ceil(screen.right())) + kPad, static_cast<int>(std::ceil(screen.bottom())) + kPad};
}

RasterImage rasterize(const Graphics& graphics, const Matrix& linear, const ClipRect* within) {
    return rasterize(graphics, linear, within, BandHelpers::shared());
}

RasterImage rasterize(const Graphics& graphics, const Matrix& linear, const ClipRect* within, BandHelpers& helpers) {
    RasterImage img;
    ClipRect box = pictureBox(graphics, linear);
    if (within) box = box.intersected(*within);
    if (box.empty()) return img;
    const Matrix l{linear.a, linear.b, linear.c, linear.d, 0, 0};
    const double ppu = std::max(std::hypot(l.a, l.b), std::hypot(l.c, l.d));
    const int x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
    if (x1 - x0 > kMaxPictureSide || y1 - y0 > kMaxPictureSide) return img;
    img.width = x1 - x0;
    img.height = y1 - y0;
    img.originX = x0;
    img.originY = y0;

    const Matrix localToPixel = Matrix::translation(-x0, -y0) * l;
    const Matrix pixelToLocal = localToPixel.inverted();

    // The drawing's fills in canvas pixels, worked out once for all bands.
    std::vector<Layer> layers;
    auto contourLayer = [&](Paint paint) -> Layer& {
        Layer& layer = layers.emplace_back();
        layer.top = 1e300;
        layer.bottom = -1e300;
        layer.paint = std::move(paint);
        return layer;
    };
    auto add = [&](Layer& layer, const Contour& c) {
        if (c.size() < 3) return;
        Contour& placed = layer.contours.emplace_back();
        placed.reserve(c.size());
        for (const Point& p : c) {
            placed.push_back(localToPixel.apply(p));
            reach(layer, placed.back().y, placed.back().y);
        }
    };

    const bool axisAligned = std::abs(l.b) < 1e-12 && std::abs(l.c) < 1e-12;
    for (const DrawCommand& cmd : graphics.commands()) {
        const bool closedShape = cmd.kind != DrawCommand::Kind::Path || cmd.closed;
        if (axisAligned && cmd.kind == DrawCommand::Kind::Rect) {
            const Rect& r = cmd.rect;
            if (cmd.fill.kind != Fill::Kind::None) {
                Paint paint = cmd.fill.kind == Fill::Kind::Solid ? Paint::solidColor(cmd.fill.color, cmd.fill.alpha)
                                                                 : Paint::gradient(cmd.fill.gradient, pixelToLocal, r);
                layers.push_back(boxLayer(boxThrough(localToPixel, r.x, r.y, r.width, r.height), nullptr, paint));
            }
            if (cmd.stroke.thickness > 0 && cmd.stroke.alpha > 0) {
                const double h = cmd.stroke.thickness / 2;
                const Box outer = boxThrough(localToPixel, r.x - h, r.y - h, r.width + 2 * h, r.height + 2 * h);
                const bool hollow = r.width > 2 * h && r.height > 2 * h;
                const Box inner = hollow ? boxThrough(localToPixel, r.x + h, r.y + h, r.width - 2 * h, r.height - 2 * h)
                                         : Box{0, 0, 0, 0};
                layers.push_back(
                    boxLayer(outer, hollow ? &inner : nullptr, Paint::solidColor(cmd.stroke.color, cmd.stroke.alpha)));
            }
            continue;
        }
        if (cmd.fill.kind != Fill::Kind::None && (cmd.kind != DrawCommand::Kind::Path || cmd.points.size() >= 3)) {
            Layer& layer = contourLayer(cmd.fill.kind == Fill::Kind::Solid
                                            ? Paint::solidColor(cmd.fill.color, cmd.fill.alpha)
                                            : Paint::gradient(cmd.fill.gradient, pixelToLocal, boxOf(cmd)));
            add(layer, outline(cmd, 0, ppu));
        }
        if (cmd.stroke.thickness > 0 && cmd.stroke.alpha > 0) {
            const double half = cmd.stroke.thickness / 2;
            Layer& layer = contourLayer(Paint::solidColor(cmd.stroke.color, cmd.stroke.alpha));
            if (cmd.kind == DrawCommand::Kind::Path) {
                for (const Contour& c : polylineStroke(cmd.points, closedShape, half, ppu)) add(layer, c);
            } else {
                add(layer, oriented(outline(cmd, half, ppu), true));
                Contour inner = outline(cmd, -half, ppu);
                if (inner.size() >= 3 && std::abs(signedArea(inner)) > 0) add(layer, oriented(std::move(inner), false));
            }
        }
    }

    img.picture.begin(img.width, img.height);
    const int bandRows = std::min(kBandRows, img.height);
    auto drawBand = [&](int band, Canvas& canvas) {
        const int top = band * bandRows;
        const int rows = std::min(bandRows, img.height - top);
        Coverage coverage(img.width, rows);
        const double dy = top;
        for (const Layer& layer : layers) {
            if (layer.bottom < top || layer.top > top + rows) continue;
            // The band's rows are the canvas's from `top`: a gradient is looked up where the row really is.
            Paint paint = layer.paint;
            paint.toGradient = layer.paint.toGradient * Matrix::translation(0, dy);
            if (layer.isBox) {
                const Box inner = shifted(layer.inner, dy);
                fillBox(canvas, shifted(layer.outer, dy), layer.hollow ? &inner : nullptr, paint, rows);
                continue;
            }
            for (const Contour& c : layer.contours)
                for (std::size_t i = 0; i < c.size(); ++i) {
                    const Point& a = c[i];
                    const Point& e = c[(i + 1) % c.size()];
                    coverage.line({a.x, a.y - dy}, {e.x, e.y - dy});
                }
            coverage.fill(canvas, paint);
        }
    };
    // Each band is made into runs as soon as it is drawn (by whichever thread drew it); the runs are added to the
    // picture in order.
    const int bands = (img.height + bandRows - 1) / bandRows;
    std::vector<Picture::Band> made(bands);
    const BandHelpers::Draw draw = [&](int band, Canvas& canvas) {
        drawBand(band, canvas);
        made[band] = Picture::scan(canvas.row(0), img.width, std::min(bandRows, img.height - band * bandRows),
                                   band * bandRows);
    };
    const BandHelpers::Take take = [&](int band, const Canvas&) { img.picture.addBand(std::move(made[band])); };
    if (bands >= kSharedBands && static_cast<long>(img.width) * img.height >= kSharedPixels)
        helpers.run(bands, img.width, bandRows, draw, take);
    else
        BandHelpers::runHere(bands, img.width, bandRows, draw, take);
    img.picture.finish();
    return img;
}

}  // namespace platform

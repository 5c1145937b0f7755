/*
 * Turns drawing calls into a list of commands, then measures that list and tests points against
 * it. The style setters only change the current fill and stroke, and push() stamps both onto each
 * new command, so a style must be set before the shape it is for. Successive lineTo calls extend
 * one path command until another drawing or style call ends it. Each edit of the list goes through
 * own(), which separates it from sharing copies, and then changed(), which outdates the cached
 * bounds and tells the owning object.
 */
#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObject.h"

namespace platform {

namespace {

Rect normalized(double x, double y, double w, double h) {
    // The origin moves while the width is still negative: x 10 with w -4 becomes x 6 with w 4.
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    return {x, y, w, h};
}

Rect pathBox(const std::vector<Point>& points) {
    if (points.empty()) return {};
    double left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

Rect outset(Rect r, double by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

Rect commandBox(const DrawCommand& c) {
    return c.kind == DrawCommand::Kind::Path ? pathBox(c.points) : c.rect;
}

bool insideRoundRect(const Rect& r, double radius, Point p) {
    if (!r.contains(p)) return false;
    if (radius <= 0) return true;
    // Outside the corner circles only in the four corner squares.
    const double cx = std::clamp(p.x, r.x + radius, r.right() - radius);
    const double cy = std::clamp(p.y, r.y + radius, r.bottom() - radius);
    // With a 100 by 20 box at the origin and radius 10, point (2, 2) clamps to (10, 10), and 64 +
    // 64 exceeds 100, so it is outside. Point (50, 2) clamps to (50, 10), and 64 passes.
    const double dx = p.x - cx, dy = p.y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

bool insideEllipse(const Rect& r, Point p) {
    // Turned down before the half sizes are divided by.
    if (r.empty()) return false;
    const double rx = r.width / 2, ry = r.height / 2;
    const double dx = (p.x - (r.x + rx)) / rx, dy = (p.y - (r.y + ry)) / ry;
    return dx * dx + dy * dy <= 1;
}

// Even-odd rule: a point is inside when a ray from it crosses the outline an odd number of times.
bool insidePolygon(const std::vector<Point>& pts, Point p) {
    if (pts.size() < 3) return false;
    bool inside = false;
    // Starting j at the last point tests the closing edge too, so the outline need not return to
    // its first point.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Point& a = pts[i];
        const Point& b = pts[j];
        // One strict and one non-strict side count a vertex shared by two edges once when the
        // outline passes through it. Horizontal edges never qualify, which keeps the division
        // below from a zero divisor.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double xCross = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < xCross) inside = !inside;
        }
    }
    return inside;
}

}  // namespace

Graphics& Graphics::operator=(const Graphics& other) {
    if (this == &other) return *this;
    const bool measured = other.boundsRevision_ == other.revision_;
    commands_ = other.commands_;
    fill_ = other.fill_;
    stroke_ = other.stroke_;
    pathOpen_ = other.pathOpen_;
    pen_ = other.pen_;
    // Revisions 3 and 7 end at 8, since changed() adds one to the larger.
    revision_ = std::max(revision_, other.revision_);
    changed();
    bounds_ = other.bounds_;
    // The copied bounds are filed under the new revision if they were current in the source;
    // otherwise UINT64_MAX marks them as unmeasured.
    boundsRevision_ = measured ? revision_ : UINT64_MAX;
    return *this;
}

const std::vector<DrawCommand>& Graphics::commands() const {
    static const std::vector<DrawCommand> none;
    return commands_ ? *commands_ : none;
}

std::vector<DrawCommand>& Graphics::own() {
    if (!commands_) {
        commands_ = std::make_shared<std::vector<DrawCommand>>();
    } else if (commands_.use_count() > 1) {
        // The other holders keep the old vector, so a reference taken from commands() must not be
        // kept across a drawing call.
        commands_ = std::make_shared<std::vector<DrawCommand>>(*commands_);
    }
    return *commands_;
}

void Graphics::changed() {
    ++revision_;
    DisplayObject::markChanged();
    if (owner_.object) owner_.object->invalidateHitBox();
}

void Graphics::clear() {
    const bool had = !empty();
    // Emptied in place when no copy shares the commands, so that a drawing redrawn often keeps its storage.
    if (commands_ && commands_.use_count() == 1) {
        commands_->clear();
    } else {
        commands_.reset();
    }
    fill_ = {};
    stroke_ = {};
    pathOpen_ = false;
    pen_ = {};
    // Clearing an empty drawing leaves the revision alone, so nothing is redrawn for a mere style
    // reset.
    if (had) changed();
}

void Graphics::beginFill(Rgb color, double alpha) {
    // Ending the path makes the next lineTo start a command that carries the new fill.
    pathOpen_ = false;
    fill_ = {};
    fill_.kind = Fill::Kind::Solid;
    fill_.color = color;
    fill_.alpha = alpha;
}

void Graphics::beginGradientFill(Gradient gradient) {
    pathOpen_ = false;
    fill_ = {};
    fill_.kind = Fill::Kind::Gradient;
    fill_.gradient = std::move(gradient);
}

void Graphics::endFill() {
    pathOpen_ = false;
    fill_ = {};
}

void Graphics::lineStyle(double thickness, Rgb color, double alpha) {
    // A new style starts a new path from the pen, so that earlier segments keep the style they were drawn in.
    pathOpen_ = false;
    stroke_ = {std::max(0.0, thickness), color, alpha};
}

void Graphics::push(DrawCommand c) {
    c.fill = fill_;
    c.stroke = stroke_;
    own().push_back(std::move(c));
    changed();
}

void Graphics::drawRect(double x, double y, double w, double h) {
    pathOpen_ = false;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Rect;
    c.rect = normalized(x, y, w, h);
    push(std::move(c));
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ellipseWidth) {
    pathOpen_ = false;
    DrawCommand c;
    c.kind = DrawCommand::Kind::RoundRect;
    c.rect = normalized(x, y, w, h);
    // The radius stops at half the shorter side, which insideRoundRect needs for its clamp ranges:
    // a 100 by 20 box with ellipseWidth 60 gets 10, not 30.
    c.radius = std::clamp(ellipseWidth / 2, 0.0, std::min(c.rect.width, c.rect.height) / 2);
    push(std::move(c));
}

void Graphics::drawCircle(double cx, double cy, double r) {
    pathOpen_ = false;
    r = std::abs(r);
    DrawCommand c;
    c.kind = DrawCommand::Kind::Circle;
    c.rect = {cx - r, cy - r, 2 * r, 2 * r};
    c.radius = r;
    push(std::move(c));
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    pathOpen_ = false;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Ellipse;
    c.rect = normalized(x, y, w, h);
    push(std::move(c));
}

void Graphics::moveTo(double x, double y) {
    // Only the pen moves; no command exists until a lineTo follows.
    pathOpen_ = false;
    pen_ = {x, y};
}

void Graphics::lineTo(double x, double y) {
    if (!pathOpen_) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Path;
        c.points.push_back(pen_);
        c.closed = fill_.kind != Fill::Kind::None;
        push(std::move(c));
        // While this is true the last command must be a path, because lineTo appends to whatever
        // is last. Every other drawing call therefore resets it.
        pathOpen_ = true;
    }
    own().back().points.push_back({x, y});
    pen_ = {x, y};
    // Needed even after push() has reported the new path: bounds measured at that moment would
    // lack the point just added.
    changed();
}

Rect Graphics::bounds() const {
    if (boundsRevision_ == revision_) return bounds_;
    Rect out;
    for (const DrawCommand& c : commands()) {
        Rect box = commandBox(c);
        // Half the stroke lies on each side of the outline: a line from (0, 5) to (10, 5) of
        // thickness 2 gives a box at (-1, 4), 12 wide and 2 high.
        if (c.stroke.thickness > 0) box = outset(box, c.stroke.thickness / 2);
        out = out.united(box);
    }
    bounds_ = out;
    boundsRevision_ = revision_;
    return bounds_;
}

bool Graphics::hit(Point p) const {
    for (const DrawCommand& c : commands()) {
        // The fill's kind decides, not its alpha, so a fully transparent fill still takes hits.
        if (c.fill.kind == Fill::Kind::None) {
            // Lines and outlines are thin: their box is a fair target for a finger.
            if (c.stroke.thickness > 0 && outset(commandBox(c), c.stroke.thickness / 2).contains(p)) return true;
            continue;
        }
        switch (c.kind) {
            case DrawCommand::Kind::Rect:
                if (c.rect.contains(p)) return true;
                break;
            case DrawCommand::Kind::RoundRect:
                if (insideRoundRect(c.rect, c.radius, p)) return true;
                break;
            case DrawCommand::Kind::Circle:
            case DrawCommand::Kind::Ellipse:
                if (insideEllipse(c.rect, p)) return true;
                break;
            case DrawCommand::Kind::Path:
                if (insidePolygon(c.points, p)) return true;
                break;
        }
    }
    return false;
}

}  // namespace platform

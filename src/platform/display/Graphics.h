#pragma once
// Vector drawing commands of a Shape or a Container: fills (solid or gradient), strokes, rectangles with rounded
// corners, circles, ellipses and paths. The renderer draws the list in order; hit tests use the filled areas.
//
// A copy shares the commands with its original until either draws again (copy on write), so that a drawing made
// once can be handed to many objects cheaply: the card faces are drawn once per card and shared by every deal.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Geometry.h"

namespace platform {

class DisplayObject;

struct Gradient {
    enum class Kind { Linear, Radial };
    Kind kind = Kind::Linear;
    std::vector<Rgb> colors;
    std::vector<double> alphas;  // one per colour
    std::vector<double> ratios;  // 0 to 255, one per colour
    double angle = 0;            // linear: degrees, 0 runs left to right, 90 top to bottom
    // The box the gradient spans; empty means the bounds of the shape it fills.
    Rect box;
};

struct Fill {
    enum class Kind { None, Solid, Gradient };
    Kind kind = Kind::None;
    Rgb color = 0;
    double alpha = 1;
    Gradient gradient;
};

struct Stroke {
    double thickness = 0;  // 0: no stroke
    Rgb color = 0;
    double alpha = 1;
};

struct DrawCommand {
    enum class Kind { Rect, RoundRect, Circle, Ellipse, Path };
    Kind kind = Kind::Rect;
    Fill fill;
    Stroke stroke;
    Rect rect;                  // Rect, RoundRect, Ellipse; a Circle's bounding square
    double radius = 0;          // RoundRect: corner radius
    std::vector<Point> points;  // Path
    bool closed = false;        // Path: filled paths are closed
};

class Graphics {
public:
    Graphics() = default;
    // A copy costs no more than a move would: the commands are shared.
    Graphics(const Graphics&) = default;
    // Taking another drawing is a change like any other: the revision moves past both, so that a renderer never
    // takes the new drawing for the one it drew before.
    Graphics& operator=(const Graphics& other);

    void clear();
    void beginFill(Rgb color, double alpha = 1);
    void beginGradientFill(Gradient gradient);
    void endFill();
    void lineStyle(double thickness = 0, Rgb color = 0, double alpha = 1);

    void drawRect(double x, double y, double w, double h);
    // `ellipseWidth` is the diameter of the corner, as in the runtime the art was designed for.
    void drawRoundRect(double x, double y, double w, double h, double ellipseWidth);
    void drawCircle(double cx, double cy, double r);
    void drawEllipse(double x, double y, double w, double h);
    void moveTo(double x, double y);
    void lineTo(double x, double y);

    const std::vector<DrawCommand>& commands() const;
    bool empty() const { return !commands_ || commands_->empty(); }
    // Bounds of everything drawn, strokes included.
    Rect bounds() const;
    // Whether a filled area (or, without fill, a stroke's box) covers the point. Filled paths use the even-odd rule.
    bool hit(Point p) const;
    // Grows on every change, so that a renderer can cache what it drew.
    std::uint64_t revision() const { return revision_; }

private:
    void push(DrawCommand c);
    void changed();
    // The commands, to be changed: copied first while another Graphics shares them.
    std::vector<DrawCommand>& own();

    friend class Container;
    friend class Shape;
    // The object whose drawing this is, told of every change so that its hit box is measured again. A copy is a
    // drawing of no object until it is given to one.
    struct Owner {
        DisplayObject* object = nullptr;
        Owner() = default;
        Owner(const Owner&) {}
        Owner& operator=(const Owner&) { return *this; }
    };
    Owner owner_;

    // Null while nothing is drawn; shared with copies until one of them draws.
    std::shared_ptr<std::vector<DrawCommand>> commands_;
    Fill fill_;
    Stroke stroke_;
    bool pathOpen_ = false;
    Point pen_;  // where the next lineTo starts
    std::uint64_t revision_ = 0;
    // The bounds and the revision they were measured at, good while the revision stands (every change moves it):
    // hit tests ask for them at every tap, and an outline has a hundred points.
    mutable Rect bounds_;
    mutable std::uint64_t boundsRevision_ = UINT64_MAX;
};

}  // namespace platform

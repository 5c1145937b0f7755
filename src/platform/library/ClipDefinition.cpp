// Reading the JSON art format into ClipDefinitions.
//
// Index:
// [SECTION] Reporting and typed fields
// [SECTION] Colours, fills and drawings
// [SECTION] Frames and poses
// [SECTION] Children
// [SECTION] Clips

#include "platform/library/ClipDefinition.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <span>

#include <nlohmann/json.hpp>

#include "platform/core/Trace.h"

namespace platform {

namespace {

using nlohmann::json;

// Limits that keep a broken or hostile file from asking for absurd work.
constexpr int kMaxFrames = 10000;
// Levels of inline clips and containers inside one definition; readNested compares its depth with
// this before it recurses.
constexpr int kMaxDepth = 32;
// Upper bound for the width and the height a bitmap child may ask for.
constexpr double kMaxPictureSide = 8192;

using Keys = std::span<const std::string_view>;

// These lists only feed checkKeys, which reports strangers and removes nothing. A field that a
// reader looks up but no list names would still take effect, yet be traced as unknown, so a new
// field needs both.
constexpr std::string_view kGradientKeys[] = {"linear", "radial"};
constexpr std::string_view kGradientSpecKeys[] = {"colors", "alphas", "ratios", "angle", "box"};
constexpr std::string_view kStrokeKeys[] = {"width", "color", "alpha"};
constexpr std::string_view kDrawItemKeys[] = {"fill", "alpha", "stroke", "radius", "closed"};
constexpr std::string_view kShapeKeys[] = {"draw"};
constexpr std::string_view kDefinitionKeys[] = {"kind", "frames", "totalFrames", "mouseChildren"};

// [SECTION] Reporting and typed fields

// Reads the fields of one object and reports what is wrong with them, naming where it stands in the art file.
class Reader {
  public:
    explicit Reader(std::string where) : where_(std::move(where)) {}

    // The path grows by one step and is copied, so the parent reader is unchanged: "hero" and then
    // "draw[2]" gives "hero > draw[2]".
    Reader nested(std::string_view part) const { return Reader(where_ + " > " + std::string(part)); }
    void trace(std::string_view message) const { debugTrace("library", where_ + ": " + std::string(message)); }
    // Reports only; leaving the value out is up to the caller, which returns nothing or keeps its
    // default.
    void wrongType(std::string_view key, std::string_view expected) const {
        trace("\"" + std::string(key) + "\" should be " + std::string(expected) + "; left out");
    }

    // Reports every key of `o` that none of the lists knows. Keys starting with "//" are comments.
    void checkKeys(const json& o, std::initializer_list<Keys> allowed, std::string_view what) const {
        for (const auto& [key, value] : o.items()) {
            if (key.starts_with("//")) continue;
            bool known = false;
            for (const Keys& list : allowed) known = known || std::find(list.begin(), list.end(), key) != list.end();
            if (!known) trace("unknown key \"" + key + "\" for " + std::string(what) + "; ignored");
        }
    }

    // The pointer leads into `o` and is good only while that document lives unchanged. A value
    // that is not an object has no keys, so the answer is null for it too.
    static const json* find(const json& o, std::string_view key) {
        auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    }

    // The typed readers share one contract: an absent field gives nothing silently, a field of the
    // wrong type gives nothing with a trace. Callers can therefore put a default behind either
    // case with value_or.
    std::optional<double> number(const json& o, std::string_view key) const {
        const json* v = find(o, key);
        if (!v) return std::nullopt;
        if (v->is_number()) return v->get<double>();
        wrongType(key, "a number");
        return std::nullopt;
    }

    // A number within [min, max].
    std::optional<double> number(const json& o, std::string_view key, double min, double max) const {
        auto v = number(o, key);
        // A value out of range is dropped, not clamped: an alpha of 1.5 with the range 0 to 1
        // gives nothing, and the caller's default holds. A wrong type was already reported by the
        // call above and arrives here empty.
        if (v && (*v < min || *v > max)) {
            trace("\"" + std::string(key) + "\" is out of range; left out");
            return std::nullopt;
        }
        return v;
    }

    std::optional<int> integer(const json& o, std::string_view key, int min, int max) const {
        const json* v = find(o, key);
        if (!v) return std::nullopt;
        if (!v->is_number() || !isWhole(*v, min, max)) {
            wrongType(key, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
            return std::nullopt;
        }
        // The cast cannot overflow, because isWhole has already held the value between two ints.
        return static_cast<int>(v->get<double>());
    }

    std::optional<bool> boolean(const json& o, std::string_view key) const {
        const json* v = find(o, key);
        if (!v) return std::nullopt;
        if (v->is_boolean()) return v->get<bool>();
        wrongType(key, "true or false");
        return std::nullopt;
    }

    std::optional<std::string> string(const json& o, std::string_view key) const {
        const json* v = find(o, key);
        if (!v) return std::nullopt;
        if (v->is_string()) return v->get<std::string>();
        wrongType(key, "a string");
        return std::nullopt;
    }

    // A list of numbers; null when absent or not a list of numbers (reported).
    std::optional<std::vector<double>> numbers(const json& o, std::string_view key) const {
        const json* v = find(o, key);
        if (!v) return std::nullopt;
        auto list = numberList(*v);
        if (!list) wrongType(key, "a list of numbers");
        return list;
    }

    // Goes by the value, not by how JSON stores it, so 12.0 is as whole as 12 while 12.5 is
    // refused.
    static bool isWhole(const json& v, int min, int max) {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        return d >= min && d <= max && std::floor(d) == d;
    }

    // One element that is not a number spoils the whole list, so a caller never gets a shortened
    // one with shifted positions. An empty array is a valid, empty list; callers that need
    // elements check the size themselves.
    static std::optional<std::vector<double>> numberList(const json& v) {
        if (!v.is_array()) return std::nullopt;
        std::vector<double> out;
        for (const json& e : v) {
            if (!e.is_number()) return std::nullopt;
            out.push_back(e.get<double>());
        }
        return out;
    }

  private:
    std::string where_;
};

// [SECTION] Colours, fills and drawings

struct Colour {
    Rgb rgb = 0;
    // From 0 to 1; opaque unless the colour is written with eight digits.
    double alpha = 1;
};

// "#RRGGBB", "#RRGGBBAA", or a number 0xRRGGBB.
std::optional<Colour> readColour(const json& v) {
    // JSON has no hexadecimal numbers, so red is written 16711680 here, which is 0xFF0000. This
    // form has no place for alpha and is opaque.
    if (v.is_number_integer() || v.is_number_unsigned()) {
        auto n = v.get<std::int64_t>();
        if (n < 0 || n > 0xFFFFFF) return std::nullopt;
        return Colour{static_cast<Rgb>(n), 1};
    }
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    std::uint32_t n = 0;
    // from_chars stops at the first character that is no hex digit without calling it an error, so
    // the end must be compared as well: "#12G456" stops after 12 and is refused.
    auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), n, 16);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    // Seven characters hold just the colour. With nine, the lowest byte is the alpha: "#FF000080"
    // gives the colour 0xFF0000 and the alpha 128 / 255, about 0.5.
    if (s.size() == 7) return Colour{n, 1};
    return Colour{n >> 8, (n & 0xFF) / 255.0};
}

// Tells an absent colour, which is silent, from an unreadable one, which is traced; both give
// nothing.
std::optional<Colour> colourField(const Reader& r, const json& o, std::string_view key) {
    const json* v = Reader::find(o, key);
    if (!v) return std::nullopt;
    auto c = readColour(*v);
    if (!c) r.wrongType(key, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return c;
}

// {"linear": ["#a", "#b"]} or {"radial": {"colors": [...], "alphas": [...], "ratios": [...], "angle": 90, "box":
// [...]}}
std::optional<Gradient> readGradient(const json& v, const Reader& r) {
    Gradient g;
    const json* spec = nullptr;
    // The linear key is looked up first and wins when both are present.
    if (const json* l = Reader::find(v, "linear")) {
        g.kind = Gradient::Kind::Linear;
        spec = l;
    } else if (const json* rad = Reader::find(v, "radial")) {
        g.kind = Gradient::Kind::Radial;
        spec = rad;
    } else {
        r.trace("a gradient fill needs \"linear\" or \"radial\"; no fill");
        return std::nullopt;
    }
    r.checkKeys(v, {kGradientKeys}, "a gradient");
    // In the short form the value under the kind is the list of colours itself; in the object form
    // the list stands under "colors".
    const json* colours = spec;
    if (spec->is_object()) {
        r.checkKeys(*spec, {kGradientSpecKeys}, "a gradient");
        colours = Reader::find(*spec, "colors");
    }
    if (!colours || !colours->is_array() || colours->empty()) {
        r.trace("a gradient needs a list of colours in \"colors\"; no fill");
        return std::nullopt;
    }
    std::vector<double> ownAlphas;
    // One unreadable colour gives up the whole gradient, since skipping it would shift the colours
    // after it against the alphas and ratios, which are given one per colour.
    for (const json& c : *colours) {
        auto colour = readColour(c);
        if (!colour) {
            r.trace("a gradient colour should be \"#RRGGBB\" or \"#RRGGBBAA\"; no fill");
            return std::nullopt;
        }
        g.colors.push_back(colour->rgb);
        ownAlphas.push_back(colour->alpha);
    }
    const std::size_t n = g.colors.size();
    g.alphas = ownAlphas;
    // Without ratios of their own the colours spread evenly over 0 to 255: three get 0, 127.5 and
    // 255. A single colour gets 0, which also keeps n - 1 from dividing by zero.
    for (std::size_t i = 0; i < n; ++i) g.ratios.push_back(n == 1 ? 0 : 255.0 * i / (n - 1));
    if (spec->is_object()) {
        if (auto alphas = r.numbers(*spec, "alphas")) {
            // A list of the right length replaces the alphas taken from the colours; the two are
            // not multiplied.
            if (alphas->size() == n)
                g.alphas = *alphas;
            else
                r.trace("a gradient needs one alpha per colour; alphas left out");
        }
        if (auto ratios = r.numbers(*spec, "ratios")) {
            // The list has at least one element here, because the colours are not empty and the
            // sizes match, so front and back exist. Once it is sorted, those two are enough to
            // check the range. Equal neighbours are allowed.
            if (ratios->size() == n && std::is_sorted(ratios->begin(), ratios->end()) && ratios->front() >= 0 &&
                ratios->back() <= 255)
                g.ratios = *ratios;
            else
                r.trace("a gradient needs one rising ratio (0 to 255) per colour; ratios left out");
        }
        if (auto angle = r.number(*spec, "angle")) g.angle = *angle;
        if (auto box = r.numbers(*spec, "box")) {
            if (box->size() == 4)
                g.box = Rect{(*box)[0], (*box)[1], (*box)[2], (*box)[3]};
            else
                r.wrongType("box", "[x, y, width, height]");
        }
    }
    return g;
}

// The drawing item's own alpha is worked into the fill here: multiplied into each gradient alpha,
// or into the solid colour's alpha, so "#FF000080" under an item alpha of 0.5 ends near 0.25. On
// nothing the caller keeps its fill as it was.
std::optional<Fill> readFill(const json& v, double alpha, const Reader& r) {
    Fill fill;
    if (v.is_object()) {
        auto g = readGradient(v, r);
        // No trace here: readGradient has already said what was wrong.
        if (!g) return std::nullopt;
        for (double& a : g->alphas) a *= alpha;
        fill.kind = Fill::Kind::Gradient;
        fill.gradient = std::move(*g);
        return fill;
    }
    auto c = readColour(v);
    if (!c) {
        r.wrongType("fill", "a colour or a gradient");
        return std::nullopt;
    }
    fill.kind = Fill::Kind::Solid;
    fill.color = c->rgb;
    fill.alpha = c->alpha * alpha;
    return fill;
}

std::optional<Stroke> readStroke(const json& v, const Reader& r) {
    if (!v.is_object()) {
        r.wrongType("stroke", "{\"width\": n, \"color\": \"#RRGGBB\", \"alpha\": a}");
        return std::nullopt;
    }
    r.checkKeys(v, {kStrokeKeys}, "a stroke");
    Stroke s;
    // A missing or refused width gives a stroke 1 thick, while a width of 0 is kept and counts as
    // no stroke in readDrawItem.
    s.thickness = r.number(v, "width", 0, 1000).value_or(1);
    if (auto c = colourField(r, v, "color")) {
        s.color = c->rgb;
        s.alpha = c->alpha;
    }
    // Multiplies the alpha from the colour instead of replacing it: "#00000080" with an alpha of
    // 0.5 gives about 0.25.
    if (auto a = r.number(v, "alpha", 0, 1)) s.alpha *= *a;
    return s;
}

// Points as [x1, y1, x2, y2, ...] or [[x1, y1], [x2, y2], ...].
std::optional<std::vector<Point>> readPoints(const json& v) {
    std::vector<Point> points;
    // The flat form is tried first. A list of pairs fails numberList at its first element and goes
    // on to the loop below. An empty list counts as flat and gives no points, which readDrawItem
    // then refuses as too few.
    if (auto flat = Reader::numberList(v)) {
        if (flat->size() % 2 != 0) return std::nullopt;
        for (std::size_t i = 0; i < flat->size(); i += 2) points.push_back({(*flat)[i], (*flat)[i + 1]});
        return points;
    }
    if (!v.is_array()) return std::nullopt;
    for (const json& p : v) {
        auto pair = Reader::numberList(p);
        if (!pair || pair->size() != 2) return std::nullopt;
        points.push_back({(*pair)[0], (*pair)[1]});
    }
    return points;
}

// The geometry keys of a drawing item, of which it must have exactly one. readDrawItem branches on
// these names, so a new shape needs a branch there too; without one it would be read as a list of
// points.
constexpr std::string_view kShapeItemKeys[] = {"rect", "roundRect", "circle", "ellipse", "path", "polygon", "line"};

// Finds the one geometry key, turns its value into a command, then adds fill and stroke. Bad
// geometry drops the item, whereas a bad fill or stroke only drops that part and keeps the shape.
std::optional<DrawCommand> readDrawItem(const json& item, const Reader& r) {
    if (!item.is_object()) {
        r.trace("a drawing item should be an object; skipped");
        return std::nullopt;
    }
    r.checkKeys(item, {kShapeItemKeys, kDrawItemKeys}, "a drawing item");
    std::string_view shape;
    for (std::string_view k : kShapeItemKeys) {
        if (!Reader::find(item, k)) continue;
        // Two geometries in one item leave no telling which is meant, so the item is skipped
        // instead of one being picked.
        if (!shape.empty()) {
            r.trace("a drawing item has both \"" + std::string(shape) + "\" and \"" + std::string(k) + "\"; skipped");
            return std::nullopt;
        }
        shape = k;
    }
    if (shape.empty()) {
        r.trace("a drawing item needs one of rect, roundRect, circle, ellipse, path, polygon, line; skipped");
        return std::nullopt;
    }
    // Never null: shape was set only for a key that find had just found.
    const json& geometry = *Reader::find(item, shape);
    DrawCommand c;
    // Returns nullopt itself, so that a branch can report and leave in one statement.
    auto fail = [&](std::string_view form) {
        r.trace("\"" + std::string(shape) + "\" should be " + std::string(form) + "; skipped");
        return std::nullopt;
    };
    if (shape == "rect" || shape == "roundRect" || shape == "ellipse") {
        auto n = Reader::numberList(geometry);
        // Only rect and roundRect take a fifth number, their corner radius; an ellipse with five
        // numbers fails the size check below.
        bool withRadius = shape != "ellipse" && n && n->size() == 5;
        // The order of the tests matters: the list must exist and have its four numbers before the
        // width and height at [2] and [3] are looked at.
        if (!n || (n->size() != 4 && !withRadius) || (*n)[2] < 0 || (*n)[3] < 0) return fail("[x, y, width, height]");
        c.rect = Rect{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
        if (shape == "ellipse") {
            c.kind = DrawCommand::Kind::Ellipse;
        } else {
            // A fifth number wins over the "radius" field. The radius, not the key, decides the
            // kind: a "rect" with radius 8 becomes a RoundRect, and a "roundRect" without a radius
            // becomes a plain Rect.
            double radius = withRadius ? (*n)[4] : r.number(item, "radius", 0, 1e6).value_or(0);
            c.kind = radius > 0 ? DrawCommand::Kind::RoundRect : DrawCommand::Kind::Rect;
            c.radius = radius;
        }
    } else if (shape == "circle") {
        auto n = Reader::numberList(geometry);
        if (!n || n->size() != 3 || (*n)[2] < 0) return fail("[centreX, centreY, radius]");
        c.kind = DrawCommand::Kind::Circle;
        // A circle is kept as the square around it: centre 50, 40 with radius 10 gives x 40, y 30,
        // width 20 and height 20.
        c.rect = Rect{(*n)[0] - (*n)[2], (*n)[1] - (*n)[2], 2 * (*n)[2], 2 * (*n)[2]};
    } else {
        auto points = readPoints(geometry);
        if (!points || points->size() < 2) return fail("a list of at least two points");
        c.kind = DrawCommand::Kind::Path;
        c.points = std::move(*points);
        // A polygon is closed whatever the item says; a path or a line is closed only on "closed":
        // true.
        c.closed = shape == "polygon" || r.boolean(item, "closed").value_or(false);
    }
    // Goes into the fill alone; a stroke has an "alpha" field of its own, read in readStroke.
    double alpha = r.number(item, "alpha", 0, 1).value_or(1);
    if (const json* fill = Reader::find(item, "fill")) {
        if (shape == "line")
            r.trace("a line has no fill; fill ignored");
        else if (auto f = readFill(*fill, alpha, r))
            c.fill = std::move(*f);
    }
    if (const json* stroke = Reader::find(item, "stroke"))
        if (auto s = readStroke(*stroke, r)) c.stroke = *s;
    // Just a hint to whoever wrote the art: the command is still returned.
    if (c.fill.kind == Fill::Kind::None && c.stroke.thickness <= 0)
        r.trace("a \"" + std::string(shape) + "\" with neither fill nor stroke draws nothing");
    return c;
}

// Used for shapes, containers and clips alike. A refused item is left out and the others keep
// their order. The index in a trace counts the items of the file, not those that were kept.
std::vector<DrawCommand> readDrawing(const json& o, const Reader& r) {
    std::vector<DrawCommand> out;
    const json* list = Reader::find(o, "draw");
    if (!list) return out;
    if (!list->is_array()) {
        r.wrongType("draw", "a list of drawing items");
        return out;
    }
    for (std::size_t i = 0; i < list->size(); ++i)
        if (auto c = readDrawItem((*list)[i], r.nested("draw[" + std::to_string(i) + "]"))) out.push_back(*c);
    return out;
}

// [SECTION] Frames and poses

// What the children of one timeline may refer to.
struct Timeline {
    // Frames count from 1, so this is also the last frame number.
    int totalFrames = 1;
    bool languages = false;
    // Borrowed from the ClipDefinition being read, and null when there are no labels to look in.
    // The definition's label list must stay put while children are read.
    const std::vector<std::pair<std::string, int>>* labels = nullptr;
};

// A frame given by number or by label.
std::optional<int> frameRef(const json& v, const Timeline& t) {
    // A number outside the timeline is no string either, so it falls through to nothing. Labels
    // need no range check here, because readTimeline admits only labels whose frame lies within
    // the clip.
    if (Reader::isWhole(v, 1, t.totalFrames)) return static_cast<int>(v.get<double>());
    if (v.is_string() && t.labels) {
        for (const auto& [label, frame] : *t.labels)
            if (label == v.get_ref<const std::string&>()) return frame;
    }
    return std::nullopt;
}

constexpr std::string_view kPoseKeys[] = {"x", "y", "scaleX", "scaleY", "scale", "rotation", "alpha", "visible"};

// The transform fields of a child or of one of its poses.
FramePose readPose(const json& o, const Reader& r) {
    FramePose p;
    // A field that is absent stays unset, which is not the same as 0: overlay lets unset fields
    // keep the earlier value.
    p.x = r.number(o, "x");
    p.y = r.number(o, "y");
    // "scale" sets both axes first, so that a single axis given beside it can override its own:
    // scale 2 with scaleY 1 ends as 2 by 1.
    if (auto s = r.number(o, "scale")) p.scaleX = p.scaleY = s;
    if (auto s = r.number(o, "scaleX")) p.scaleX = s;
    if (auto s = r.number(o, "scaleY")) p.scaleY = s;
    p.rotation = r.number(o, "rotation");
    p.alpha = r.number(o, "alpha", 0, 1);
    p.visible = r.boolean(o, "visible");
    return p;
}

// Each test asks whether the field is set, not what it holds, so an x of 0 or a visible of false
// in `p` still replaces the earlier value.
void overlay(FramePose& into, const FramePose& p) {
    if (p.x) into.x = p.x;
    if (p.y) into.y = p.y;
    if (p.scaleX) into.scaleX = p.scaleX;
    if (p.scaleY) into.scaleY = p.scaleY;
    if (p.rotation) into.rotation = p.rotation;
    if (p.alpha) into.alpha = p.alpha;
    if (p.visible) into.visible = p.visible;
}

// Every field set: the base over the defaults of a fresh display object.
FramePose fullPose(const FramePose& base) {
    // The values are matched to the fields of FramePose by position, so a change of field order
    // there must be followed here.
    FramePose p{0, 0, 1, 1, 0, 1, true};
    overlay(p, base);
    return p;
}

// Both poses must have their numbers set, since mix dereferences them unchecked; resolvePoses
// passes only poses that began as a fullPose. An x going from 10 to 30 is 15 at t = 0.25.
// Visibility cannot be mixed and stays that of `a` until the next key takes over.
FramePose lerp(const FramePose& a, const FramePose& b, double t) {
    auto mix = [t](const std::optional<double>& from, const std::optional<double>& to) {
        return std::optional<double>(*from + (*to - *from) * t);
    };
    FramePose p = a;
    p.x = mix(a.x, b.x);
    p.y = mix(a.y, b.y);
    p.scaleX = mix(a.scaleX, b.scaleX);
    p.scaleY = mix(a.scaleY, b.scaleY);
    p.rotation = mix(a.rotation, b.rotation);
    p.alpha = mix(a.alpha, b.alpha);
    return p;
}

// Turns keyed poses into a full pose for every frame the child stands on: a key holds until the next one, or, with
// `tween`, the numbers run linearly towards it.
std::map<int, FramePose> resolvePoses(const ChildDefinition& c, const std::map<int, FramePose>& keys, bool tween) {
    // Each key is laid over the ones before it, so a field given once holds until another key
    // changes it: x 10 on frame 1 and alpha 0 on frame 5 make frame 5 stand at x 10 with alpha 0.
    // This relies on the map handing out its keys in rising order.
    std::map<int, FramePose> cumulative;
    FramePose running = fullPose(c.base);
    for (const auto& [frame, pose] : keys) {
        overlay(running, pose);
        cumulative[frame] = running;
    }
    std::map<int, FramePose> out;
    for (int f = c.firstFrame; f <= c.lastFrame; ++f) {
        // The first key after f; the one just before it is therefore the key in force on f. Ahead
        // of the first key there is none, and the child's base pose holds, counted from the
        // child's first frame.
        auto next = cumulative.upper_bound(f);
        int fromFrame = c.firstFrame;
        FramePose from = fullPose(c.base);
        if (next != cumulative.begin()) {
            auto at = std::prev(next);
            fromFrame = at->first;
            from = at->second;
        }
        // With keys on frames 1 and 5, frame 2 lies (2 - 1) / (5 - 1) = 0.25 of the way. On a
        // key's own frame and after the last key the pose is taken unchanged. The divisor is
        // positive, because the next key lies beyond f and f beyond fromFrame.
        if (tween && next != cumulative.end() && f > fromFrame)
            out[f] = lerp(from, next->second, double(f - fromFrame) / (next->first - fromFrame));
        else
            out[f] = from;
    }
    return out;
}

// "lang", "frame" or "frames", then "poses" and "tween".
void readPlacement(const json& o, const Reader& r, const Timeline& t, ChildDefinition& c, std::string& lang) {
    // The child stands on the whole timeline unless a valid "lang", "frame" or "frames" narrows
    // it. Each is read in turn and writes over the range before it, while a refused one leaves
    // that range alone.
    c.firstFrame = 1;
    c.lastFrame = t.totalFrames;
    if (auto l = r.string(o, "lang")) {
        if (!t.languages)
            r.trace("\"lang\" needs \"languages\": true on its clip; shown on every frame");
        else if (*l == "en" || *l == "ar") {
            lang = *l;
            // The same two frames that readTimeline labels "en" and "ar" for a clip with
            // languages. `lang` also goes back to readChild, where it picks the text defaults, and
            // it stays set even if "frame" or "frames" then moves the child.
            c.firstFrame = c.lastFrame = lang == "en" ? 1 : 2;
        } else
            r.trace("\"lang\" should be \"en\" or \"ar\"; shown on every frame");
    }
    if (const json* f = Reader::find(o, "frame")) {
        if (auto n = frameRef(*f, t))
            c.firstFrame = c.lastFrame = *n;
        else
            r.wrongType("frame", "a frame number of the clip or one of its labels");
    }
    if (const json* fs = Reader::find(o, "frames")) {
        std::optional<int> first, last;
        if (fs->is_array() && (fs->size() == 1 || fs->size() == 2)) {
            // With one element front and back are the same, so [3] means frame 3 alone. Either end
            // may be a label.
            first = frameRef(fs->front(), t);
            last = frameRef(fs->back(), t);
        }
        if (first && last && *first <= *last) {
            c.firstFrame = *first;
            c.lastFrame = *last;
        } else {
            r.wrongType("frames", "[first, last] within the clip's frames");
        }
    }
    if (int given = (Reader::find(o, "lang") ? 1 : 0) + (Reader::find(o, "frame") ? 1 : 0) +
                    (Reader::find(o, "frames") ? 1 : 0);
        given > 1)
        r.trace("give one of \"lang\", \"frame\" and \"frames\"; the last of them in that order holds");

    bool tween = r.boolean(o, "tween").value_or(false);
    const json* poses = Reader::find(o, "poses");
    // Without poses the base pose alone places the child, and "tween" has nothing to act on.
    if (!poses) return;
    if (!poses->is_object()) {
        r.wrongType("poses", "an object of frame: pose");
        return;
    }
    // Keys are gathered only now, because a pose counts only on a frame within the range settled
    // above.
    std::map<int, FramePose> keys;
    for (const auto& [key, pose] : poses->items()) {
        Reader pr = r.nested("poses." + key);
        std::optional<int> frame;
        int parsed = 0;
        // The keys of a JSON object are strings, so "5" has to be parsed before it can be a frame
        // number. A key not parsed to its end, such as "5th", or too large for an int, is looked
        // up as a label instead.
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), parsed);
        if (ec == std::errc() && end == key.data() + key.size())
            frame = frameRef(json(parsed), t);
        else
            frame = frameRef(json(key), t);
        if (!frame || *frame < c.firstFrame || *frame > c.lastFrame) {
            pr.trace("not a frame the child stands on; pose left out");
            continue;
        }
        if (!pose.is_object()) {
            pr.trace("a pose should be an object; left out");
            continue;
        }
        pr.checkKeys(pose, {kPoseKeys}, "a pose");
        // A number and a label may name the same frame; the one met later replaces the other's
        // pose as a whole, without merging.
        keys[*frame] = readPose(pose, pr);
    }
    // The base pose in `c` must be complete by now, since resolvePoses works it into each frame.
    // If no key was usable, the poses stay as they were.
    if (!keys.empty()) c.poses = resolvePoses(c, keys, tween);
}

// [SECTION] Children

constexpr std::string_view kChildKeys[] = {"name",  "kind",     "x",     "y",       "scaleX",      "scaleY",
                                           "scale", "rotation", "alpha", "visible", "mouseEnabled"};
// Fields that mean something only on a timeline. readChild accepts them in its key check for any
// child, and then reports them separately inside a container.
constexpr std::string_view kTimelineChildKeys[] = {"frame", "frames", "lang", "poses", "tween"};
constexpr std::string_view kTextKeys[] = {"text",   "html",      "font",     "size",     "color",
                                          "bold",   "align",     "leading",  "box",      "width",
                                          "height", "multiline", "wordWrap", "autoSize", "rtl"};
constexpr std::string_view kBitmapKeys[] = {"src", "width", "height", "smoothing"};
// Read by readTimeline, and so shared by top-level definitions and clips written inline.
constexpr std::string_view kTimelineKeys[] = {"labels", "languages", "frameRate", "play", "children", "draw"};
constexpr std::string_view kClipChildKeys[] = {"class", "totalFrames", "mouseChildren"};
constexpr std::string_view kContainerKeys[] = {"children", "draw", "mouseChildren"};

// Declared ahead because reading is recursive: readTimeline, readChildren, readChild and
// readNested, which calls the first two again for an inline clip or container.
void readTimeline(const json& o, const Reader& r, ClipDefinition& def, int depth);
void readChildren(const json& o, const Reader& r, const Timeline* timeline, int depth,
                  std::vector<ChildDefinition>& out);

// A given "kind" settles the matter, and an unknown one skips the child instead of falling back to
// guessing. Otherwise the fields decide. Buttons and containers cannot be told that way and must
// name their kind.
std::optional<ChildDefinition::Kind> kindOf(const json& o, const Reader& r) {
    using Kind = ChildDefinition::Kind;
    if (const json* k = Reader::find(o, "kind")) {
        static const std::pair<std::string_view, Kind> kinds[] = {
            {"shape", Kind::Shape}, {"text", Kind::Text},     {"bitmap", Kind::Bitmap},
            {"clip", Kind::Clip},   {"button", Kind::Button}, {"container", Kind::Container}};
        if (k->is_string())
            for (const auto& [name, kind] : kinds)
                if (name == k->get_ref<const std::string&>()) return kind;
        r.trace("\"kind\" should be shape, text, bitmap, clip, button or container; skipped");
        return std::nullopt;
    }
    // The order of these tests matters: a clip may have "draw" beside its "children", so "draw"
    // alone, tested last, is what makes a shape.
    if (Reader::find(o, "class") || Reader::find(o, "children")) return Kind::Clip;
    if (Reader::find(o, "text") || Reader::find(o, "html")) return Kind::Text;
    if (Reader::find(o, "src")) return Kind::Bitmap;
    if (Reader::find(o, "draw")) return Kind::Shape;
    r.trace("no \"kind\", and none to tell from its fields; skipped");
    return std::nullopt;
}

// "box": [x, y, width, height] places a text field and sizes its box; "x" and "y" beside it win.
void readTextBox(const json& o, const Reader& r, ChildDefinition& c) {
    auto box = r.numbers(o, "box");
    if (!box) return;
    if (box->size() != 4 || (*box)[2] < 0 || (*box)[3] < 0) {
        r.wrongType("box", "[x, y, width, height]");
        return;
    }
    // readPose has already run, so a position given as "x" or "y" is set by now and stays, even
    // when it is 0.
    if (!c.base.x) c.base.x = (*box)[0];
    if (!c.base.y) c.base.y = (*box)[1];
    // Only a first value: readText runs later and lets "width" and "height" replace it.
    c.width = (*box)[2];
    c.height = (*box)[3];
}

void readText(const json& o, const Reader& r, const std::string& lang, ChildDefinition& c) {
    // Arabic text reads from the right: an Arabic frame's text takes the Arabic font, the right-to-left direction
    // and right alignment unless it says otherwise.
    if (lang == "ar") {
        c.format.font = "01_arabic";
        c.format.align = TextAlign::Right;
        c.rightToLeft = true;
    }
    auto text = r.string(o, "text");
    auto html = r.string(o, "html");
    if (text && html) r.trace("give \"text\" or \"html\"; html used");
    // Presence decides, not content: an empty "html" still wins over a filled "text".
    c.html = html.has_value();
    c.text = html ? *html : text.value_or("");
    // From here on a field is assigned only when it was given and readable, so the Arabic defaults
    // above and those of ChildDefinition survive anything left out or refused.
    if (auto f = r.string(o, "font")) c.format.font = *f;
    if (auto s = r.number(o, "size", 1, 1000)) c.format.size = *s;
    if (auto col = colourField(r, o, "color")) c.format.color = col->rgb;
    if (auto b = r.boolean(o, "bold")) c.format.bold = *b;
    if (auto l = r.number(o, "leading", -1000, 1000)) c.format.leading = *l;
    if (auto a = r.string(o, "align")) {
        if (*a == "left")
            c.format.align = TextAlign::Left;
        else if (*a == "center" || *a == "centre")
            c.format.align = TextAlign::Center;
        else if (*a == "right")
            c.format.align = TextAlign::Right;
        else
            r.wrongType("align", "left, center or right");
    }
    if (auto w = r.number(o, "width", 0, 1e6)) c.width = w;
    if (auto h = r.number(o, "height", 0, 1e6)) c.height = h;
    if (auto m = r.boolean(o, "multiline")) c.multiline = *m;
    if (auto w = r.boolean(o, "wordWrap")) c.wordWrap = *w;
    if (auto rtl = r.boolean(o, "rtl")) c.rightToLeft = *rtl;
    if (const json* a = Reader::find(o, "autoSize")) {
        static const std::pair<std::string_view, AutoSize> sizes[] = {{"none", AutoSize::None},
                                                                      {"left", AutoSize::Left},
                                                                      {"center", AutoSize::Center},
                                                                      {"right", AutoSize::Right}};
        bool found = false;
        if (a->is_boolean()) {
            // A boolean is the short form: true sizes to the left, false not at all.
            c.autoSize = a->get<bool>() ? AutoSize::Left : AutoSize::None;
            found = true;
        } else if (a->is_string()) {
            for (const auto& [name, size] : sizes)
                if (name == a->get_ref<const std::string&>()) {
                    c.autoSize = size;
                    found = true;
                }
        }
        if (!found) r.wrongType("autoSize", "none, left, center, right or a boolean");
    }
}

void readBitmap(const json& o, const Reader& r, ChildDefinition& c) {
    if (auto src = r.string(o, "src")) c.src = *src;
    // The child is kept all the same, with its name and its place in the list.
    if (c.src.empty()) r.trace("a bitmap needs \"src\"; it stays empty");
    c.width = r.number(o, "width", 0, kMaxPictureSide);
    c.height = r.number(o, "height", 0, kMaxPictureSide);
    if (auto s = r.boolean(o, "smoothing")) c.smoothing = *s;
}

// Fills a clip, button or container child in one of two ways: by the name of a class, or by a
// definition of its own read from the same object into inlineClip. Given a class, that definition
// is not read.
void readNested(const json& o, const Reader& r, int depth, ChildDefinition& c) {
    if (c.kind != ChildDefinition::Kind::Container) {
        if (auto name = r.string(o, "class")) c.className = *name;
    }
    c.mouseChildren = r.boolean(o, "mouseChildren");
    if (!c.className.empty()) {
        for (std::string_view key : {"children", "draw", "totalFrames", "labels", "languages"})
            if (Reader::find(o, key))
                r.trace("\"" + std::string(key) + "\" is ignored beside \"class\": the class defines its clip");
        return;
    }
    // The limit is checked before anything inside is read. Children of the top definition arrive
    // with depth 0 and each level adds one, so contents are read down to depth 31, and a child at
    // depth 32 keeps its place but gets no inlineClip.
    if (depth >= kMaxDepth) {
        r.trace("nested too deep; left empty");
        return;
    }
    auto def = std::make_shared<ClipDefinition>();
    if (c.kind == ChildDefinition::Kind::Button) def->kind = ClipDefinition::Kind::Button;
    if (c.kind == ChildDefinition::Kind::Container) {
        def->drawing = readDrawing(o, r);
        // The null timeline tells readChild that there are no frames here, so placement fields are
        // reported instead of read.
        readChildren(o, r, nullptr, depth + 1, def->children);
    } else {
        // Must be known before readTimeline, which checks labels and the children's frames against
        // it. The key is "totalFrames" and not "frames", since in a child "frames" says where it
        // stands on its parent's timeline.
        def->totalFrames = r.integer(o, "totalFrames", 1, kMaxFrames).value_or(1);
        readTimeline(o, r, *def, depth + 1);
    }
    c.inlineClip = std::move(def);
}

// Reads the fields common to all kinds first and the kind's own last. The result is nothing only
// when the kind cannot be settled; other mistakes cost a field, not the child.
std::optional<ChildDefinition> readChild(const json& o, const Reader& r, const Timeline* timeline, int depth) {
    using Kind = ChildDefinition::Kind;
    auto kind = kindOf(o, r);
    if (!kind) return std::nullopt;
    ChildDefinition c;
    c.kind = *kind;
    if (auto name = r.string(o, "name")) c.name = *name;

    switch (c.kind) {
        case Kind::Shape:
            r.checkKeys(o, {kChildKeys, kTimelineChildKeys, kShapeKeys}, "a shape");
            break;
        case Kind::Text:
            r.checkKeys(o, {kChildKeys, kTimelineChildKeys, kTextKeys}, "a text");
            break;
        case Kind::Bitmap:
            r.checkKeys(o, {kChildKeys, kTimelineChildKeys, kBitmapKeys}, "a bitmap");
            break;
        case Kind::Clip:
        case Kind::Button:
            r.checkKeys(o, {kChildKeys, kTimelineChildKeys, kTimelineKeys, kClipChildKeys}, "a clip");
            break;
        case Kind::Container:
            r.checkKeys(o, {kChildKeys, kTimelineChildKeys, kContainerKeys}, "a container");
            break;
    }

    // The steps from here build on each other. The base pose comes first, readTextBox may fill in
    // its position, readPlacement works the finished base into the poses, and readText needs the
    // language that readPlacement found. A box read after the placement would be missing from the
    // poses.
    c.base = readPose(o, r);
    c.mouseEnabled = r.boolean(o, "mouseEnabled");
    if (c.kind == Kind::Text) readTextBox(o, r, c);
    // Stays empty for a child of a container, whose text therefore gets no Arabic defaults.
    std::string lang;
    if (timeline) {
        readPlacement(o, r, *timeline, c, lang);
    } else {
        for (std::string_view key : kTimelineChildKeys)
            if (Reader::find(o, key))
                r.trace("\"" + std::string(key) + "\" needs a clip around the child; a container has no frames");
    }

    switch (c.kind) {
        case Kind::Shape:
            c.drawing = readDrawing(o, r);
            break;
        case Kind::Text:
            readText(o, r, lang, c);
            break;
        case Kind::Bitmap:
            readBitmap(o, r, c);
            break;
        case Kind::Clip:
        case Kind::Button:
        case Kind::Container:
            readNested(o, r, depth, c);
            break;
    }
    return c;
}

// Both ends belong to a range: frames 1 to 5 and 5 to 9 overlap on 5, while 1 to 4 and 5 to 9 do
// not.
bool overlaps(const ChildDefinition& a, const ChildDefinition& b) {
    return a.firstFrame <= b.lastFrame && b.firstFrame <= a.lastFrame;
}

void readChildren(const json& o, const Reader& r, const Timeline* timeline, int depth,
                  std::vector<ChildDefinition>& out) {
    const json* list = Reader::find(o, "children");
    if (!list) return;
    if (!list->is_array()) {
        r.wrongType("children", "a list of children");
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& child = (*list)[i];
        // The position in the file plus the name, if there is one, such as "children[2] title", so
        // that a trace can be followed back to the art even when earlier children were skipped.
        std::string label = "children[" + std::to_string(i) + "]";
        if (child.is_object()) {
            if (const json* n = Reader::find(child, "name"); n && n->is_string()) label += " " + n->get<std::string>();
        }
        Reader cr = r.nested(label);
        if (!child.is_object()) {
            cr.trace("a child should be an object; skipped");
            continue;
        }
        if (auto c = readChild(child, cr, timeline, depth)) out.push_back(std::move(*c));
    }
    // Two children of one name on the same frame hide each other from code that looks them up.
    for (std::size_t i = 0; i < out.size(); ++i)
        for (std::size_t j = i + 1; j < out.size(); ++j)
            if (!out[i].name.empty() && out[i].name == out[j].name && overlaps(out[i], out[j])) {
                // Only a report: both children are kept. One name on separate frames is fine, as
                // with an English and an Arabic text of the same name, and unnamed children are
                // not compared.
                r.trace("two children named \"" + out[i].name + "\" stand on the same frame");
                break;
            }
}

// [SECTION] Clips

// Labels, languages, playback, drawing and children of a clip whose frame count is already read.
void readTimeline(const json& o, const Reader& r, ClipDefinition& def, int depth) {
    bool languages = r.boolean(o, "languages").value_or(false);
    if (languages) {
        // Two languages need a frame each: a count of 1 is raised to 2, a count of 10 stays. This
        // must come before the labels and children are read, as both are checked against the
        // count.
        def.totalFrames = std::max(def.totalFrames, 2);
        def.labels = {{"en", 1}, {"ar", 2}};
    }
    if (const json* labels = Reader::find(o, "labels")) {
        if (!labels->is_object()) {
            r.wrongType("labels", "an object of label: frame");
        } else {
            for (const auto& [label, frame] : labels->items()) {
                if (!Reader::isWhole(frame, 1, def.totalFrames)) {
                    r.trace("label \"" + label + "\" should name a frame from 1 to " + std::to_string(def.totalFrames) +
                            "; left out");
                    continue;
                }
                // Removing the label first keeps each one unique, so that a file can move the
                // built-in "en" or "ar". frameRef takes the first match and would otherwise still
                // find the old frame.
                std::erase_if(def.labels, [&](const auto& l) { return l.first == label; });
                def.labels.emplace_back(label, static_cast<int>(frame.get<double>()));
            }
        }
    }
    def.frameRate = r.number(o, "frameRate", 0.1, 1000);
    def.play = r.boolean(o, "play").value_or(false);
    def.drawing = readDrawing(o, r);
    // Made only now that the frame count and labels are final, since children are checked against
    // both. It points at def.labels, which must not change until readChildren is done.
    Timeline timeline{def.totalFrames, languages, &def.labels};
    readChildren(o, r, &timeline, depth, def.children);
}

}  // namespace

// Turns one parsed definition into a ClipDefinition. Mistakes in the art are traced under `where`
// and the field or child left out, so the caller gets a usable if poorer definition; a value that
// is no object gives a default one.
ClipDefinition readClipDefinition(const nlohmann::json& value, std::string_view where) {
    Reader r{std::string(where)};
    ClipDefinition def;
    if (!value.is_object()) {
        r.trace("a clip definition should be an object; it stays empty");
        return def;
    }
    r.checkKeys(value, {kTimelineKeys, kDefinitionKeys}, "a clip definition");
    if (auto kind = r.string(value, "kind")) {
        if (*kind == "button")
            def.kind = ClipDefinition::Kind::Button;
        else if (*kind != "clip")
            r.trace("\"kind\" of a clip definition should be clip or button; clip used");
    }
    auto frames = r.integer(value, "frames", 1, kMaxFrames);
    // Two names for the same count at the top level; "totalFrames" wins when it is valid, and a
    // refused one leaves "frames" in force. With neither, the clip has one frame.
    if (auto total = r.integer(value, "totalFrames", 1, kMaxFrames)) frames = total;
    def.totalFrames = frames.value_or(1);
    def.mouseChildren = r.boolean(value, "mouseChildren");
    readTimeline(value, r, def, 0);
    return def;
}

}  // namespace platform

// The tree renderer: pictures rasterized once and cached, composited with each object's place and alpha.
//
// [SECTION] Helpers
// [SECTION] Frame
// [SECTION] Objects
// [SECTION] Pictures
// [SECTION] Glows
// [SECTION] Cache
// [SECTION] Clipping

#include "platform/sdl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Trace.h"
#include "platform/sdl/BandHelpers.h"
#include "platform/sdl/GraphicsRaster.h"
#include "platform/sdl/Raster.h"
#include "platform/sdl/TtfTextEngine.h"

namespace platform {

// [SECTION] Helpers

namespace {

// Pictures not drawn for this many frames are dropped, so that hidden screens do not hold memory for ever.
constexpr std::uint64_t kKeepFrames = 600;
// A picture is rasterized again when its scale or turn on screen moves by more than this fraction.
constexpr double kScaleTolerance = 1e-4;
// Glows around larger areas than this are left out (and traced): their blur would cost more than a frame.
constexpr long kMaxGlowPixels = 2048L * 2048L;
// Drawings larger than this, in pixels, are rasterized only where they meet the target when a fifth or more of
// them lies outside it: few drawings are that large, and they seldom move.
constexpr long kCutPictureArea = 1L << 20;
// What is kept around the target of such a drawing, so that a small move does not make it again.
constexpr int kCutMargin = 64;
// Font sizes kept open between frames: those of a screen's changing texts. Each holds a face of its own with its
// shaping tables and glyphs (about a hundred kilobytes); opening one again costs a quarter of a millisecond.
constexpr std::size_t kOpenFontSizes = 6;
// The largest side of a text or bitmap picture.
constexpr int kMaxSide = kMaxPictureSide;
// Rectangles at least this large are painted by the band helpers too, this many rows to a band.
constexpr long kSharedPaintPixels = 256 * 1024;
constexpr int kPaintBandRows = 64;

double columnScale(double a, double b) {
    return std::sqrt(a * a + b * b);
}

Uint8 alphaByte(double a) {
    return static_cast<Uint8>(std::clamp(std::lround(a * 255.0), 0L, 255L));
}

ClipRect toPixels(const Rect& r) {
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
            static_cast<int>(std::ceil(r.right())), static_cast<int>(std::ceil(r.bottom()))};
}

// Whether a transform only scales, the same both ways, so that text can be drawn straight at that size.
bool uniformScale(const Matrix& m) {
    return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9 && m.a > 0 && std::abs(m.a - m.d) <= 1e-6 * m.a;
}

std::uint32_t opaqueArgb(Rgb c) {
    return 0xFF000000u | (c & 0xFFFFFFu);
}

bool sameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// FNV-1a over the bytes of plain values: the look of a subtree, for the glow cache.
class Hasher {
public:
    template <typename T>
    void mix(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            h_ ^= b;
            h_ *= 1099511628211ull;
        }
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

void hashTree(Hasher& h, const DisplayObject& o, bool root) {
    h.mix(&o);
    if (!root) {
        const Matrix m = o.localMatrix();
        h.mix(m.a), h.mix(m.b), h.mix(m.c), h.mix(m.d), h.mix(m.tx), h.mix(m.ty);
        h.mix(o.alpha());
    }
    if (const auto& sr = o.scrollRect()) h.mix(*sr);
    if (const auto* c = dynamic_cast<const Container*>(&o)) {
        h.mix(c->graphics().revision());
        h.mix(c->numChildren());
        for (const auto& child : c->children()) {
            if (child->visible())
                hashTree(h, *child, false);
            else
                h.mix(0x5eed);
        }
    } else if (const auto* s = dynamic_cast<const Shape*>(&o)) {
        h.mix(s->graphics().revision());
    } else if (const auto* t = dynamic_cast<const TextField*>(&o)) {
        h.mix(t->revision());
    } else if (const auto* b = dynamic_cast<const Bitmap*>(&o)) {
        h.mix(b->bitmapData().get());
        if (b->bitmapData()) h.mix(b->bitmapData()->revision());
    }
}

}  // namespace

// [SECTION] Frame

Renderer::Renderer(TtfTextEngine* text) : text_(text) {}

Renderer::~Renderer() = default;

void Renderer::draw(const DisplayObject& root, SDL_Surface* target, Rgb background) {
    if (!target || target->w <= 0 || target->h <= 0) return;
    const Uint32 format = target->format->format;
    const bool direct = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    if (direct) {
        draw(root, PixelTarget{static_cast<std::uint32_t*>(target->pixels), target->w, target->h, target->pitch / 4},
             background);
    } else {
        buffer_.resize(static_cast<std::size_t>(target->w) * target->h);
        draw(root, PixelTarget{buffer_.data(), target->w, target->h, target->w}, background);
        SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(buffer_.data(), target->w, target->h, 32, target->w * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        if (view) {
            SDL_SetSurfaceBlendMode(view, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(view, nullptr, target, nullptr);
            SDL_FreeSurface(view);
        }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

void Renderer::draw(const DisplayObject& root, const PixelTarget& target, Rgb background) {
    ++frame_;
    stats_ = {};
    const bool whole = invalid_ || target.pixels != lastTarget_.pixels || target.width != lastTarget_.width ||
                       target.height != lastTarget_.height || target.pitch != lastTarget_.pitch ||
                       opaqueArgb(background) != background_;
    target_ = target;
    background_ = opaqueArgb(background);
    clips_.clear();
    ops_.clear();
    drawObject(root, view_, 1.0, nullptr);
    clips_.clear();
    for (const ClipRect& r : damage(whole)) paint(r);
    std::swap(ops_, lastOps_);
    lastTarget_ = target;
    invalid_ = false;
    sweep();
    // No laid-out line outlives the frame, so the fonts may close the sizes it did not need.
    if (text_) text_->fonts().trim(kOpenFontSizes);
}

void Renderer::drawContent(const DisplayObject& root, const PixelTarget& target, Rgb background, const Matrix& view) {
    contentRoot_ = &root;
    view_ = view;
    draw(root, target, background);
    contentRoot_ = nullptr;
    view_ = Matrix{};
}

std::vector<ClipRect> Renderer::damage(bool whole) const {
    const ClipRect all{0, 0, target_.width, target_.height};
    if (whole) return {all};
    std::vector<ClipRect> rects;
    auto add = [&](ClipRect r) {
        r = r.intersected(all);
        if (r.empty()) return;
        // Overlapping rectangles become one; painting a rectangle twice would be right, only slower.
        for (std::size_t i = 0; i < rects.size();) {
            const ClipRect& o = rects[i];
            if (r.x0 <= o.x1 && o.x0 <= r.x1 && r.y0 <= o.y1 && o.y0 <= r.y1) {
                r = {std::min(r.x0, o.x0), std::min(r.y0, o.y0), std::max(r.x1, o.x1), std::max(r.y1, o.y1)};
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;
            } else {
                ++i;
            }
        }
        rects.push_back(r);
    };
    const std::vector<Op>& was = lastOps_;
    const std::vector<Op>& now = ops_;
    if (was.size() == now.size()) {
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i].same(was[i])) continue;
            add(was[i].area());
            add(now[i].area());
        }
    } else {
        // Something came or went: whatever lies between the unchanged beginning and end is painted again.
        std::size_t head = 0;
        while (head < was.size() && head < now.size() && now[head].same(was[head])) ++head;
        std::size_t tail = 0;
        while (tail < was.size() - head && tail < now.size() - head &&
               now[now.size() - 1 - tail].same(was[was.size() - 1 - tail]))
            ++tail;
        for (std::size_t i = head; i < was.size() - tail; ++i) add(was[i].area());
        for (std::size_t i = head; i < now.size() - tail; ++i) add(now[i].area());
    }
    long area = 0;
    for (const ClipRect& r : rects) area += static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0);
    // Past about half the screen, one pass over all of it is cheaper than many over parts.
    if (area * 2 > static_cast<long>(all.x1) * all.y1) return {all};
    return rects;
}

void Renderer::paint(const ClipRect& rect) {
    const long pixels = static_cast<long>(rect.x1 - rect.x0) * (rect.y1 - rect.y0);
    stats_.pixelsPainted += pixels;
    // A large rectangle (a whole frame) is painted a band of rows per helper thread: each band's pixels are the
    // same whichever thread paints them, and no two bands share a pixel.
    if (pixels < kSharedPaintPixels || rect.y1 - rect.y0 < 2 * kPaintBandRows) return paintRows(rect);
    BandHelpers::shared().rows(rect.y0, rect.y1, kPaintBandRows,
                               [&](int from, int to) { paintRows({rect.x0, from, rect.x1, to}); });
}

void Renderer::paintRows(const ClipRect& rect) const {
    bool cleared = false;
    for (const Op& op : ops_) {
        const ClipRect c = op.clip.intersected(rect);
        if (op.area().intersected(rect).empty()) continue;
        if (!cleared) {
            // A solid picture over the whole rectangle (a table's felt) makes clearing it first pointless.
            const ClipRect& s = op.picture->solid();
            const bool covers = op.alpha == 255 && !s.empty() && op.x + s.x0 <= rect.x0 && op.y + s.y0 <= rect.y0 &&
                                op.x + s.x1 >= rect.x1 && op.y + s.y1 >= rect.y1 && c.x0 == rect.x0 &&
                                c.y0 == rect.y0 && c.x1 == rect.x1 && c.y1 == rect.y1;
            if (!covers) fill(target_, background_, rect);
            cleared = true;
        }
        composite(target_, *op.picture, op.x, op.y, op.alpha, c);
    }
    if (!cleared) fill(target_, background_, rect);
}

// [SECTION] Objects

void Renderer::drawObject(const DisplayObject& obj, const Matrix& parent, double parentAlpha,
                          const DisplayObject* noGlow) {
    if (&obj == contentRoot_) return drawSelf(obj, parent, parentAlpha, noGlow);
    if (!obj.visible()) return;
    const double alpha = parentAlpha * obj.alpha();
    if (alpha < 0.5 / 255) return;
    drawSelf(obj, parent * obj.localMatrix(), alpha, noGlow);
}

void Renderer::drawSelf(const DisplayObject& obj, const Matrix& m, double alpha, const DisplayObject* noGlow) {
    ++stats_.objectsDrawn;
    if (!obj.filters().empty() && &obj != noGlow) drawGlows(obj, m, alpha);

    const auto& scroll = obj.scrollRect();
    if (scroll) {
        pushClip(m.apply(*scroll));
        if (clips_.back().empty()) {
            popClip();
            return;
        }
    }
    if (const auto* c = dynamic_cast<const Container*>(&obj)) {
        if (!c->graphics().empty()) drawGraphics(obj, c->graphics(), m, alpha);
        for (const auto& child : c->children()) drawObject(*child, m, alpha, noGlow);
    } else if (const auto* s = dynamic_cast<const Shape*>(&obj)) {
        if (!s->graphics().empty()) drawGraphics(obj, s->graphics(), m, alpha);
    } else if (const auto* t = dynamic_cast<const TextField*>(&obj)) {
        drawText(*t, m, alpha);
    } else if (const auto* b = dynamic_cast<const Bitmap*>(&obj)) {
        drawBitmap(*b, m, alpha);
    }
    if (scroll) popClip();
}

// [SECTION] Pictures

bool Renderer::fresh(const Entry& e, std::uint64_t revision, const Matrix& m, bool smooth) {
    if (e.picture.empty() || e.revision != revision || e.smooth != smooth) return false;
    const double size = std::max({std::abs(m.a), std::abs(m.b), std::abs(m.c), std::abs(m.d)});
    const double tol = kScaleTolerance * size;
    return std::abs(e.linear.a - m.a) <= tol && std::abs(e.linear.b - m.b) <= tol &&
           std::abs(e.linear.c - m.c) <= tol && std::abs(e.linear.d - m.d) <= tol;
}

void Renderer::store(Entry& e, std::uint64_t revision, const Matrix& m, bool smooth) {
    e.revision = revision;
    e.linear = {m.a, m.b, m.c, m.d, 0, 0};
    e.smooth = smooth;
    ++stats_.picturesMade;
}

void Renderer::put(const Picture& picture, int x, int y, double alpha) {
    const int a = static_cast<int>(alphaByte(alpha));
    if (a <= 0 || picture.empty()) return;
    if (immediate_) {
        composite(target_, picture, x, y, a, clip());
        return;
    }
    Op op{&picture, picture.id(), x, y, picture.width(), picture.height(), a, clip()};
    if (!op.area().empty()) ops_.push_back(op);
}

void Renderer::drawGraphics(const DisplayObject& obj, const Graphics& g, const Matrix& m, double alpha) {
    if (!visibleOnTarget(m.apply(g.bounds()))) return;
    Entry& e = entry(shapes_, &g, obj.weak_from_this());
    // A large drawing that reaches well past the target (a felt drawn for a wider screen) is rasterized only where
    // the target is; it is made again should it move so that more of it shows.
    const int ox = static_cast<int>(std::lround(m.tx)), oy = static_cast<int>(std::lround(m.ty));
    const ClipRect full = pictureBox(g, m);
    const ClipRect onTarget = full.intersected({-ox, -oy, target_.width - ox, target_.height - oy});
    const ClipRect kept = full.intersected(
        {-ox - kCutMargin, -oy - kCutMargin, target_.width - ox + kCutMargin, target_.height - oy + kCutMargin});
    const auto area = [](const ClipRect& r) { return r.empty() ? 0L : static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0); };
    const bool cut = area(full) > kCutPictureArea && area(onTarget) * 5 < area(full) * 4;
    const bool covers = e.originX <= onTarget.x0 && e.originY <= onTarget.y0 &&
                        e.originX + e.picture.width() >= onTarget.x1 && e.originY + e.picture.height() >= onTarget.y1;
    if (!fresh(e, g.revision(), m) || !covers) {
        RasterImage img = rasterize(g, m, cut ? &kept : nullptr);
        if (img.empty()) return;
        e.picture = std::move(img.picture);
        e.originX = img.originX;
        e.originY = img.originY;
        store(e, g.revision(), m, false);
    }
    e.used = frame_;
    put(e.picture, static_cast<int>(std::lround(m.tx)) + e.originX, static_cast<int>(std::lround(m.ty)) + e.originY,
        alpha);
}

void Renderer::drawText(const TextField& field, const Matrix& m, double alpha) {
    if (!text_ || field.text().empty()) return;
    const double sx = columnScale(m.a, m.b);
    const double sy = columnScale(m.c, m.d);
    if (!(sx > 0) || !(sy > 0)) return;
    const Rect box = field.contentBounds();
    // The box clips the text across; downwards the last line keeps its descenders even in a tight box.
    Rect area = box;
    area.height = std::max(box.height, field.textHeight());
    if (area.empty() || !visibleOnTarget(m.apply(area))) return;

    Entry& e = entry(texts_, &field, field.weak_from_this());
    if (!fresh(e, field.revision(), m)) {
        // Lines are shaped at the text's size on screen, then turned or stretched when the field is.
        constexpr int kPad = 1;
        const bool straight = uniformScale(m);
        const double s = straight ? m.a : std::max(sx, sy);
        const int w = static_cast<int>(std::ceil(area.width * s)) + 2 * kPad;
        const int h = static_cast<int>(std::ceil(area.height * s)) + 2 * kPad;
        if (w > kMaxSide || h > kMaxSide) return;
        Canvas canvas(w, h);
        const ParagraphDirection dir = field.rightToLeft() ? ParagraphDirection::RightToLeft : ParagraphDirection::Auto;
        for (const TextLine& line : field.lines()) {
            if (line.runs.empty()) continue;
            const TtfTextEngine::Line shaped = text_->layout(line.runs, dir, s);
            const TextAlign align = line.runs.front().format.align;
            double left = (line.x - area.x) * s;
            if (align == TextAlign::Right) left = (line.x + line.width - area.x) * s - shaped.width;
            if (align == TextAlign::Center) left = (line.x + line.width / 2 - area.x) * s - shaped.width / 2.0;
            const double baseline = (line.y + line.ascent - area.y) * s;
            text_->draw(shaped, canvas, static_cast<int>(std::lround(left)) + kPad,
                        static_cast<int>(std::lround(baseline)) + kPad);
        }
        // Canvas pixels to the field's space, then on through the field's scale and turn.
        const Matrix canvasToLocal{1 / s, 0, 0, 1 / s, area.x - kPad / s, area.y - kPad / s};
        const Matrix toScreen = Matrix{m.a, m.b, m.c, m.d, 0, 0} * canvasToLocal;
        if (straight) {
            e.picture.assign(canvas.takePixels(), w, h);
            e.originX = static_cast<int>(std::lround(toScreen.tx));
            e.originY = static_cast<int>(std::lround(toScreen.ty));
        } else {
            PlacedCanvas placed = resample(canvas, toScreen, true, kMaxSide);
            if (placed.canvas.width() <= 0) return;
            {
                const int pw = placed.canvas.width(), ph = placed.canvas.height();
                e.picture.assign(placed.canvas.takePixels(), pw, ph);
            }
            e.originX = placed.originX;
            e.originY = placed.originY;
        }
        store(e, field.revision(), m, false);
    }
    e.used = frame_;
    put(e.picture, static_cast<int>(std::lround(m.tx)) + e.originX, static_cast<int>(std::lround(m.ty)) + e.originY,
        alpha);
}

void Renderer::drawBitmap(const Bitmap& bitmap, const Matrix& m, double alpha) {
    const auto& data = bitmap.bitmapData();
    if (!data || data->width() <= 0 || data->height() <= 0) return;
    const int w = data->width(), h = data->height();
    if (!visibleOnTarget(m.apply(Rect{0, 0, static_cast<double>(w), static_cast<double>(h)}))) return;
    // A bitmap shown by several Bitmap objects at different sizes keeps one picture per object.
    Entry& e = entry(bitmaps_, &bitmap, bitmap.weak_from_this());
    const std::uint64_t revision = data->revision() ^ (reinterpret_cast<std::uintptr_t>(data.get()) << 16);
    if (!fresh(e, revision, m, bitmap.smoothing())) {
        const bool identity =
            std::abs(m.a - 1) < 1e-9 && std::abs(m.d - 1) < 1e-9 && std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9;
        if (identity) {
            e.picture.assignStraight(data->pixels().data(), w, h);
            e.originX = e.originY = 0;
        } else {
            const Canvas src = canvasFromArgb(data->pixels().data(), w, h);
            PlacedCanvas placed = resample(src, Matrix{m.a, m.b, m.c, m.d, 0, 0}, bitmap.smoothing(), kMaxSide);
            if (placed.canvas.width() <= 0) return;
            {
                const int pw = placed.canvas.width(), ph = placed.canvas.height();
                e.picture.assign(placed.canvas.takePixels(), pw, ph);
            }
            e.originX = placed.originX;
            e.originY = placed.originY;
        }
        store(e, revision, m, bitmap.smoothing());
    }
    e.used = frame_;
    put(e.picture, static_cast<int>(std::lround(m.tx)) + e.originX, static_cast<int>(std::lround(m.ty)) + e.originY,
        alpha);
}

// [SECTION] Glows

void Renderer::drawGlows(const DisplayObject& obj, const Matrix& m, double alpha) {
    const double sx = columnScale(m.a, m.b);
    const double sy = columnScale(m.c, m.d);
    double spread = 0;
    for (const GlowFilter& f : obj.filters()) spread = std::max({spread, f.blurX * sx, f.blurY * sy});
    // The glow is kept in screen pixels from the object's whole-pixel position, so that moving the object moves
    // the cached glow with it.
    const double baseX = std::floor(m.tx), baseY = std::floor(m.ty);
    Matrix m0 = m;
    m0.tx -= baseX;
    m0.ty -= baseY;
    const int pad = static_cast<int>(std::ceil(spread)) + 2;

    Hasher h;
    hashTree(h, obj, true);
    h.mix(m0.a), h.mix(m0.b), h.mix(m0.c), h.mix(m0.d), h.mix(m0.tx), h.mix(m0.ty), h.mix(pad);
    const std::uint64_t signature = h.value();

    auto owner = std::weak_ptr<const void>(obj.weak_from_this());
    auto [it, inserted] = glows_.try_emplace(&obj);
    Glow& g = it->second;
    const bool tracked = !owner.expired();
    if (!inserted && (g.tracked != tracked || (tracked && !sameOwner(g.owner, owner)))) g.mask.clear();
    g.owner = owner;
    g.tracked = tracked;
    g.used = frame_;

    bool maskChanged = false;
    if (g.mask.empty() || g.signature != signature) {
        if (!captureMask(obj, m0, g, pad)) return;
        g.signature = signature;
        maskChanged = true;
    }
    const auto& filters = obj.filters();
    g.layers.resize(filters.size());
    for (std::size_t i = 0; i < filters.size(); ++i) {
        GlowLayer& layer = g.layers[i];
        const GlowFilter& f = filters[i];
        if (!(f.alpha > 0) || !(f.strength > 0)) continue;
        if (maskChanged || layer.picture.empty() || !(layer.filter == f)) {
            // FIXME: inner and knockout glows are drawn as outer glows.
            std::vector<float> a = g.mask;
            blurAlpha(a, g.width, g.height, f.blurX * sx, f.blurY * sy);
            std::vector<std::uint32_t> px(a.size());
            const double k = std::clamp(f.alpha, 0.0, 1.0) * 255.0;
            const Rgb c = f.color & 0xFFFFFF;
            for (std::size_t j = 0; j < a.size(); ++j) {
                const auto v = static_cast<std::uint32_t>(std::lround(std::min(1.0, a[j] * f.strength) * k));
                const std::uint32_t r = ((c >> 16) & 0xFF) * v / 255, gg = ((c >> 8) & 0xFF) * v / 255,
                                    b = (c & 0xFF) * v / 255;
                px[j] = (v << 24) | (r << 16) | (gg << 8) | b;
            }
            layer.picture.assign(std::move(px), g.width, g.height);
            layer.filter = f;
            ++stats_.picturesMade;
        }
        put(layer.picture, static_cast<int>(baseX) + g.originX, static_cast<int>(baseY) + g.originY, alpha);
    }
}

bool Renderer::captureMask(const DisplayObject& obj, const Matrix& m0, Glow& g, int pad) {
    const Rect b = m0.apply(obj.getBounds());
    if (b.empty()) return false;
    const int x0 = static_cast<int>(std::floor(b.x)) - pad;
    const int y0 = static_cast<int>(std::floor(b.y)) - pad;
    const int w = static_cast<int>(std::ceil(b.right())) + pad - x0;
    const int h = static_cast<int>(std::ceil(b.bottom())) + pad - y0;
    if (static_cast<long>(w) * h > kMaxGlowPixels) {
        debugTrace("render", "glow of " + obj.path() + " skipped: too large");
        return false;
    }
    // Draw the subtree alone into a clear buffer, then keep its alpha.
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, 0);
    const PixelTarget saved = target_;
    auto savedClips = std::move(clips_);
    const bool savedImmediate = immediate_;
    target_ = PixelTarget{px.data(), w, h, w};
    clips_.clear();
    immediate_ = true;
    drawSelf(obj, Matrix::translation(-x0, -y0) * m0, 1.0, &obj);
    target_ = saved;
    clips_ = std::move(savedClips);
    immediate_ = savedImmediate;

    g.width = w;
    g.height = h;
    g.originX = x0;
    g.originY = y0;
    g.mask.resize(px.size());
    for (std::size_t i = 0; i < px.size(); ++i) g.mask[i] = (px[i] >> 24) / 255.0f;
    return true;
}

// [SECTION] Cache

Renderer::Entry& Renderer::entry(EntryMap& map, const void* key, std::weak_ptr<const void> owner) {
    auto [it, inserted] = map.try_emplace(key);
    Entry& e = it->second;
    const bool tracked = !owner.expired();
    if (!inserted && (e.tracked != tracked || (tracked && !sameOwner(e.owner, owner)))) {
        // Another object at the address of one that is gone: its picture is made anew.
        e.revision = ~std::uint64_t{0};
    }
    e.owner = std::move(owner);
    e.tracked = tracked;
    return e;
}

void Renderer::sweep() {
    auto gone = [&](const auto& e) { return (e.tracked && e.owner.expired()) || frame_ - e.used > kKeepFrames; };
    int alive = 0;
    for (EntryMap* map : {&shapes_, &texts_, &bitmaps_})
        std::erase_if(*map, [&](const auto& kv) { return gone(kv.second); });
    std::erase_if(glows_, [&](const auto& kv) { return gone(kv.second); });
    evictOverBudget();
    for (EntryMap* map : {&shapes_, &texts_, &bitmaps_}) alive += static_cast<int>(map->size());
    for (const auto& [key, g] : glows_) alive += static_cast<int>(g.layers.size());
    stats_.picturesAlive = alive;
}

void Renderer::evictOverBudget() {
    const Memory m = memory();
    std::size_t held = m.shapes + m.texts + m.bitmaps + m.glows;
    if (held <= budget_) return;
    // The pictures drawn longest ago go first; what this frame drew stays, whatever the budget.
    struct Held {
        std::uint64_t used;
        EntryMap* map;  // null: a glow
        const void* key;
        std::size_t bytes;
    };
    std::vector<Held> idle;
    for (EntryMap* map : {&shapes_, &texts_, &bitmaps_})
        for (const auto& [key, e] : *map)
            if (e.used < frame_) idle.push_back({e.used, map, key, e.picture.bytes() + sizeof(Entry)});
    for (const auto& [key, g] : glows_) {
        if (g.used >= frame_) continue;
        std::size_t bytes = sizeof(Glow) + g.mask.capacity() * sizeof(float);
        for (const GlowLayer& layer : g.layers) bytes += layer.picture.bytes() + sizeof(GlowLayer);
        idle.push_back({g.used, nullptr, key, bytes});
    }
    std::sort(idle.begin(), idle.end(), [](const Held& a, const Held& b) { return a.used < b.used; });
    for (const Held& h : idle) {
        if (held <= budget_) break;
        if (h.map)
            h.map->erase(h.key);
        else
            glows_.erase(h.key);
        held -= std::min(held, h.bytes);
    }
}

Renderer::Memory Renderer::memory() const {
    Memory m;
    auto pictures = [](const EntryMap& map) {
        std::size_t bytes = 0;
        for (const auto& [key, e] : map) bytes += e.picture.bytes() + sizeof(Entry);
        return bytes;
    };
    m.shapes = pictures(shapes_);
    m.texts = pictures(texts_);
    m.bitmaps = pictures(bitmaps_);
    for (const auto& [key, g] : glows_) {
        m.glows += sizeof(Glow) + g.mask.capacity() * sizeof(float);
        for (const GlowLayer& layer : g.layers) m.glows += layer.picture.bytes() + sizeof(GlowLayer);
    }
    m.shapeEntries = shapes_.size();
    m.textEntries = texts_.size();
    m.bitmapEntries = bitmaps_.size();
    m.glowEntries = glows_.size();
    m.frame = (ops_.capacity() + lastOps_.capacity()) * sizeof(Op) + buffer_.capacity() * 4;
    return m;
}

std::vector<Renderer::Held> Renderer::pictures() const {
    std::vector<Held> out;
    auto owner = [](const std::weak_ptr<const void>& w) {
        return std::static_pointer_cast<const DisplayObject>(w.lock());
    };
    for (const auto& [kind, map] : {std::pair{"shape", &shapes_}, {"text", &texts_}, {"bitmap", &bitmaps_}})
        for (const auto& [key, e] : *map)
            out.push_back(
                {kind, owner(e.owner), e.picture.width(), e.picture.height(), e.picture.bytes() + sizeof(Entry)});
    for (const auto& [key, g] : glows_) {
        std::size_t bytes = sizeof(Glow) + g.mask.capacity() * sizeof(float);
        for (const GlowLayer& layer : g.layers) bytes += layer.picture.bytes() + sizeof(GlowLayer);
        out.push_back({"glow", owner(g.owner), g.width, g.height, bytes});
    }
    return out;
}

void Renderer::clear() {
    // The last frame's list points into the pictures about to go.
    lastOps_.clear();
    invalid_ = true;
    shapes_.clear();
    texts_.clear();
    bitmaps_.clear();
    glows_.clear();
}

// [SECTION] Clipping

bool Renderer::visibleOnTarget(const Rect& screen) const {
    const ClipRect c = clip();
    return screen.right() > c.x0 && screen.x < c.x1 && screen.bottom() > c.y0 && screen.y < c.y1;
}

// FIXME: a turned scroll window clips to the upright box around it, not to its own edges.
void Renderer::pushClip(const Rect& screen) {
    clips_.push_back(toPixels(screen).intersected(clip()));
}

}  // namespace platform

#pragma once
// Draws a display tree into 32-bit pixels: a window's surface, or a plain surface for offscreen runs and tests.
//
// Every picture is rasterized once, through the scale and rotation it shows with on screen, and cached: a shape's
// drawing (keyed by its revision and that transform), a text field's lines (likewise), a bitmap's pixels (by its
// data's revision and the transform), a glow (by the look of the subtree it surrounds). The cached picture is then
// composited pixel for pixel at the object's place, with its alpha times its parents'. Moving an object reuses its
// picture; drawing a tree in which nothing changed rasterizes nothing. Pictures of objects that are gone, or that
// have not been drawn for a while, are dropped after each frame, and the cache is held to a budget of bytes.
//
// A frame is first listed (which picture goes where, with what alpha and clip) and compared with the last frame
// drawn into the same target: only the rectangles where the lists differ are painted again, so that a card moving
// over a still table costs the card's area, not the screen's.
//
// Scroll windows clip to their rectangle on screen; a rotated scroll window clips to the box around it.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"
#include "platform/sdl/Compositor.h"

namespace platform {

class TtfTextEngine;

class Renderer {
public:
    // `text` draws text fields; without one they are left out. It must outlive the renderer.
    explicit Renderer(TtfTextEngine* text);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // Clears `target` to `background` and draws the tree under `root` (its own transform included). Surfaces of
    // other than 32-bit RGB layouts are drawn through a buffer.
    void draw(const DisplayObject& root, SDL_Surface* target, Rgb background = 0x000000);
    void draw(const DisplayObject& root, const PixelTarget& target, Rgb background = 0x000000);
    // The same in `root`'s own coordinates: its transform, alpha and visibility are left out, as when a subtree is
    // copied into a picture of its own. `view` then places that content in the target (a scale, for a smaller copy).
    void drawContent(const DisplayObject& root, const PixelTarget& target, Rgb background = 0x000000,
                     const Matrix& view = Matrix{});

    struct Stats {
        int objectsDrawn = 0;    // visible objects visited in the last draw
        int picturesMade = 0;    // rasterized in the last draw
        int picturesAlive = 0;   // cached after the last draw's clean-up
        long pixelsPainted = 0;  // of the target, in the last draw
    };
    const Stats& lastFrame() const { return stats_; }
    // The bytes the renderer keeps between frames: its cached pictures by kind, and its frame lists and buffer.
    struct Memory {
        std::size_t shapes = 0, texts = 0, bitmaps = 0, glows = 0, frame = 0;
        std::size_t shapeEntries = 0, textEntries = 0, bitmapEntries = 0, glowEntries = 0;
        std::size_t total() const { return shapes + texts + bitmaps + glows + frame; }
    };
    Memory memory() const;
    // Each cached picture, for a reader of memory figures: its kind ("shape", "text", "bitmap" or "glow"), the object
    // it was made for (null once that is gone) and its bytes.
    struct Held {
        const char* kind = "";
        std::shared_ptr<const DisplayObject> owner;
        int width = 0, height = 0;
        std::size_t bytes = 0;
    };
    std::vector<Held> pictures() const;
    // The bytes of cached pictures kept after a frame: past it the pictures drawn longest ago are dropped, never
    // one the frame drew. Besides, a picture not drawn for 600 frames, or whose object is gone, is dropped.
    void setBudget(std::size_t bytes) { budget_ = bytes; }
    static constexpr std::size_t kDefaultBudget = std::size_t(24) << 20;
    // Drops every cached picture.
    void clear();
    // Paints the whole target at the next draw (its pixels were lost or changed behind the renderer's back).
    void invalidate() { invalid_ = true; }

private:
    struct Entry {
        std::weak_ptr<const void> owner;
        bool tracked = false;  // whether `owner` can tell that the object is gone
        std::uint64_t revision = 0;
        Matrix linear{0, 0, 0, 0, 0, 0};  // the scale and rotation it was made for
        bool smooth = false;
        Picture picture;
        int originX = 0, originY = 0;  // the top-left pixel, from the object's origin on screen
        std::uint64_t used = 0;
    };
    struct GlowLayer {
        GlowFilter filter;
        Picture picture;
    };
    struct Glow {
        std::weak_ptr<const void> owner;
        bool tracked = false;
        std::uint64_t signature = 0;
        int width = 0, height = 0;
        int originX = 0, originY = 0;  // from the object's whole-pixel position
        std::vector<float> mask;       // the subtree's alpha
        std::vector<GlowLayer> layers;
        std::uint64_t used = 0;
    };
    using EntryMap = std::unordered_map<const void*, Entry>;
    // One picture placed on the target.
    struct Op {
        const Picture* picture = nullptr;  // valid for the frame being drawn only
        std::uint64_t id = 0;
        int x = 0, y = 0, width = 0, height = 0, alpha = 0;
        ClipRect clip;
        ClipRect area() const { return ClipRect{x, y, x + width, y + height}.intersected(clip); }
        bool same(const Op& o) const {
            return id == o.id && x == o.x && y == o.y && alpha == o.alpha && clip.x0 == o.clip.x0 &&
                   clip.y0 == o.clip.y0 && clip.x1 == o.clip.x1 && clip.y1 == o.clip.y1;
        }
    };

    void drawObject(const DisplayObject& obj, const Matrix& parent, double parentAlpha, const DisplayObject* noGlow);
    // Draws an object whose transform and alpha are worked out: its glows (unless it is `noGlow`), its own
    // picture and its children.
    void drawSelf(const DisplayObject& obj, const Matrix& m, double alpha, const DisplayObject* noGlow);
    void drawGraphics(const DisplayObject& obj, const Graphics& g, const Matrix& m, double alpha);
    void drawText(const TextField& field, const Matrix& m, double alpha);
    void drawBitmap(const Bitmap& bitmap, const Matrix& m, double alpha);
    void drawGlows(const DisplayObject& obj, const Matrix& m, double alpha);
    bool captureMask(const DisplayObject& obj, const Matrix& m0, Glow& glow, int pad);
    void put(const Picture& picture, int x, int y, double alpha);
    // The rectangles where this frame's list differs from the last one's.
    std::vector<ClipRect> damage(bool whole) const;
    void paint(const ClipRect& rect);
    // Paints the list's pictures over `rect` and nothing outside it: safe beside another band's painting.
    void paintRows(const ClipRect& rect) const;

    // The cache entry for `key`, marked stale when `owner` is another object than before.
    Entry& entry(EntryMap& map, const void* key, std::weak_ptr<const void> owner);
    // Whether the cached picture was made for this revision and on-screen transform.
    static bool fresh(const Entry& e, std::uint64_t revision, const Matrix& m, bool smooth = false);
    void store(Entry& e, std::uint64_t revision, const Matrix& m, bool smooth);
    void sweep();
    void evictOverBudget();

    ClipRect clip() const { return clips_.empty() ? ClipRect{0, 0, target_.width, target_.height} : clips_.back(); }
    bool visibleOnTarget(const Rect& screen) const;
    void pushClip(const Rect& screen);
    void popClip() { clips_.pop_back(); }

    TtfTextEngine* text_;
    EntryMap shapes_, texts_, bitmaps_;
    std::unordered_map<const void*, Glow> glows_;
    std::uint64_t frame_ = 0;
    Stats stats_;
    PixelTarget target_;
    std::vector<ClipRect> clips_;
    // Pictures go straight onto the target (a glow's mask being drawn) rather than into the frame's list.
    bool immediate_ = false;
    std::vector<Op> ops_, lastOps_;
    PixelTarget lastTarget_;
    bool invalid_ = true;
    std::uint32_t background_ = 0xFF000000;
    std::vector<std::uint32_t> buffer_;           // for targets of other layouts
    const DisplayObject* contentRoot_ = nullptr;  // drawn without its own transform (drawContent)
    Matrix view_{};                               // where the root's coordinates land in the target
    std::size_t budget_ = kDefaultBudget;
};

}  // namespace platform

#pragma once
// The compositor: pictures kept as premultiplied pixels with, per row, the runs that are opaque and the runs that
// need blending (clear pixels are skipped), copied or blended onto a 32-bit target inside a clip rectangle. An
// opaque run is a plain copy, so a mostly solid picture costs little more than a memcpy.
//
// A picture keeps only the pixels of its runs, and a long stretch of one colour (a card's white ground, a panel's
// tint) as that colour alone: most of a drawing's box is clear or plain, and it is the memory of every cached
// picture that this saves, while a plain stretch is filled faster than it would be copied.

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

struct ClipRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    ClipRect intersected(const ClipRect& o) const;
};

class Picture {
public:
    // Eight bytes a run: a screen-wide gradient has tens of thousands of them. Pictures are at most 8192 pixels
    // across, so the top bits of `x` and `length` are free to hold the two flags; each field is one load and a mask.
    struct Run {
        std::uint16_t xBits = 0;       // x, and whether every pixel is opaque
        std::uint16_t lengthBits = 0;  // length, and whether every pixel is `value`
        std::uint32_t value = 0;       // plain: the colour; else where the run's pixels start in the picture's store

        int x() const { return xBits & kMask; }
        int length() const { return lengthBits & kMask; }
        bool opaque() const { return xBits & kFlag; }
        bool plain() const { return lengthBits & kFlag; }

        static Run make(int x, int length, bool opaque, bool plain, std::uint32_t value) {
            return {static_cast<std::uint16_t>(x | (opaque ? kFlag : 0)),
                    static_cast<std::uint16_t>(length | (plain ? kFlag : 0)), value};
        }
        static constexpr int kFlag = 0x8000, kMask = 0x7FFF;
    };
    static_assert(sizeof(Run) == 8);

    Picture() = default;
    // Takes premultiplied 0xAARRGGBB pixels, row by row.
    void assign(std::vector<std::uint32_t> premultiplied, int width, int height);
    // Takes straight-alpha 0xAARRGGBB pixels (a bitmap's).
    void assignStraight(const std::uint32_t* argb, int width, int height);
    // Builds the picture a band of rows at a time, so that its full box of pixels never has to exist: `begin`,
    // then every row top to bottom through `addRows` (premultiplied, `width` pixels each), then `finish`.
    void begin(int width, int height);
    void addRows(const std::uint32_t* premultiplied, int rows);
    void finish();
    // A band of rows made into runs apart from any picture, so that the bands of one picture can be worked out on
    // several threads; `addBand` then adds them, in order, as `addRows` would have.
    struct Band {
        int firstRow = 0;
        std::vector<Run> runs;  // a stored run's value counts from the band's first stored pixel
        std::vector<std::uint32_t> px;
        std::vector<int> rowEnds;  // the runs before the end of each row
        bool opaque = true;
        bool partial = false;
        long solidPixels = 0;
        ClipRect box;
    };
    static Band scan(const std::uint32_t* premultiplied, int width, int rows, int firstRow);
    // Ignored unless the band starts at the next row to add.
    void addBand(Band band);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    // The premultiplied pixel at (x, y); clear outside the runs.
    std::uint32_t pixel(int x, int y) const;
    // The stored pixels of a run that is not plain.
    const std::uint32_t* pixels(const Run& run) const { return px_.data() + run.value; }
    std::span<const Run> row(int y) const { return {runs_.data() + rowStart_[y], runs_.data() + rowStart_[y + 1]}; }
    // Whether every pixel is opaque.
    bool opaque() const { return opaque_; }
    // When the picture is one solid rectangle with clear pixels around it, that rectangle; else empty.
    const ClipRect& solid() const { return solid_; }
    std::size_t bytes() const {
        return px_.capacity() * 4 + runs_.capacity() * sizeof(Run) + rowStart_.capacity() * sizeof(int);
    }
    // Unique to each content the picture has held: two equal ids are the same pixels.
    std::uint64_t id() const { return id_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> px_;
    std::vector<Run> runs_;
    std::vector<int> rowStart_;
    bool opaque_ = false;
    ClipRect solid_;
    std::uint64_t id_ = 0;
    // While the picture is built.
    int rowsAdded_ = 0;
    bool partial_ = false;
    long solidPixels_ = 0;
    ClipRect box_;
};

// A target of premultiplied 0xAARRGGBB pixels (an opaque screen is the same in either form).
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // pixels from one row to the next
};

// Draws `picture` with its top-left pixel at (x, y), its alpha times `alpha` (0 to 255), inside `clip`.
void composite(const PixelTarget& target, const Picture& picture, int x, int y, int alpha, const ClipRect& clip);
// Sets every pixel inside `clip` to `argb`.
void fill(const PixelTarget& target, std::uint32_t argb, const ClipRect& clip);

}  // namespace platform

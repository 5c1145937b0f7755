// Draws the four built-in characters as flat faces and writes them as JPEG files, the server's
// "/orvanta/players-images/characters/1..4.jpg". Each face differs in skin, hair, shape and expression, and reads at
// 100 units. Build and run by hand when the faces change:
//   c++ -std=c++20 -O2 tools/CharacterFaces.cpp -ljpeg -o /tmp/faces && /tmp/faces
//   server/www/orvanta/players-images/characters

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// Paints each portrait in layers: main starts a blank canvas, draw lays opaque shapes over it from
// back to front, and writeJpeg passes the finished pixels to libjpeg. Ellipses, rectangles and
// arcs only supply a point test; one sampling routine turns such a test into blended pixels. Later
// shapes cover earlier ones, so the order of calls in draw decides what is visible. The
// coordinates there are absolute and centred on x = 128, so they have to change along with this
// size.
constexpr int kSize = 256;

// The three bytes must stay in this order with nothing added, because writeJpeg hands the pixel
// array to libjpeg as raw RGB samples.
struct Rgb {
    std::uint8_t r, g, b;
};

// Takes 0xRRGGBB; each cast keeps the low byte, so 0x2E6DA4 gives 0x2E, 0x6D, 0xA4.
Rgb hex(std::uint32_t c) {
    return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
}

struct Canvas {
    std::vector<Rgb> pixels = std::vector<Rgb>(kSize * kSize);

    void fill(Rgb c) {
        for (auto& p : pixels) p = c;
    }
    // Every pixel whose centre passes `inside`, with 4x4 supersampling at the edges.
    template <typename Inside>
    void shape(Rgb c, Inside inside) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        if (inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)) ++hits;
                if (hits == 0) continue;
                Rgb& p = pixels[y * kSize + x];
                const double a = hits / 16.0;
                // Blends by coverage: 4 hits of 16 give a = 0.25, taking a channel from 200
                // towards 100 to 175. The differences are ints, so they may be negative.
                p = {static_cast<std::uint8_t>(p.r + (c.r - p.r) * a), static_cast<std::uint8_t>(p.g + (c.g - p.g) * a),
                     static_cast<std::uint8_t>(p.b + (c.b - p.b) * a)};
            }
    }
    void ellipse(Rgb c, double cx, double cy, double rx, double ry) {
        shape(c, [=](double x, double y) {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1;
        });
    }
    void rect(Rgb c, double x0, double y0, double x1, double y1) {
        shape(c, [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; });
    }
    // The lower half of an elliptic ring: a smile (or, with `frown`, its upper half).
    void arc(Rgb c, double cx, double cy, double rx, double ry, double width, bool frown = false) {
        shape(c, [=](double x, double y) {
            // y grows downwards, so keeping y >= cy leaves the lower half.
            if (frown ? y > cy : y < cy) return false;
            const double outer = std::pow((x - cx) / rx, 2) + std::pow((y - cy) / ry, 2);
            // The width must stay below both radii. The mouth (28, 22, 6) has an inner ellipse of
            // 22 by 16, so at its middle the band runs from y = 166 to 172.
            const double inner = std::pow((x - cx) / (rx - width), 2) + std::pow((y - cy) / (ry - width), 2);
            return outer <= 1 && inner > 1;
        });
    }
};

// Ears and hair follow faceWidth, while eyes, cheeks and mouth keep fixed places.
struct Face {
    std::uint32_t background, skin, hair, shirt;
    double faceWidth;  // the head's half width; the half height stays 78
    int hairStyle;     // 0 short cap, 1 long sides, 2 bun, 3 spikes
    bool glasses;
};

void draw(Canvas& c, const Face& f) {
    const Rgb skin = hex(f.skin), hair = hex(f.hair), dark = hex(0x1B1B1B), white = hex(0xFFFFFF);
    c.fill(hex(f.background));
    c.ellipse(hex(f.shirt), 128, 262, 104, 64);  // shoulders
    // Long hair and bun go in before the head, which then hides their middle.
    if (f.hairStyle == 1) c.rect(hair, 128 - f.faceWidth - 12, 88, 128 + f.faceWidth + 12, 200);
    if (f.hairStyle == 2) c.ellipse(hair, 128, 36, 34, 28);
    c.ellipse(skin, 128 - f.faceWidth, 128, 14, 20);  // ears
    c.ellipse(skin, 128 + f.faceWidth, 128, 14, 20);
    c.ellipse(skin, 128, 124, f.faceWidth, 78);
    switch (f.hairStyle) {
        case 0:
        case 1:
        case 2:
            // An ellipse slightly larger than the head, cut off by a wavy hairline: lowest at y =
            // 94 in the middle, about 80 at 60 units to either side.
            c.shape(hair, [&](double x, double y) {
                const double dx = (x - 128) / (f.faceWidth + 6), dy = (y - 112) / 76;
                return dx * dx + dy * dy <= 1 && y < 84 + 10 * std::cos((x - 128) / 30);
            });
            break;
        case 3:
            for (int i = -2; i <= 2; ++i) {
                const double tip = 128 + i * 24;
                // Each spike widens downwards from y = 28. With tips 24 apart, neighbours merge
                // from about y = 50.
                c.shape(hair,
                        [=](double x, double y) { return y > 28 && y < 76 && std::abs(x - tip) < (y - 28) * 0.55; });
            }
            c.rect(hair, 128 - f.faceWidth + 8, 60, 128 + f.faceWidth - 8, 76);
            break;
    }
    // Eyes, brows and a smile.
    for (double side : {-1.0, 1.0}) {
        c.ellipse(white, 128 + side * 30, 122, 15, 13);
        c.ellipse(dark, 128 + side * 30, 124, 7, 8);
        c.rect(hair, 128 + side * 30 - 14, 98, 128 + side * 30 + 14, 104);
        if (f.glasses) {
            // The two half rings together make one closed lens rim.
            c.arc(dark, 128 + side * 30, 122, 22, 19, 3);
            c.arc(dark, 128 + side * 30, 122, 22, 19, 3, true);
        }
    }
    // The bridge exactly fills the gap between the rims, 98 + 22 = 120 to 158 - 22 = 136.
    if (f.glasses) c.rect(dark, 120, 118, 136, 122);
    c.ellipse(hex(0xE89A8A), 128 - 46, 150, 11, 7);  // cheeks
    c.ellipse(hex(0xE89A8A), 128 + 46, 150, 11, 7);
    c.arc(hex(0x8E2B2B), 128, 150, 28, 22, 6);
}

bool writeJpeg(const Canvas& c, const std::string& file) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The standard handler prints a fatal libjpeg error and exits the process, so false is
    // returned only when the file cannot be opened.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = kSize;
    info.image_height = kSize;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space already set, and must precede the quality call, whose tables it
    // would otherwise reset.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (info.next_scanline < kSize) {
        auto* row = const_cast<JSAMPLE*>(reinterpret_cast<const JSAMPLE*>(&c.pixels[info.next_scanline * kSize]));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes out the remaining buffered data, so the file must still be open.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // Position sets the file name: the first entry becomes 1.jpg.
    const Face faces[4] = {
        {0x2E6DA4, 0xF2C7A5, 0x3B2415, 0xE8B923, 70, 0, false},
        {0xB0413E, 0xC98B5E, 0x1B1B1B, 0x1B5E3A, 64, 1, false},
        {0x6B4423, 0xFFD9B8, 0xD9822B, 0x2E6DA4, 66, 2, true},
        {0x1F7A48, 0x8D5A3B, 0x111111, 0xD6E4DA, 74, 3, false},
    };
    for (int i = 0; i < 4; ++i) {
        Canvas c;
        draw(c, faces[i]);
        const std::string file = std::string(argv[1]) + "/" + std::to_string(i + 1) + ".jpg";
        // The output folder must already exist, as fopen does not create it. The first failure
        // stops the run, and files written before it remain.
        if (!writeJpeg(c, file)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}

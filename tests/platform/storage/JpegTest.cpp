/*
 * Encodes small generated pictures as JPEG, decodes them again through SDL, and checks what the
 * decoder accepts and refuses. Colours travel as 0xAARRGGBB words; JPEG output is compared within
 * a tolerance because the format loses detail, while PNG output must match exactly. PNG input is
 * made on disk by makePng in a folder that lives as long as the test, then handed to the decoder
 * as bytes.
 */
#include "platform/storage/Jpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/storage/SdlImageDecoder.h"
#include "platform/storage/TempFolder.h"
#include "platform/storage/TestPictures.h"

namespace {

using platform::BitmapData;
using platform::SdlImageDecoder;

// Shifts of 16, 8 and 0 pick red, green and blue: channel(0xFFD03020, 8) is 0x30. The result is a
// signed int so that near() can subtract two channels without wrapping round.
int channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

// Whether two colours differ by at most `tolerance` in each of red, green and blue.
::testing::AssertionResult near(std::uint32_t expected, std::uint32_t actual, int tolerance) {
    for (int shift : {16, 8, 0}) {
        if (std::abs(channel(expected, shift) - channel(actual, shift)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "expected 0x" << expected << ", got 0x" << actual;
    }
    return ::testing::AssertionSuccess();
}

// Four quadrants of strong colours: what a JPEG must keep, roughly, at a good quality.
BitmapData quadrants(int w, int h) {
    BitmapData b(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For 40 x 30 the right half starts at x = 20 and the bottom half at y = 15.
            const bool right = x >= w / 2, bottom = y >= h / 2;
            b.setPixel32(x, y, !bottom ? (right ? 0xFF20C040 : 0xFFD03020) : (right ? 0xFFFFFFFF : 0xFF2040D0));
        }
    return b;
}

TEST(JpegTest, EncodeThenDecodeKeepsTheSizeAndRoughlyTheColours) {
    const BitmapData original = quadrants(40, 30);
    const auto bytes = platform::encodeJpeg(original, 90);
    // Fatal on failure, because the indexing below needs these bytes to exist.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8) << "a JPEG starts with its SOI marker";

    SdlImageDecoder decoder;
    auto decoded = decoder.decode(bytes);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width(), 40);
    EXPECT_EQ(decoded->height(), 30);
    // The middles of the four quadrants, away from the borders where lossy coding blends
    // neighbouring colours.
    for (auto [x, y] : {std::pair{10, 7}, std::pair{30, 7}, std::pair{10, 22}, std::pair{30, 22}}) {
        SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
        EXPECT_TRUE(near(original.getPixel32(x, y), decoded->getPixel32(x, y), 24));
        EXPECT_EQ(decoded->getPixel32(x, y) >> 24, 0xFFu) << "a JPEG is opaque";
    }
}

TEST(JpegTest, LowerQualityGivesFewerBytes) {
    BitmapData noisy(64, 64, false);
    std::uint32_t seed = 12345;
    for (auto& p : noisy.pixels()) {
        seed = seed * 1664525u + 1013904223u;
        // The shift drops the generator's low bits, which repeat after short periods, and leaves
        // 24 bits of colour under a full alpha. The fixed seed gives the same noise on each run.
        p = 0xFF000000u | (seed >> 8);
    }
    const auto low = platform::encodeJpeg(noisy, 10);
    const auto high = platform::encodeJpeg(noisy, 95);
    ASSERT_FALSE(low.empty());
    EXPECT_LT(low.size() * 2, high.size());
    EXPECT_EQ(platform::encodeJpeg(noisy, 0), platform::encodeJpeg(noisy, 1)) << "quality is clamped to 1..100";
}

TEST(JpegTest, AnEmptyPictureGivesNoBytes) {
    EXPECT_TRUE(platform::encodeJpeg(BitmapData(0, 5), 80).empty());
}

TEST(SdlImageDecoderTest, DecodesAPngWithItsAlphaExactly) {
    testing_storage::TempFolder folder;
    // x * 80 + y stays within the blue byte for 3 x 2, so pixel (2, 0) is 160, or 0xFF0000A0.
    const auto png = testing_storage::makePng(folder.path(), 3, 2, [](int x, int y) {
        return x == 1 && y == 1 ? 0x80112233u : 0xFF000000u | static_cast<std::uint32_t>(x * 80 + y);
    });
    SdlImageDecoder decoder;
    auto decoded = decoder.decode(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width(), 3);
    EXPECT_EQ(decoded->height(), 2);
    EXPECT_TRUE(decoded->transparent());
    EXPECT_EQ(decoded->getPixel32(1, 1), 0x80112233u);
    EXPECT_EQ(decoded->getPixel32(2, 0), 0xFF0000A0u);
}

TEST(SdlImageDecoderTest, RefusesWhatIsNotAPictureOrIsTooLarge) {
    testing_storage::TempFolder folder;
    SdlImageDecoder decoder;
    const std::string text = "<html>not a picture</html>";
    EXPECT_EQ(decoder.decode(std::vector<std::uint8_t>(text.begin(), text.end())), nullptr);
    EXPECT_EQ(decoder.decode({}), nullptr);
    auto png = testing_storage::makePng(folder.path(), 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    png.resize(png.size() / 3);
    EXPECT_EQ(decoder.decode(png), nullptr) << "a PNG cut short";
    // A single row keeps the pixel count small, so it is the length of the side that gets this
    // refused.
    const auto wide =
        testing_storage::makePng(folder.path(), SdlImageDecoder::kMaxSide + 1, 1, [](int, int) { return 0xFF000000u; });
    EXPECT_EQ(decoder.decode(wide), nullptr);
}

}  // namespace

/*
 * Feeds the decoder pictures whose headers claim huge, empty or broken sizes and checks that they
 * are refused on the header alone. SdlAllocations replaces SDL's memory functions while decode()
 * runs and records the largest request, which shows whether pixel memory was ever asked for. The
 * parameterised cases pair forged bytes with a piece of the expected reason. The remaining tests
 * check the other side: real headers are read correctly, a picture at the size limit decodes, and
 * one cut after its header fails later, with a different reason.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/Jpeg.h"
#include "platform/storage/SdlImageDecoder.h"
#include "platform/storage/TempFolder.h"
#include "platform/storage/TestPictures.h"

namespace {

using platform::SdlImageDecoder;

// [SECTION] What SDL is asked to allocate

// Watches every allocation SDL and SDL2_image make (a decoded picture's pixels among them) and refuses the huge ones,
// so that a decoder which does not check first fails the test instead of taking the machine's memory.
class SdlAllocations {
public:
    // 256 MiB. A claimed 20000 x 20000 picture at 4 bytes a pixel would need 1,600,000,000 bytes
    // and is turned down.
    static constexpr std::size_t kRefusedFrom = std::size_t(256) << 20;

    SdlAllocations() {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        // Set before the hooks go in, because any SDL allocation after that reaches this object
        // through self().
        self() = this;
        // SDL takes plain function pointers, so the lambdas cannot capture and go through self()
        // instead. Accepted requests are passed to the saved functions, so a block allocated under
        // the watch can still be freed after it ends.
        SDL_SetMemoryFunctions(
            [](std::size_t n) { return self()->note(n) ? self()->malloc_(n) : nullptr; },
            [](std::size_t count, std::size_t n) {
                return self()->note(count * n) ? self()->calloc_(count, n) : nullptr;
            },
            [](void* p, std::size_t n) { return self()->note(n) ? self()->realloc_(p, n) : nullptr; },
            [](void* p) { self()->free_(p); });
    }
    ~SdlAllocations() {
        // The hooks come out before the pointer is cleared; the other way round, a call in between
        // would go through null.
        SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_);
        self() = nullptr;
    }

    std::size_t largest = 0;

private:
    // One slot for the whole process, so only one watch may be alive at a time.
    static SdlAllocations*& self() {
        static SdlAllocations* current = nullptr;
        return current;
    }
    // Records the size even when it refuses, so that largest also shows requests that were never
    // met.
    bool note(std::size_t n) {
        largest = std::max(largest, n);
        return n < kRefusedFrom;
    }

    SDL_malloc_func malloc_ = nullptr;
    SDL_calloc_func calloc_ = nullptr;
    SDL_realloc_func realloc_ = nullptr;
    SDL_free_func free_ = nullptr;
};

// [SECTION] Pictures that lie about their size

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Takes the bytes by value, so the caller's copy is untouched. Cutting a PNG to 20 bytes keeps the
// width at 16 to 19 and loses the height that starts at 20.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// A forged picture and a piece of text that the refusal must contain; what also names the test.
struct Bomb {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;

    friend void PrintTo(const Bomb& b, std::ostream* os) { *os << b.what; }
};

class PictureBombs : public testing::TestWithParam<Bomb> {};

TEST_P(PictureBombs, AreRefusedFromTheirHeaderBeforeAPixelIsDecoded) {
    SdlImageDecoder decoder;
    std::string why;
    std::size_t largest = 0;
    {
        // The watch lives only in this block, with the decoder built before it, so what is
        // measured is the decode() call. The figure is copied out before the watch is gone.
        SdlAllocations watch;
        EXPECT_EQ(decoder.decode(GetParam().bytes, why), nullptr);
        largest = watch.largest;
    }
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
    // This limit catches what the refusal threshold lets through: 8193 x 16 at 4 bytes a pixel is
    // 524,352 bytes, well over 64 KiB.
    EXPECT_LT(largest, std::size_t(64) << 10) << "SDL was asked for a picture's worth of memory";
}

// JPEG sides are 16-bit fields, so 65500 is close to the most one can claim, while PNG's 32-bit
// fields can hold 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Headers, PictureBombs,
    testing::Values(Bomb{"Jpeg65500", testing_storage::jpegClaiming(65500, 65500), "65500 x 65500 before decoding"},
                    Bomb{"Jpeg20000", testing_storage::jpegClaiming(20000, 20000), "20000 x 20000 before decoding"},
                    Bomb{"JpegOneSideTooLong", testing_storage::jpegClaiming(8193, 16), "8193 x 16"},
                    Bomb{"Png65500", testing_storage::pngClaiming(65500, 65500), "65500 x 65500 before decoding"},
                    Bomb{"PngTooManyPixels", testing_storage::pngClaiming(8192, 8192), "8192 x 8192"},
                    Bomb{"PngOfNoWidth", testing_storage::pngClaiming(0, 16), "0 x 16"},
                    Bomb{"PngBeyond31Bits", testing_storage::pngClaiming(0xFFFFFFFFu, 1), "before decoding"},
                    Bomb{"PngCutInItsHeader", cut(testing_storage::pngClaiming(4, 4), 20), "without a whole IHDR"},
                    Bomb{"JpegCutInItsHeader", cut(testing_storage::jpegClaiming(8, 8), 30), "header cannot be read"},
                    Bomb{"TextNamedPng", bytesOf("<html>not a picture</html>"), "neither a PNG nor a JPEG"},
                    Bomb{"Gif", bytesOf("GIF89a\xff\xff\xff\xff"), "neither a PNG nor a JPEG"},
                    Bomb{"Bmp", bytesOf("BM\x36\x00\x00\x00\x00\x00\x00\x00"), "neither a PNG nor a JPEG"}),
    [](const testing::TestParamInfo<Bomb>& info) { return std::string(info.param.what); });

TEST(PictureHeaderTest, ReadsTheSizeOfRealPictures) {
    testing_storage::TempFolder folder;
    std::string why;
    const auto png = SdlImageDecoder::readHeader(
        testing_storage::makePng(folder.path(), 7, 3, [](int, int) { return 0xFF000000u; }), why);
    ASSERT_TRUE(png) << why;
    EXPECT_EQ(png->format, platform::PictureHeader::Format::Png);
    // The sides differ so that swapping width and height would fail; a JPEG frame header stores
    // the height first.
    EXPECT_EQ(std::make_pair(png->width, png->height), std::make_pair(7ll, 3ll));
    const auto jpeg =
        SdlImageDecoder::readHeader(platform::encodeJpeg(platform::BitmapData(9, 5, false, 0xFF336699u), 80), why);
    ASSERT_TRUE(jpeg) << why;
    EXPECT_EQ(jpeg->format, platform::PictureHeader::Format::Jpeg);
    EXPECT_EQ(std::make_pair(jpeg->width, jpeg->height), std::make_pair(9ll, 5ll));
}

TEST(PictureHeaderTest, APictureCutAfterItsHeaderIsRefusedWhenDecoded) {
    testing_storage::TempFolder folder;
    auto png = testing_storage::makePng(folder.path(), 64, 64, [](int x, int y) { return 0xFF000000u | (x * y); });
    // Half the file still holds the whole header, so the refusal must come from decoding the
    // pixels, as the reason below checks.
    png.resize(png.size() / 2);
    SdlImageDecoder decoder;
    std::string why;
    EXPECT_EQ(decoder.decode(png, why), nullptr);
    EXPECT_NE(why.find("cannot decode"), std::string::npos) << why;
}

TEST(PictureHeaderTest, APictureAtTheLimitsStillDecodes) {
    testing_storage::TempFolder folder;
    const auto png =
        testing_storage::makePng(folder.path(), SdlImageDecoder::kMaxSide, 2, [](int, int) { return 0xFF00FF00u; });
    SdlImageDecoder decoder;
    std::string why;
    const auto picture = decoder.decode(png, why);
    ASSERT_NE(picture, nullptr) << why;
    EXPECT_EQ(picture->width(), SdlImageDecoder::kMaxSide);
}

}  // namespace

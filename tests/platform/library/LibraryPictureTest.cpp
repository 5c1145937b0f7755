// Pictures in prepared clips: decoded through the installed decoder and shown at their declared size, or, when
// they cannot be, a transparent stand-in of that size.

#include <gtest/gtest.h>

#include <algorithm>

#include "FakeDecoder.h"
#include "platform/core/Trace.h"
#include "platform/display/Bitmap.h"
#include "platform/library/Library.h"

using namespace platform;
using testing_library::FakeDecoder;

namespace {

// Makes clips with pictures from the sample library and from definitions added here, then checks
// the pixels, the size and the scale of the bitmap. Whether a FakeDecoder is alive decides the
// outcome: with one, a picture is decoded and scaled to its declared size; without one, or when
// the file is no use, a transparent bitmap of that size takes its place. The decoder must
// therefore be created before the clip is made.
class Pictures : public ::testing::Test {
  protected:
    Library library{std::filesystem::path(ORVANTA_ASSETS_DIR) / "library"};
};

// The alpha is the top byte of a pixel. Data without pixels would pass too, so the tests also
// check the width and height.
bool allTransparent(const BitmapData& data) {
    return std::all_of(data.pixels().begin(), data.pixels().end(), [](std::uint32_t p) { return (p >> 24) == 0; });
}

TEST_F(Pictures, WithoutADecoderAPictureIsATransparentStandInOfItsDeclaredSize) {
    // A precondition: a decoder left installed by another test would make the rest of this one
    // meaningless.
    ASSERT_EQ(ImageDecoder::current(), nullptr);
    TraceCapture traces;
    auto clip = library.make("sample_picture");
    ASSERT_NE(clip, nullptr);
    auto star = clip->child<Bitmap>("star");
    ASSERT_NE(star, nullptr);
    ASSERT_NE(star->bitmapData(), nullptr);
    EXPECT_EQ(star->bitmapData()->width(), 64);
    EXPECT_EQ(star->bitmapData()->height(), 64);
    EXPECT_TRUE(star->bitmapData()->transparent());
    EXPECT_TRUE(allTransparent(*star->bitmapData()));
    EXPECT_EQ(star->scaleX(), 1);
    EXPECT_EQ(star->x(), 8);
    EXPECT_TRUE(traces.contains("sample_star.png"));
    EXPECT_TRUE(traces.contains("no picture decoder"));
}

TEST_F(Pictures, DecodedPictureIsScaledToItsDeclaredSizeAndDecodedOnce) {
    FakeDecoder decoder;
    TraceCapture traces;
    auto clip = library.make("sample_picture");
    ASSERT_NE(clip, nullptr);
    auto star = clip->child<Bitmap>("star");
    ASSERT_NE(star, nullptr);
    ASSERT_EQ(star->bitmapData()->width(), 32);  // the file's own size
    EXPECT_EQ(star->bitmapData()->getPixel32(3, 3), FakeDecoder::kColour);
    // The file is 32 pixels wide and is declared as 64, so the fit is 64 / 32 = 2.
    EXPECT_EQ(star->scaleX(), 2);
    EXPECT_EQ(star->scaleY(), 2);
    EXPECT_NEAR(star->width(), 64, 1e-9);
    EXPECT_TRUE(star->smoothing());
    EXPECT_TRUE(traces.lines().empty());

    auto again = library.make("sample_picture");
    // Both clips share the same pixel data, not equal copies, which is why the decoder is called
    // just once.
    EXPECT_EQ(again->child<Bitmap>("star")->bitmapData(), star->bitmapData());
    EXPECT_EQ(decoder.calls, 1);
}

TEST_F(Pictures, OwnScaleAndPosesApplyOnTopOfTheFit) {
    FakeDecoder decoder;
    // Only the width is declared. The fit is 64 / 32 = 2 on both axes, and the child's own scale
    // of 0.5 brings it to 1.
    ASSERT_TRUE(library.addDefinitions(R"({"p": {"frames": 2, "children": [
        {"name": "star", "src": "library/pictures/sample_star.png", "width": 64, "scale": 0.5,
         "poses": {"2": {"scaleX": 3}}}]}})",
                                       "test.json"));
    auto clip = library.make("p");
    ASSERT_NE(clip, nullptr);
    auto star = clip->child<Bitmap>("star");
    ASSERT_NE(star, nullptr);
    // One declared side keeps the picture's proportions.
    EXPECT_EQ(star->scaleX(), 1);
    EXPECT_EQ(star->scaleY(), 1);
    clip->gotoAndStop(2);
    // The pose's 3 replaces the child's 0.5 but not the fit: 2 * 3 = 6. The pose says nothing of
    // scaleY, which stays at 1.
    EXPECT_EQ(star->scaleX(), 6);
    EXPECT_EQ(star->scaleY(), 1);
    clip->gotoAndStop(1);
    EXPECT_EQ(star->scaleX(), 1);
}

TEST_F(Pictures, UnreadableOrUndecodablePicturesStandInWithATrace) {
    FakeDecoder decoder;
    struct Case {
        const char* src;
        const char* trace;
    };
    // Three ways to fail: a file that is not there, a file that can be read but holds no picture,
    // and an absolute path.
    const Case cases[] = {
        {"library/pictures/missing.png", "cannot be read"},
        {"library/samples.json", "cannot be decoded"},
        {"/etc/hostname", "not relative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        ASSERT_TRUE(library.addDefinitions(std::string(R"({"p": {"children": [{"name": "pic", "src": ")") + c.src +
                                               R"(", "width": 20, "height": 10}]}})",
                                           "test.json"));
        // Opened after the definition is added, so the trace must come from making the clip, when
        // the picture is asked for.
        TraceCapture traces;
        auto clip = library.make("p");
        ASSERT_NE(clip, nullptr);
        auto pic = clip->child<Bitmap>("pic");
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->bitmapData()->width(), 20);
        EXPECT_EQ(pic->bitmapData()->height(), 10);
        EXPECT_TRUE(allTransparent(*pic->bitmapData()));
        EXPECT_TRUE(traces.contains(c.trace));
    }
}

TEST_F(Pictures, StandInIsRetriedOnceADecoderIsInstalled) {
    {
        // This block ends before the decoder is created, so the first clip is already gone when
        // the second is made.
        TraceCapture traces;
        auto first = library.make("sample_picture");
        EXPECT_EQ(first->child<Bitmap>("star")->bitmapData()->width(), 64);
    }
    FakeDecoder decoder;
    auto second = library.make("sample_picture");
    EXPECT_EQ(second->child<Bitmap>("star")->bitmapData()->width(), 32);
}

}  // namespace

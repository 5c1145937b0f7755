// The packaged smiley list, every animation and thumbnail it names: each loads without a library trace, and each
// animation is a timeline of its own frame rate with more than 60 frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Loop.h"
#include "platform/core/Trace.h"
#include "platform/library/AnimationHolder.h"
#include "social/SmileList.h"
#include "support/ServicesHarness.h"

namespace {

// The directory comes from a build-time macro. Only the list is opened through it here; animations
// are given to the holder as relative paths.
const std::filesystem::path kAssets = ORVANTA_ASSETS_DIR;

TEST(SmileyAssets, TheListAndEveryAnimationAndThumbnailItNamesLoad) {
    // The capture starts before the list is read, so traces from parsing count as well as those
    // from loading; they are all reported at the end.
    platform::TraceCapture traces;
    const social::SmileList list = social::loadSmileList(kAssets / social::kSmileListPath);
    ASSERT_EQ(list.categories.size(), 4u) << "the nudge and three categories";
    EXPECT_TRUE(list.categories[0].items.empty());

    support::ServicesHarness harness;
    platform::Lifetime owner;
    int pictures = 0, failures = 0;
    // A picture counts only if it has data and a width above zero. An empty result raises no error
    // here but leaves the count short of the expected number.
    auto loadPicture = [&](const std::string& address) {
        harness.services().pictures().load(address, owner.token(),
                                           {.progress = {},
                                            .complete =
                                                [&](std::shared_ptr<platform::BitmapData> data) {
                                                    if (data && data->width() > 0) ++pictures;
                                                },
                                            .error =
                                                [&](const std::string& why) {
                                                    ADD_FAILURE() << address << ": " << why;
                                                    ++failures;
                                                }});
    };
    // One thumbnail for each of 4 categories and 5 pictures for each of 3 make 19 expected loads.
    int expected = 0;
    for (std::size_t c = 0; c < list.categories.size(); ++c) {
        const auto& category = list.categories[c];
        ASSERT_TRUE(category.usable);
        loadPicture(category.thumb);
        ++expected;
        // Category 0 is the nudge, which has a thumbnail but no items and no animation.
        if (c == 0) continue;
        EXPECT_EQ(category.items.size(), 5u);
        for (std::size_t n = 0; n < category.items.size(); ++n) {
            SCOPED_TRACE("smiley " + std::to_string(c) + "/" + std::to_string(n));
            // An entry without its picture is kept as an empty optional, so presence is asserted
            // before the value is read.
            ASSERT_TRUE(category.items[n].has_value());
            loadPicture(*category.items[n]);
            ++expected;
            auto holder = std::make_shared<platform::AnimationHolder>();
            bool complete = false;
            // The handler is connected before load() so that the completion cannot pass unheard.
            auto done = holder->complete.connect([&] { complete = true; });
            holder->load(harness.loop(), social::SmileList::animationPath(static_cast<int>(c), static_cast<int>(n)));
            // Advancing by zero runs what is already due on the loop without letting time pass,
            // which is enough for the animation to complete its load.
            harness.advance(0);
            ASSERT_TRUE(complete);
            const platform::MovieClip& clip = *holder->animation();
            // More than 60 frames at 60 frames a second means that each animation runs longer than
            // a second.
            EXPECT_GT(clip.totalFrames(), 60);
            EXPECT_DOUBLE_EQ(clip.frameRate(), 60);
            EXPECT_EQ(clip.currentFrame(), 1);
            EXPECT_FALSE(clip.isPlaying()) << "it stands on frame 1 until started";
            EXPECT_GT(clip.numChildren(), 0);
        }
    }
    // The picture callbacks write to local counters by reference, so the loop is run here, while
    // those still exist, before the counts are compared.
    harness.advance(0.5);
    EXPECT_EQ(pictures, expected);
    EXPECT_EQ(failures, 0);
    for (const std::string& line : traces.lines()) ADD_FAILURE() << line;
}

TEST(SmileyAssets, AnAnimationPlaysAtItsRateOnceStartedAndEndsOnItsLastFrame) {
    support::ServicesHarness harness;
    auto holder = std::make_shared<platform::AnimationHolder>();
    harness.stage().addChild(holder);
    int ended = 0;
    auto e = holder->ended.connect([&] { ++ended; });
    holder->load(harness.loop(), "smileys/1/0.json");
    // Half a second passes after the load without start(); the frame must still be 1, since
    // loading alone does not set the animation going.
    harness.advance(0.5);
    ASSERT_TRUE(holder->loaded());
    EXPECT_EQ(holder->animation()->currentFrame(), 1);
    holder->start();
    harness.advance(0.5);
    // From frame 1, 0.5 s at 60 frames a second gives 1 + 30 = 31, with one frame of tolerance for
    // where the loop's ticks fall.
    EXPECT_NEAR(holder->animation()->currentFrame(), 31, 1);
    // A full length on top of the half second already played is sure to pass the last frame.
    harness.advance(holder->length());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(holder->animation()->currentFrame(), holder->animation()->totalFrames());
    harness.advance(1);
    EXPECT_EQ(ended, 1) << "stopped there";
}

TEST(SmileyAssets, AFileThatDoesNotParseIsAFailedLoadOnTheLoop) {
    const auto broken = std::filesystem::temp_directory_path() / "orvanta-broken-smiley.json";
    const auto flat = std::filesystem::temp_directory_path() / "orvanta-flat-smiley.json";
    { std::ofstream(broken) << "{\"smiley\": {\"totalFrames\": "; }
    { std::ofstream(flat) << "{\"smiley\": {\"children\": []}}"; }
    support::ServicesHarness harness;
    // Three ways to fail: JSON cut off in the middle, JSON that parses but has no "totalFrames",
    // and a path for which the app has no file.
    for (const auto& file : {broken, flat, std::filesystem::path("smileys/9/9.json")}) {
        SCOPED_TRACE(file.string());
        platform::TraceCapture traces;
        auto holder = std::make_shared<platform::AnimationHolder>();
        int errors = 0;
        auto e = holder->error.connect([&](const std::string&) { ++errors; });
        holder->load(harness.loop(), file);
        // The error comes only when the loop runs, so a caller is never called back while it is
        // still inside load().
        EXPECT_EQ(errors, 0) << "never inside load";
        harness.advance(0);
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(holder->failed());
        EXPECT_FALSE(holder->loaded());
    }
    std::filesystem::remove(broken);
    std::filesystem::remove(flat);
}

}  // namespace

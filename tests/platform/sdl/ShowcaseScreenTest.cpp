// The sample screen: the app's scale rule, the layout per orientation, both languages built from the shipped art
// without a fault.

#include "platform/sdl/ShowcaseScreen.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/Trace.h"
#include "platform/display/PathLookup.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/native/RecordingSoundPlayer.h"
#include "platform/sdl/Utf8.h"

namespace {

using namespace platform;

// A screen size in pixels and the scale expected for it.
struct ScaleCase {
    int width, height;
    double scale;
};

// Lets GoogleTest show a case as its screen size.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << '{' << c.width << " x " << c.height << '}';
}

class ShowcaseScale : public ::testing::TestWithParam<ScaleCase> {};

// The expected values all equal the smaller of width / 1920 and height / 1080. For 1080 x 1920
// that is min(0.5625, 1.78) = 0.5625, and for 1000 x 1000 it is 1000 / 1920. The tolerance lets
// 0.6667 pass for two thirds.
TEST_P(ShowcaseScale, FollowsTheShorterSide) {
    const auto& c = GetParam();
    EXPECT_NEAR(ShowcaseScreen::scaleFor(c.width, c.height), c.scale, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Screens, ShowcaseScale,
                         ::testing::Values(ScaleCase{1920, 1080, 1.0}, ScaleCase{1080, 1920, 0.5625},
                                           ScaleCase{1280, 720, 0.6667}, ScaleCase{1000, 1000, 1000.0 / 1920}));

TEST(ShowcaseScreen, BuildsBothLayoutsInBothLanguagesWithoutAFault) {
    for (auto lang : {ShowcaseScreen::Language::English, ShowcaseScreen::Language::Arabic}) {
        Loop loop;
        auto stage = std::make_shared<Stage>(loop, 1280, 720);
        RecordingSoundPlayer sounds;
        // Must exist before the screen is made, so that traces from building it are captured as
        // well.
        TraceCapture traces;
        auto screen = std::make_shared<ShowcaseScreen>(std::make_unique<Library>(), sounds, lang);
        stage->addChild(screen);
        // Called once the screen is on the stage; the later resize relies on it, as the test does
        // not call it again.
        screen->followStage(*stage);
        ASSERT_NE(findByPathSuffix(*stage, "layout.playBtn"), nullptr);
        // The cast gives null both when nothing is found and when the object is not a text field,
        // so one assertion covers both.
        auto* title = dynamic_cast<TextField*>(findByPathSuffix(*stage, "titleBar.titleTxt"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->format().font, lang == ShowcaseScreen::Language::Arabic ? "01_arabic" : "01_english");

        stage->resize(1080, 1920);
        // Looked up again after the resize instead of relying on objects found in the landscape
        // layout.
        auto* layout = findByPathSuffix(*stage, "showcase.layout");
        ASSERT_NE(layout, nullptr);
        // 1080 / 1920 = 0.5625, the same value the scale test expects for this size.
        EXPECT_NEAR(layout->scaleX(), 0.5625, 1e-9);
        EXPECT_GT(layout->getBounds(stage.get()).height, 1000) << "the portrait layout runs down the screen";
        // Other art files are other tests' business; the showcase's own must be clean.
        for (const std::string& line : traces.lines()) EXPECT_EQ(line.find("showcase"), std::string::npos) << line;
    }
}

TEST(ShowcaseScreen, NamesFollowTheNameFontRule) {
    Loop loop;
    auto stage = std::make_shared<Stage>(loop, 1920, 1080);
    RecordingSoundPlayer sounds;
    auto screen =
        std::make_shared<ShowcaseScreen>(std::make_unique<Library>(), sounds, ShowcaseScreen::Language::English);
    stage->addChild(screen);
    screen->followStage(*stage);
    for (const char* path : {"player0Name", "player1Name", "player2Name"}) {
        auto* name = dynamic_cast<TextField*>(findByPathSuffix(*stage, path));
        ASSERT_NE(name, nullptr) << path;
        // Decoded to code points first, because a single byte of UTF-8 text could not be compared
        // with the Arabic range below.
        const char32_t first = utf8::decode(name->text()).at(0);
        // Both ends of the range count as Arabic. The font follows the first character of the
        // name, so an Arabic name gets the Arabic font even though this screen is in English.
        const bool arabic = first >= 0x0623 && first <= 0x064A;
        EXPECT_EQ(name->format().font, arabic ? "01_arabic" : "01_english") << name->text();
    }
}

TEST(ShowcaseScreen, PlayButtonClicksAndGlows) {
    Loop loop;
    auto stage = std::make_shared<Stage>(loop, 1920, 1080);
    RecordingSoundPlayer sounds;
    auto screen =
        std::make_shared<ShowcaseScreen>(std::make_unique<Library>(), sounds, ShowcaseScreen::Language::English);
    stage->addChild(screen);
    screen->followStage(*stage);
    DisplayObject* play = findByPathSuffix(*stage, "playBtn");
    ASSERT_NE(play, nullptr);
    // Bounds are taken in stage coordinates, the space the mouse calls use, so the press and the
    // release both land on the button's centre.
    const Rect b = play->getBounds(stage.get());
    stage->mouseDown(b.x + b.width / 2, b.y + b.height / 2);
    stage->mouseUp(b.x + b.width / 2, b.y + b.height / 2);
    // Comparing the whole list also rejects a second sound, such as one for the press and another
    // for the release.
    EXPECT_EQ(sounds.played(), std::vector<std::string>{"click"});
    // The filter must still be there after the button is released.
    EXPECT_EQ(play->filters().size(), 1u);
}

}  // namespace

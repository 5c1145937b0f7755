// The loading screen: the percentage text, the frame on which the app object is made, and a start that fails.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/display/TextField.h"
#include "shell/Preloader.h"
#include "support/ServicesHarness.h"

namespace {

using shell::Preloader;

// One step of the clock at 60 frames a second, so each advance by it gives the preloader one turn
// of its per-frame work.
constexpr double kFrame = 1.0 / 60;

TEST(Preloader, TheLoadingTextIsAWholeNumberAndAPercentSign) {
    struct Case {
        double loaded, total;
        const char* text;
    };
    // The share is rounded to the nearest whole number, so 2 of 3 is 66.7 and reads 67, and it is
    // kept within 0 to 100, so -5 reads 0 and 500 of 100 reads 100. A total of 0 counts as
    // complete instead of being divided by.
    const Case cases[] = {
        {0, 200, "0 %"},     {1, 3, "33 %"},  {2, 3, "67 %"},   {50, 200, "25 %"},
        {200, 200, "100 %"}, {0, 0, "100 %"}, {-5, 100, "0 %"}, {500, 100, "100 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.loaded) + " of " + std::to_string(c.total));
        EXPECT_EQ(Preloader::percentText(Preloader::percentOf({c.loaded, c.total})), c.text);
    }
}

class PreloaderTest : public ::testing::Test {
protected:
    // A loading screen whose progress the test sets, and whose app object is a plain container.
    std::shared_ptr<Preloader> makePreloader() {
        // The callbacks read the fixture's fields at each call, so a test steers a preloader that
        // already exists by changing `progress` or the factory flags between frames.
        return std::make_shared<Preloader>(
            h.services().library(), [this] { return progress; },
            [this]() -> std::shared_ptr<platform::DisplayObject> {
                // Counted before the factory can throw or answer nothing, so `made` is the number
                // of attempts, not of apps.
                ++made;
                if (factoryThrows) throw std::runtime_error("no memory");
                if (factoryFails) return nullptr;
                auto app = std::make_shared<platform::Container>();
                app->setName("app");
                return app;
            },
            [this](const std::string& reason) { failures.push_back(reason); });
    }

    std::string shownText(const Preloader& p) {
        auto per = p.loadingMc() ? p.loadingMc()->child<platform::TextField>("per") : nullptr;
        return per ? per->text() : "(no text)";
    }

    support::ServicesHarness h{1280, 720};
    Preloader::Progress progress{0, 1000};
    int made = 0;
    bool factoryFails = false;
    bool factoryThrows = false;
    std::vector<std::string> failures;
};

TEST_F(PreloaderTest, ShowsTheProgressEveryFrameAndMakesTheAppOnTheLastOne) {
    auto preloader = makePreloader();
    h.stage().addChild(preloader);
    ASSERT_NE(preloader->loadingMc(), nullptr);
    // Kept as a share of the text field, so its last text can still be read after the preloader
    // has dropped the loading clip.
    auto per = preloader->loadingMc()->child<platform::TextField>("per");
    ASSERT_NE(per, nullptr);

    progress = {250, 1000};
    h.advance(kFrame);
    EXPECT_EQ(per->text(), "25 %");
    // 99.6 rounds to 100 in the text although four bytes are missing, so the app must wait on the
    // byte counts and not on the percentage shown.
    progress = {996, 1000};
    h.advance(kFrame);
    EXPECT_EQ(per->text(), "100 %");
    EXPECT_EQ(made, 0) << "a rounded 100 % is not all the bytes";

    progress = {1000, 1000};
    h.advance(kFrame);
    EXPECT_EQ(per->text(), "100 %") << "the complete frame shows its percentage too";
    EXPECT_EQ(made, 1);
    ASSERT_NE(preloader->app(), nullptr);
    EXPECT_EQ(preloader->app()->parent(), preloader.get());
    EXPECT_EQ(preloader->loadingMc(), nullptr);
    EXPECT_EQ(preloader->numChildren(), 1) << "the loading clip is gone";

    h.advance(10 * kFrame);
    EXPECT_EQ(made, 1) << "the per-frame step has stopped";
}

TEST_F(PreloaderTest, EverythingPresentAtTheFirstFrameMakesTheAppInThatFrame) {
    progress = {1000, 1000};
    auto preloader = makePreloader();
    h.stage().addChild(preloader);
    EXPECT_EQ(made, 0) << "nothing is made before a frame";
    h.advance(kFrame);
    EXPECT_EQ(made, 1);
    EXPECT_NE(preloader->app(), nullptr);
}

TEST_F(PreloaderTest, TheLoadingClipIsScaledToTheScreenWidthAndCentred) {
    auto preloader = makePreloader();
    h.stage().addChild(preloader);
    const auto& clip = preloader->loadingMc();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->visible());
    // The scale is the screen width over 960, here 1280 / 960 = 1.333. The two checks after it
    // compare the clip's middle with that of the screen, 640 and 360.
    EXPECT_DOUBLE_EQ(clip->scaleX(), 1280.0 / 960.0);
    EXPECT_NEAR(clip->x() + clip->width() / 2, 640, 1e-6);
    EXPECT_NEAR(clip->y() + clip->height() / 2, 360, 1e-6);
}

TEST_F(PreloaderTest, AnAppThatCannotBeMadeStopsTheStartNamingTheClass) {
    // A factory that answers nothing and one that throws must end alike: one reported reason, no
    // app, and no exception escaping from the frame.
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "the factory throws" : "the factory answers nothing");
        failures.clear();
        factoryFails = !throws;
        factoryThrows = throws;
        progress = {1, 1};
        auto preloader = makePreloader();
        h.stage().addChild(preloader);
        h.advance(kFrame);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("orvanta_web9"), std::string::npos) << failures[0];
        EXPECT_EQ(preloader->app(), nullptr);
        h.advance(kFrame);
        EXPECT_EQ(failures.size(), 1u) << "it does not try again";
        // Taken off the stage so that this preloader gets no more frames while the next round
        // runs.
        h.stage().removeChild(preloader.get());
    }
}

}  // namespace

// The host running whole (offscreen, on the virtual clock): scripted taps reach their objects, a path that matches
// nothing ends the run with an error, a screenshot ends it with a picture, and a still screen is not redrawn.

#include "platform/sdl/AppHost.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Trace.h"
#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace {

using namespace platform;

class AppHostTest : public ::testing::Test {
protected:
    // The virtual clock lets a run reach its scripted moments without waiting for them, and makes
    // the recorded times exact enough to compare.
    AppOptions options() {
        AppOptions o;
        o.width = 320;
        o.height = 200;
        o.virtualTime = true;
        return o;
    }
    // A red screen with a blue button "okBtn" in a panel that is scaled as the app scales its design.
    AppHost::Content content() {
        // The host calls this during run. On screen the panel's scale halves the button's position
        // and size: design (100, 100) with 200 x 100 becomes x 50 to 150 and y 50 to 100.
        return [this](AppHost& host) {
            auto root = std::make_shared<Container>();
            root->graphics().beginFill(0xFF0000);
            root->graphics().drawRect(0, 0, 320, 200);
            auto panel = std::make_shared<Container>();
            panel->setName("panel");
            panel->setScale(0.5);
            auto button = std::make_shared<Container>();
            button->setName("okBtn");
            button->setPosition(100, 100);
            button->graphics().beginFill(0x0000FF);
            button->graphics().drawRect(0, 0, 200, 100);
            panel->addChild(button);
            root->addChild(panel);
            // The connection is kept in the fixture because the button's local pointer and this
            // function are gone long before the tap comes.
            connections += button->on(events::click, [this, &host](Event&) {
                ++taps;
                tappedAt = host.loop().now();
            });
            return root;
        };
    }
    std::filesystem::path shot() {
        // The name of the running test is part of the file name, so tests that take screenshots do
        // not overwrite each other's pictures.
        return std::filesystem::temp_directory_path() /
               ("orvanta-host-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                ".png");
    }

    int taps = 0;
    // A time no tap can have, so a handler that never ran is not mistaken for a tap at 0.
    double tappedAt = -1;
    Connections connections;
};

TEST_F(AppHostTest, ScriptedTapReachesItsObjectAtItsMoment) {
    AppOptions o = options();
    // A path joins object names with dots, from the outside in. The root has no name and is left
    // out.
    o.taps = {{"panel.okBtn", 0.25}};
    o.screenshot = shot().string();
    // The screenshot is what ends this run, so it must come after the tap at 0.25.
    o.screenshotAfter = 0.5;
    AppHost host(o);
    EXPECT_EQ(host.run(content()), AppHost::kExitOk);
    EXPECT_EQ(taps, 1);
    EXPECT_NEAR(tappedAt, 0.25, 1e-9);
}

TEST_F(AppHostTest, TapOnAPathThatMatchesNothingEndsTheRunWithAnError) {
    AppOptions o = options();
    o.taps = {{"cancelBtn", 0.1}};
    o.screenshot = shot().string();
    // Later than the tap at 0.1 on purpose: a host that ignored the failed tap would go on, write
    // the picture and end well.
    o.screenshotAfter = 1;
    // A picture left by an earlier run would make the last check fail for the wrong reason.
    std::filesystem::remove(shot());
    AppHost host(o);
    ::testing::internal::CaptureStderr();
    const int code = host.run(content());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, AppHost::kExitCheckFailed);
    EXPECT_NE(err.find("cancelBtn"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(shot())) << "the run ended before its screenshot";
}

TEST_F(AppHostTest, ScreenshotIsWrittenAsAPngOfTheScreen) {
    AppOptions o = options();
    o.screenshot = shot().string();
    o.screenshotAfter = 0.2;
    AppHost host(o);
    ASSERT_EQ(host.run(content()), AppHost::kExitOk);
    SDL_Surface* s = IMG_Load(shot().string().c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 320);
    EXPECT_EQ(s->h, 200);
    // The loader picks a pixel format to suit the file. Converting to one known 32-bit layout lets
    // the lambda below read every pixel the same way.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    auto pixel = [&](int x, int y) {
        // The pitch is in bytes, so dividing by 4 gives the row length in pixels, including any
        // padding. The mask drops alpha and leaves the colour.
        return static_cast<const std::uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x] & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(pixel(100, 75), 0x0000FFu) << "the button at design (100, 100) halved, 100 x 50";
    // Just past the button's lower right corner at (150, 100), so a button drawn at full size
    // would show blue here.
    EXPECT_EQ(pixel(160, 110), 0xFF0000u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(s);
    std::filesystem::remove(shot());
}

TEST_F(AppHostTest, AScreenshotThatCannotBeWrittenEndsTheRunWithAnError) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // Two different points of failure: the device can be opened but refuses the data as if the
    // disk were full, while the missing folder prevents the file from being created at all.
    for (const std::string target : {"/dev/full", "/nonexistent-folder/shot.png"}) {
        SCOPED_TRACE(target);
        AppOptions o = options();
        o.screenshot = target;
        AppHost host(o);
        ::testing::internal::CaptureStderr();
        const int code = host.run(content());
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, AppHost::kExitCheckFailed);
        EXPECT_NE(err.find("cannot write the screenshot " + target), std::string::npos) << err;
    }
    // Saving to a temporary file and renaming it over the target, or deleting the target after a
    // failed write, would destroy the device node.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "the device is written to, never replaced";
}

TEST_F(AppHostTest, StillScreenIsNotRedrawnAndAChangeIs) {
    AppHost host(options());
    // This test opens the host without run, so it decides itself when the loop advances and when a
    // frame is drawn.
    ASSERT_TRUE(host.open());
    auto root = std::make_shared<Container>();
    root->graphics().beginFill(0x00FF00);
    root->graphics().drawRect(0, 0, 50, 50);
    host.stage().addChild(root);
    EXPECT_TRUE(host.drawIfChanged());
    EXPECT_FALSE(host.drawIfChanged());
    host.loop().advance(1.0);
    EXPECT_FALSE(host.drawIfChanged()) << "time passing alone changes nothing";
    root->setX(10);
    EXPECT_TRUE(host.drawIfChanged());
}

TEST_F(AppHostTest, CaptureGivesTheScreensPixels) {
    AppHost host(options());
    ASSERT_TRUE(host.open());
    auto root = std::make_shared<Container>();
    root->graphics().beginFill(0x123456);
    root->graphics().drawRect(0, 0, 320, 200);
    host.stage().addChild(root);
    const auto pixels = host.capture();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width(), 320);
    // The value has alpha in its top byte: FF for opaque, then the fill colour 123456.
    EXPECT_EQ(pixels->getPixel32(5, 5), 0xFF123456u);
}

TEST_F(AppHostTest, ContentThatCannotBeMadeFailsTheStart) {
    AppHost host(options());
    ::testing::internal::CaptureStderr();
    // An exception from the content function must not leave run; it becomes an exit code of its
    // own, with the message on the error stream.
    EXPECT_EQ(host.run([](AppHost&) -> std::shared_ptr<DisplayObject> { throw std::runtime_error("no art"); }),
              AppHost::kExitStartFailed);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no art"), std::string::npos);
}

}  // namespace

// Home drawn by the backend's renderer with five listed tables (one locked, one with Arabic names) at both
// orientations in both languages, and its create-table dialog; written to ORVANTA_SHOTS_DIR when it is set, to be
// looked at. The parts lie on the screen and are drawn; a frame in which nothing changed paints nothing.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "HomeApp.h"
#include "HomeRows.h"
#include "accounts/ScreenShots.h"
#include "support/OffscreenTarget.h"

namespace {

using accountstest::kBlack;
using accountstest::Shot;
using hometest::HomeApp;

class HomeShots : public testing::TestWithParam<Shot> {
protected:
    support::OffscreenTarget target{GetParam().width, GetParam().height, support::TextLayout::Fonts};
    HomeApp a{GetParam().width, GetParam().height, GetParam().lang};
};

TEST_P(HomeShots, HomeWithFiveTablesIsDrawnWithItsPartsOnTheScreen) {
    ASSERT_TRUE(target.ok());
    lobby::Home& home = *a.home();
    home.activateHomeBtns();
    hometest::listFiveTables(a.app());
    a.h().advance(0.1);
    target.draw(a.h().stage(), kBlack);
    target.saveShot(accountstest::shotName("home", GetParam()));
    const std::vector<std::pair<std::string, const platform::DisplayObject*>> parts{
        {"top frame", home.home_top_border_mc.get()},
        {"user panel", home.create_table_mc.get()},
        {"search bar", home.search_container_mc.get()},
        {"tables", home.tablesBack().get()},
        {"bottom bar", home.homeBarMc.get()},
        {"chat", home.chat_text_back.get()},
        {"logo", a.app().logo.get()},
        {"create", a.part(home.create_table_mc, "user.btn_table_create")},
        {"quick play", a.part(home.create_table_mc, "user.btn_table_play")},
        {"first row", home.tablesMc->getChildAt(0).get()},
    };
    for (const auto& [name, object] : parts) {
        ASSERT_NE(object, nullptr) << name;
        accountstest::expectDrawnOnScreen(target, a.h().stage(), *object, name);
    }
}

TEST_P(HomeShots, TheCreateTableDialogIsDrawnCentredOverTheDimmer) {
    // The dialog shots are one per orientation: English landscape, Arabic portrait.
    const bool landscape = GetParam().width > GetParam().height;
    if (landscape != (GetParam().lang == 1)) GTEST_SKIP() << "one dialog shot per orientation";
    ASSERT_TRUE(target.ok());
    lobby::Home& home = *a.home();
    home.activateHomeBtns();
    hometest::listFiveTables(a.app());
    a.tapCreate();
    a.tapDialog("off15");
    a.tapDialog("AIoff");
    home.activatePasword("1234");
    a.h().advance(0.1);
    target.draw(a.h().stage(), kBlack);
    target.saveShot(std::string("home-dialog-") + (landscape ? "landscape-en" : "portrait-ar") + ".png");
    for (std::string_view part : {"off10", "off15", "off25", "AIon", "passOn", "txtBg", "btn_play", "btn_load"})
        accountstest::expectDrawnOnScreen(target, a.h().stage(), *a.part(home._TableSettings->tableStngBG, part),
                                          std::string(part));
    // The dimmer darkens what lies outside the dialog.
    const support::Rgba corner = target.at(2, GetParam().height - 3);
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 90);
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, HomeShots, accountstest::kShots, accountstest::shotCaseName);

TEST(HomeFrames, AFrameInWhichNothingChangedPaintsNoPixelAndASeatPaintsOnlyItsRow) {
    support::OffscreenTarget target{1920, 1080, support::TextLayout::Fonts};
    ASSERT_TRUE(target.ok());
    HomeApp a{1920, 1080};
    lobby::Home& home = *a.home();
    hometest::listFiveTables(a.app());
    a.h().advance(2);  // the list's scroll bars have faded
    target.draw(a.h().stage(), kBlack);
    a.h().advance(1);
    target.draw(a.h().stage(), kBlack);
    EXPECT_EQ(target.renderer().lastFrame().pixelsPainted, 0);

    // The same names written again change nothing either.
    hometest::setSeatName(home, 0, 3, "Sami");
    target.draw(a.h().stage(), kBlack);
    EXPECT_EQ(target.renderer().lastFrame().pixelsPainted, 0);

    hometest::setSeatName(home, 0, 2, "Lina");
    target.draw(a.h().stage(), kBlack);
    const long painted = target.renderer().lastFrame().pixelsPainted;
    EXPECT_GT(painted, 0);
    const platform::Rect row = home.tablesMc->getChildAt(0)->getBounds(&a.h().stage());
    EXPECT_LE(painted, long(row.width * row.height));
}

}  // namespace

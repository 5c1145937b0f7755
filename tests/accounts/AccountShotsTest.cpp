// The five account screens drawn by the backend's renderer at the two screen shapes in both languages; written to
// ORVANTA_SHOTS_DIR when it is set, to be looked at. Each screen's parts lie on the screen and are drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountScreens.h"
#include "ScreenShots.h"
#include "support/OffscreenTarget.h"

namespace {

using accountstest::AccountApp;
using accountstest::kBlack;
using accountstest::Shot;

struct Screen {
    std::string name;  // as addScreen knows it
    std::string shot;  // the picture's name before its shape and language
    std::vector<std::string> parts;
};

class AccountShots : public testing::TestWithParam<Shot> {
protected:
    // The fonts are installed before the app is made, so that every text lays out with them.
    support::OffscreenTarget target{GetParam().width, GetParam().height, support::TextLayout::Fonts};
    AccountApp a{GetParam().width, GetParam().height};
};

TEST_P(AccountShots, EveryAccountScreenIsDrawnWithItsPartsOnTheScreen) {
    ASSERT_TRUE(target.ok());
    a.app().setLanguage(GetParam().lang);
    const std::vector<Screen> screens{
        {"Login",
         "login",
         {"logo", "introTxt", "userInputBg", "passInputBg", "activateBtn", "forgtBtn", "signupBtn", "loginBtn",
          "socialTxt", "facebookBtn", "backBtn"}},
        {"signup",
         "signup",
         {"logo", "introTxt", "nameBg", "emailBg", "passwordBg", "userInputBg", "mailInputBg", "passInputBg",
          "signupBtn", "backBtn"}},
        {"activation", "activation", {"logo", "introTxt", "txtBg", "btn", "backBtn", "lineMc"}},
        {"resendPass", "resendpass", {"logo", "introTxt", "txtBg", "btn", "backBtn", "lineMc"}},
        {"confirm", "confirm", {"introTxt", "backBtn"}},
    };
    for (const Screen& screen : screens) {
        a.open(screen.name);
        if (screen.name == "signup") {
            // The marks: a short name fails, the rest passes.
            a.signUp()->userInputText->setText("Nora");
            a.signUp()->mailInputText->setText("nora@mail.test");
            a.signUp()->passInputText->setText("123");
            a.h().tap("signupBtn");
        }
        a.h().advance(0.4);
        target.draw(a.h().stage(), kBlack);
        target.saveShot(accountstest::shotName(screen.shot, GetParam()));
        for (const std::string& part : screen.parts) {
            const auto* object = a.h().find(screen.name + ".#0." + part);
            ASSERT_NE(object, nullptr) << screen.name << ": " << part;
            accountstest::expectDrawnOnScreen(target, a.h().stage(), *object, screen.name + ": " + part);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, AccountShots, accountstest::kShots, accountstest::shotCaseName);

}  // namespace

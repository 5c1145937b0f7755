// The sign-up screen: the three marks and their reset, the name's limit, the address remembered before the request,
// the way on to activation and the way back, each with its fade.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountScreens.h"
#include "platform/core/Event.h"

namespace {

using accounts::AccountServices;
using accountstest::AccountApp;
using accountstest::Response;

class SignUpTest : public ::testing::Test {
protected:
    // The accepting answer is held back for 0.5 s so that a test can look at the screen while the
    // request is pending. A fatal failure in here makes the framework skip the test body, so the
    // tests can use screen() without a null check.
    void SetUp() override {
        a.route(AccountServices::kSignupPath,
                Response::text("<result><status>ok</status><message>sent</message></result>").after(0.5));
        a.open("signup");
        ASSERT_NE(a.signUp(), nullptr);
    }
    accounts::SignUp* screen() { return a.signUp(); }
    void fill(const std::string& name, const std::string& email, const std::string& password) {
        screen()->userInputText->setText(name);
        screen()->mailInputText->setText(email);
        screen()->passInputText->setText(password);
    }
    // Frames of the name, address and password marks, in that order: 1 is a clear mark, 2 a failed
    // row.
    std::vector<int> marks() {
        std::vector<int> frames;
        for (const char* row : {"nameBg.icon", "emailBg.icon", "passwordBg.icon"})
            frames.push_back(screen()->part(row)->currentFrame());
        return frames;
    }

    AccountApp a;
};

TEST_F(SignUpTest, MarksShowTheRowsThatFailAndAreClearedOnTheNextTap) {
    struct Case {
        std::string name, email, password;
        std::vector<int> marks;
    };
    // The cases run on one screen, so each also proves the reset: the name's mark goes from 2 to 1
    // between the first and the second. A digit fails the name while a space passes, "nora@mail"
    // lacks a dot after the at sign, and five characters are too few for a password where six
    // pass.
    const std::vector<Case> cases{
        {"Nora5", "nora@mail.test", "123456", {2, 1, 1}},
        {"Nora S", "nora@mail", "12345", {1, 2, 2}},
        {"", "", "", {2, 2, 2}},
    };
    for (const Case& c : cases) {
        fill(c.name, c.email, c.password);
        a.h().tap("signupBtn");
        EXPECT_EQ(marks(), c.marks) << c.name << " / " << c.email << " / " << c.password;
    }
    EXPECT_TRUE(a.sent(AccountServices::kSignupPath).empty());
    EXPECT_TRUE(a.messages().empty());
    EXPECT_FALSE(a.progressShown());
    // A form that fails the checks must not leave an address behind; a missing entry and an empty
    // one both count as none.
    EXPECT_FALSE(a.store().has("playerMail") && a.store().getText("playerMail") != "");

    fill("Nora S", "nora@mail.test", "123456");
    a.h().tap("signupBtn");
    EXPECT_EQ(marks(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(a.sent(AccountServices::kSignupPath).size(), 1u);
}

TEST_F(SignUpTest, TheNameTakesAtMost15CharactersAndTheInputsTheirKinds) {
    auto name = screen()->userInputText;
    name->focus();
    // Typed through the focused field: 20 characters go in and the first 15 stay, which cuts the
    // third word to "Hadd".
    a.h().type("Nora Sabri Haddad Al");
    EXPECT_EQ(name->text(), "Nora Sabri Hadd");
    EXPECT_EQ(screen()->mailInputText->softKeyboard(), platform::SoftKeyboard::Email);
    screen()->passInputText->focus();
    EXPECT_EQ(screen()->passInputText->entry(), platform::TextEntry::Masked);
}

TEST_F(SignUpTest, TheAddressIsRememberedBeforeSendingAndAnAcceptedSignUpLeadsToActivation) {
    fill("Nora Sabri", "nora@mail.test", "secret-1");
    a.h().tap("signupBtn");
    // No time has passed since the tap and the answer needs 0.5 s, so the address can only have
    // been stored ahead of it.
    EXPECT_EQ(a.app().playerMail, "nora@mail.test");
    EXPECT_EQ(a.store().getText("playerMail"), "nora@mail.test");
    EXPECT_TRUE(a.progressOpen());
    // Just past the answer at 0.5 s, which catches the screen in the middle of its leaving
    // animation.
    a.h().advance(0.55);
    // Leaving: inputs hidden, the art sliding and fading.
    EXPECT_EQ(a.app().current_layout, "signup");
    EXPECT_EQ(screen()->userInputText->viewport().width, 0);
    a.h().advance(0.3);
    ASSERT_EQ(a.app().current_layout, "activation");
    // The activation screen takes the progress dialog away and sends the code with the typed address.
    EXPECT_FALSE(a.progressOpen());
    EXPECT_EQ(a.activation()->playerMail, "nora@mail.test");
}

TEST_F(SignUpTest, ARefusalKeepsTheFormAndTheRememberedAddress) {
    // The accepting route from SetUp has to go first, so that the refusal is the only answer
    // registered for this path.
    a.http().clearRoutes();
    a.route(AccountServices::kSignupPath, Response::text("<result><error>exists</error></result>"));
    fill("Nora Sabri", "nora@mail.test", "secret-1");
    a.h().tap("signupBtn");
    a.h().advance(0.5);
    EXPECT_EQ(a.messages(), std::vector<std::string>{"This email is already exist"});
    EXPECT_EQ(a.app().current_layout, "signup");
    EXPECT_EQ(screen()->mailInputText->text(), "nora@mail.test");
    EXPECT_EQ(a.store().getText("playerMail"), "nora@mail.test");
}

TEST(SignUpBack, TheBackButtonAndTheBackKeyFadeBackToLogin) {
    for (const bool key : {false, true}) {
        AccountApp a;
        a.open("signup");
        a.h().advance(0.4);
        // Fetched before leaving, because its position is read again once Login is the layout.
        const auto view = a.signUp()->signupMC;
        if (key)
            a.h().pressKey(platform::keys::back);
        else
            a.h().tap("backBtn");
        // These steps bracket a fade of 0.3 s: half transparent at 0.15 s, still on this screen at
        // 0.29 s, and on Login at 0.31 s.
        a.h().advance(0.15);
        EXPECT_NEAR(view->alpha(), 0.5, 0.05);
        a.h().advance(0.14);
        EXPECT_EQ(a.app().current_layout, "signup");
        a.h().advance(0.02);
        EXPECT_EQ(view->x(), 100);
        EXPECT_EQ(a.app().current_layout, "Login") << (key ? "key" : "button");
    }
}

}  // namespace

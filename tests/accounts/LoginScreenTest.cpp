// The Login screen: the e-mail rule and the password check with their messages, the accepted login (fields, store,
// the account-reply slot, the session kept in memory), a refusal, the opening fade, the four ways out and the back
// key, the busy state, both languages, and the inputs laid over their boxes in both orientations.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AccountScreens.h"
#include "connection/Start_gsv.h"
#include "platform/core/Event.h"

namespace {

using accounts::AccountServices;
using accountstest::AccountApp;
using accountstest::Response;
using Strings = std::vector<std::string>;

// [SECTION] The e-mail rule

TEST(EmailRule, AcceptsWholeAddressesOfEitherCaseAndNothingElse) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    // The whole text must be an address: words around it, a trailing blank or a newline refuse it.
    // The ending after the last dot must be letters and more than one of them, so mail.t and
    // mail.t3st fail while mail-host.io passes.
    const std::vector<Case> cases{
        {"nora@mail.test", true},
        {"Nora.Sabri@Mail.Test", true},
        {"n.o_r+a%1-x@sub.mail-host.io", true},
        {"NORA@MAIL.TEST", true},
        {"nora@mail.t", false},
        {"see nora@mail.test now", false},
        {"nora@mail.test ", false},
        {"nora@mail.test\n", false},
        {"nora@@mail.test", false},
        {"@mail.test", false},
        {"nora@mail", false},
        {"nora@mail.t3st", false},
        {"", false},
        {"نورا@mail.test", false},
    };
    for (const Case& c : cases) EXPECT_EQ(accounts::isValidEmail(c.text), c.valid) << '"' << c.text << '"';
}

// [SECTION] Checks before the request

class LoginScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The route must stand before a test can send the form. A test that needs another reply
        // calls clearRoutes() first and then adds its own.
        a.route(AccountServices::kLoginPath, Response::text(accountstest::accountXml()));
        a.open("Login");
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use login()
        // without asking again.
        ASSERT_NE(login(), nullptr);
    }
    accounts::Login* login() { return a.login(); }
    // Sets the texts directly and sends nothing; the tap on loginBtn that follows runs the checks.
    void fill(const std::string& email, const std::string& password) {
        login()->userInputText->setText(email);
        login()->passInputText->setText(password);
    }
    // Gives null when the part is missing or is not a button.
    platform::Button* button(std::string_view name) { return dynamic_cast<platform::Button*>(login()->part(name)); }

    AccountApp a;
};

TEST_F(LoginScreenTest, BothChecksRunOnEveryTapAndOnlyAValidFormIsSent) {
    struct Case {
        std::string email;
        std::string password;
        Strings messages;
        bool sent;
    };
    // The first row shows that a bad address does not stop the password check: both messages come,
    // the address first. For the length, five characters are refused and six are enough.
    const std::vector<Case> cases{
        {"nora", "abc", {"invalid username", "password must more than six character"}, false},
        {"nora@mail.test", "12345", {"password must more than six character"}, false},
        {"nora@mail.t", "123456", {"invalid username"}, false},
        {"nora@mail.test", "123456", {}, true},
        // Six characters, whatever their bytes.
        {"nora@mail.test", "١٢٣٤٥٦", {}, true},
    };
    for (const Case& c : cases) {
        // Each row gets a new app, so the messages and requests of one row do not count in the
        // next.
        AccountApp app;
        // The reply is held back for 5 seconds and this test advances no time, so an accepted form
        // is still waiting when the progress dialog is looked at.
        app.route(AccountServices::kLoginPath, Response::text("<r><error>x</error></r>").after(5));
        app.open("Login");
        app.login()->userInputText->setText(c.email);
        app.login()->passInputText->setText(c.password);
        app.h().tap("loginBtn");
        EXPECT_EQ(app.messages(), c.messages) << c.email << " / " << c.password;
        EXPECT_EQ(app.sent(AccountServices::kLoginPath).size(), c.sent ? 1u : 0u) << c.email << " / " << c.password;
        EXPECT_EQ(app.progressOpen(), c.sent);
    }
}

// [SECTION] Replies

TEST_F(LoginScreenTest, AnAcceptedLoginStoresTheIdentityKeepsTheSessionInMemoryAndOpensHome) {
    // Starts as offline, so that the false expected below can only come from the login.
    a.app().gsv_class->IsOffline = true;
    fill("nora@mail.test", "secret-1");
    a.h().tap("loginBtn");
    a.h().advance(0.1);
    shell::orvanta_web9& app = a.app();
    EXPECT_EQ(app.current_layout, "home");
    EXPECT_FALSE(app.gsv_class->IsOffline);
    EXPECT_EQ(a.store().getText("loginType"), "logedin");
    EXPECT_EQ(app.playerFbName, "Nora Sabri");
    EXPECT_EQ(app.playerFbId, "42");
    EXPECT_EQ(app.playerMail, "nora@mail.test");
    EXPECT_EQ(a.store().getText("playerFbName"), "Nora Sabri");
    EXPECT_EQ(a.store().getText("playerFbId"), "42");
    EXPECT_EQ(a.store().getText("playerMail"), "nora@mail.test");
    EXPECT_EQ(app.userGold, 120);
    // Home takes the level from the record's points (900).
    EXPECT_EQ(app.userLevel, 9);
    ASSERT_TRUE(app.nativeManager->wsXML);
    EXPECT_EQ(accounts::textValue(*app.nativeManager->wsXML, "points"), "900");
    EXPECT_EQ(app.gsv_class->sessionToken, "s.e.s.s.i.o.n");
    // The session token may live in memory alone. The test walks through every stored key,
    // whatever its name, so that saving the token under a new key would fail too.
    for (const std::string& key : a.store().keys())
        EXPECT_NE(a.store().getText(key).value_or(""), "s.e.s.s.i.o.n") << key;
    EXPECT_TRUE(a.messages().empty());
}

TEST_F(LoginScreenTest, MissingValuesReadAsEmptyAndZero) {
    a.http().clearRoutes();
    a.route(AccountServices::kLoginPath,
            Response::text("<account><id>7</id><gold>lots</gold><session>t</session></account>"));
    // Both values start at 5, so the zeros below show that the reply overwrote them. "lots" is not
    // a number and reads as 0; the missing points give level 0 and the missing name an empty text.
    a.app().userGold = 5;
    a.app().userLevel = 5;
    fill("nora@mail.test", "secret-1");
    a.h().tap("loginBtn");
    a.h().advance(0.1);
    EXPECT_EQ(a.app().current_layout, "home");
    EXPECT_EQ(a.app().playerFbName, "");
    EXPECT_EQ(a.app().userGold, 0);
    EXPECT_EQ(a.app().userLevel, 0);
}

TEST_F(LoginScreenTest, ARefusalMakesTheFormReadyAgainWithTheTypedTexts) {
    a.http().clearRoutes();
    // The reply waits for one second, which leaves time to look at the busy state after the tap.
    // The 1.5 seconds advanced further down then bring the refusal in.
    a.route(AccountServices::kLoginPath, Response::text("<result><error>invalid</error></result>").after(1));
    fill("nora@mail.test", "wrong-pass");
    a.h().tap("loginBtn");
    EXPECT_DOUBLE_EQ(login()->alpha(), accounts::Login::kBusyAlpha);
    EXPECT_FALSE(button("signupBtn")->enabled());
    EXPECT_FALSE(button("loginBtn")->enabled());
    // A second try while the button is disabled must not send again, so the count of requests
    // stays at 1.
    a.tapPart("loginBtn");
    EXPECT_EQ(a.sent(AccountServices::kLoginPath).size(), 1u);
    a.h().advance(1.5);
    EXPECT_EQ(a.messages(), Strings{"invalid username or password"});
    EXPECT_FALSE(a.progressOpen());
    EXPECT_DOUBLE_EQ(login()->alpha(), 1);
    for (const char* name : {"loginBtn", "facebookBtn", "signupBtn", "activateBtn", "forgtBtn", "backBtn"})
        EXPECT_TRUE(button(name)->enabled()) << name;
    EXPECT_EQ(login()->userInputText->text(), "nora@mail.test");
    EXPECT_EQ(login()->passInputText->text(), "wrong-pass");
    // The reply is kept in wsXML even when it is a refusal. Code that reads wsXML must therefore
    // ask hasErrorChild before it takes the document for an account record.
    ASSERT_TRUE(a.app().nativeManager->wsXML);
    EXPECT_TRUE(accounts::hasErrorChild(*a.app().nativeManager->wsXML));
    EXPECT_NE(a.store().getText("loginType"), "logedin");
}

TEST_F(LoginScreenTest, TheRequestCarriesTheDeviceTokenAndTypeEvenWhenEmpty) {
    a.app().nativeManager->deviceOS = "android";
    fill("nora@mail.test", "secret-1");
    a.h().tap("loginBtn");
    const auto sent = a.sent(AccountServices::kLoginPath);
    ASSERT_EQ(sent.size(), 1u);
    // No device token has been set in this app, yet its pair must still be in the form, with an
    // empty value.
    const platform::HttpPairs expected{
        {"email", "nora@mail.test"}, {"password", "secret-1"}, {"device_token", ""}, {"device_type", "android"}};
    EXPECT_EQ(sent[0].request.form, expected);
}

// [SECTION] Fades and ways out

TEST_F(LoginScreenTest, OpensFadingFromHalfToFullIn03Seconds) {
    AccountApp fresh;
    // The screen is added to a second app and looked at before any time passes, because the first
    // value of the fade is checked too.
    fresh.app().addScreen("Login");
    const auto view = fresh.login()->loginMc;
    ASSERT_TRUE(view);
    EXPECT_DOUBLE_EQ(view->alpha(), 0.5);
    fresh.h().advance(0.15);
    // Halfway through the 0.3 seconds the alpha is 0.5 + 0.5 * 0.5 = 0.75. The tolerance allows
    // for a fade that moves in frame steps.
    EXPECT_NEAR(view->alpha(), 0.75, 0.03);
    // 0.15 + 0.2 = 0.35 seconds, just past the end, where the alpha must be exactly 1.
    fresh.h().advance(0.2);
    EXPECT_DOUBLE_EQ(view->alpha(), 1);
}

TEST(LoginWaysOut, EachHidesTheInputsThenOpensItsTarget03SecondsLater) {
    struct Case {
        std::string button;  // empty: the back key
        std::string target;
    };
    const std::vector<Case> cases{{"signupBtn", "signup"},
                                  {"activateBtn", "activation"},
                                  {"forgtBtn", "resendPass"},
                                  {"backBtn", "Menu"},
                                  {"", "Menu"}};
    for (const Case& c : cases) {
        AccountApp a;
        a.open("Login");
        // Lets the opening fade of 0.3 seconds end first, so that the times below measure the way
        // out alone.
        a.h().advance(0.4);
        auto user = a.login()->userInputText;
        auto pass = a.login()->passInputText;
        if (c.button.empty())
            a.h().pressKey(platform::keys::back);
        else
            a.h().tap(c.button);
        // Width 0 is how a hidden input shows itself. It is checked before any time is advanced,
        // so the inputs must go at the tap and not when the target opens.
        EXPECT_EQ(user->viewport().width, 0) << c.target;
        EXPECT_EQ(pass->viewport().width, 0) << c.target;
        // The two steps bracket the 0.3 seconds: at 0.25 the Login screen must still be there, at
        // 0.35 the target must have opened.
        a.h().advance(0.25);
        EXPECT_EQ(a.app().current_layout, "Login") << c.target;
        a.h().advance(0.1);
        EXPECT_EQ(a.app().current_layout, c.target) << c.target;
    }
}

// [SECTION] Languages

TEST(LoginArabic, EveryMessageProgressTextAndLabelIsTheArabicOne) {
    AccountApp a;
    // The language is set before the screen opens, and its number, 2, is also the frame that each
    // label below must show.
    a.app().setLanguage(2);
    a.route(AccountServices::kLoginPath, Response::text("<r><error>x</error></r>"));
    a.open("Login");
    accounts::Login* login = a.login();
    for (const char* part : {"signupBtn", "socialTxt", "introTxt", "loginBtn", "facebookBtn.txt"})
        EXPECT_EQ(login->part(part)->currentFrame(), 2) << part;
    // The first tap finds both inputs empty and so brings the two check messages without a
    // request. The tap after the texts are set sends the form and opens the progress dialog.
    a.h().tap("loginBtn");
    login->userInputText->setText("nora@mail.test");
    login->passInputText->setText("secret-1");
    a.h().tap("loginBtn");
    const auto* progress = a.dialogs().last(shell::dialog_ids::kProgress);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->title, "رجاء الانتظار");
    EXPECT_EQ(progress->message, "جاري  التحميل  .. ");
    a.h().advance(0.5);
    // The refusal has arrived by now and the form is ready again with its texts, so another tap
    // sends it once more, this time into a failed connection.
    a.http().clearRoutes();
    a.route(AccountServices::kLoginPath, Response::fail(platform::HttpFailureKind::Transport));
    a.h().tap("loginBtn");
    a.h().advance(0.5);
    // Four messages in the order they were raised: two from the empty form, one from the refusal
    // and one from the failed connection.
    EXPECT_EQ(a.messages(), (Strings{"خطأ في اسم المستخدم", "كلمة المرور التي قمت بادخالها أقل من ستة احرف ",
                                     "خطأ في اسم المستخدم او كلمة المرور", "تأكد من توافر الانترنت"}));
    for (const auto& shown : a.dialogs().shown())
        if (shown.id == shell::dialog_ids::kNotice) {
            EXPECT_EQ(shown.buttons, Strings{"موافق"});
        }
}

// [SECTION] Layout

TEST(LoginLayout, InputsLieOverTheirBoxesAndTheSocialPartsFollowTheOrientation) {
    struct Case {
        int width, height;
        double scale;
        double graphicX;
        int socialFrame;
        bool line;
    };
    // Landscape: the scale is 1080 / 1152 = 0.9375, the graphic becomes 1920 * 0.9375 = 1800 wide,
    // and (1920 - 1800) / 2 = 60 centres it. Portrait: at scale 1 the graphic is 1152 wide on a
    // stage of 1080, so x is -36 and it overhangs by 36 on both sides.
    const std::vector<Case> cases{{1920, 1080, 1080.0 / 1152, (1920 - 1920 * (1080.0 / 1152)) / 2, 2, true},
                                  {1080, 1920, 1, (1080 - 1152) / 2.0, 1, false}};
    for (const Case& c : cases) {
        AccountApp a(c.width, c.height);
        a.open("Login");
        accounts::Login* login = a.login();
        EXPECT_NEAR(login->loginMc->scaleX(), c.scale, 1e-9);
        EXPECT_NEAR(login->loginMc->x(), c.graphicX, 1e-9);
        EXPECT_EQ(login->part("facebookBtn")->currentFrame(), c.socialFrame);
        EXPECT_EQ(login->part("lineMc")->visible(), c.line);
        EXPECT_NEAR(login->part("facebookBtn.txt")->x(), c.socialFrame == 1 ? 333.65 : 127.75, 1e-9);
        for (const auto& [input, boxName] :
             {std::pair{login->userInputText, "userInputBg"}, std::pair{login->passInputText, "passInputBg"}}) {
            const auto* box = login->part(boxName);
            const double s = c.scale;
            const platform::Rect view = input->viewport();
            // The box is measured in the graphic's own units and the input in stage pixels, hence
            // the factor s. A box 100 wide at scale 0.9375 covers 93.75 pixels, and its input must
            // be 89.0625 wide.
            EXPECT_NEAR(view.width, 0.95 * box->width() * s, 1e-6) << boxName;
            EXPECT_NEAR(input->fontSize(), 0.35 * box->height() * s, 1e-6) << boxName;
            // Half of the width left over goes to each side, which centres the input in its box.
            // Only x takes an offset from the graphic; the y check below has none, so the graphic
            // must sit at the top of the stage.
            EXPECT_NEAR(view.x, box->x() * s + c.graphicX + (box->width() * s - view.width) / 2, 1e-6) << boxName;
            EXPECT_NEAR(view.y + view.height / 2, (box->y() + box->height() / 2) * s, 1e-6) << boxName;
            EXPECT_EQ(input->color(), 0xFFFFFFu);
            EXPECT_EQ(input->borderThickness(), 0);
        }
    }
}

TEST(LoginLayout, ThePasswordIsMaskedOnceItTakesTheFocus) {
    AccountApp a;
    a.open("Login");
    auto pass = a.login()->passInputText;
    // The input must start as plain and change over when it takes the focus. Checking both states
    // keeps an input that is masked from the start from passing.
    EXPECT_EQ(pass->entry(), platform::TextEntry::Plain);
    pass->focus();
    EXPECT_EQ(pass->entry(), platform::TextEntry::Masked);
}

}  // namespace

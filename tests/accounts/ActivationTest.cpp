// The activation screen: the stored address, the code sent as typed, the stores of an accepted activation (not a
// remembered login), and the way back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountScreens.h"
#include "platform/core/Event.h"

namespace {

using accounts::AccountServices;
using accountstest::AccountApp;
using accountstest::Response;

// No code is typed in either round. The request still goes out with both keys, so the service gets
// to refuse it and the screen does not hold it back.
TEST(Activation, SendsTheStoredAddressWithTheCodeEvenWhenEitherIsEmpty) {
    for (const std::string stored : {"nora@mail.test", ""}) {
        AccountApp a;
        // For the empty case the key is left unset, so the form's empty address stands for a
        // missing stored one.
        if (!stored.empty()) a.store().setText("playerMail", stored);
        a.route(AccountServices::kActivatePath, Response::text("<r><error>no</error></r>"));
        a.open("activation");
        a.h().tap("btn");
        const auto sent = a.sent(AccountServices::kActivatePath);
        ASSERT_EQ(sent.size(), 1u);
        const platform::HttpPairs expected{{"email", stored}, {"token", ""}};
        EXPECT_EQ(sent[0].request.form, expected);
    }
}

// The store and the fields start with values that differ from the reply's, so that a value left
// alone can be told from one written again.
TEST(Activation, AnAcceptedCodeStoresACustomAccountAndOpensHomeLeavingLoginTypeAlone) {
    AccountApp a;
    a.store().setText("playerMail", "nora@mail.test");
    a.store().setText("loginType", "logedout");
    // Differs from the stored address on purpose: the activation uses the store and must not touch
    // this field.
    a.app().playerMail = "field@mail.test";
    a.app().userGold = 9;
    a.route(AccountServices::kActivatePath, Response::text(accountstest::accountXml()));
    a.open("activation");
    a.activation()->codeText->setText("123456");
    a.h().tap("btn");
    // Read before the clock moves, while the reply is still pending.
    EXPECT_TRUE(a.progressOpen());
    a.h().advance(0.1);
    EXPECT_EQ(a.app().current_layout, "home");
    EXPECT_EQ(a.app().playerFbName, "Nora Sabri");
    EXPECT_EQ(a.app().playerFbId, "42");
    EXPECT_EQ(a.store().getText("playerLoginType"), "custom");
    EXPECT_EQ(a.store().getText("playerMail"), "nora@mail.test");
    EXPECT_EQ(a.store().getText("playerFbName"), "Nora Sabri");
    EXPECT_EQ(a.store().getText("playerFbId"), "42");
    EXPECT_EQ(a.store().getText("loginType"), "logedout");
    EXPECT_EQ(a.app().playerMail, "field@mail.test");
    // Home fills the gold from the account record it reads.
    EXPECT_EQ(a.app().userGold, 120);
    // A fatal check, because the document is dereferenced on the next line.
    ASSERT_TRUE(a.app().nativeManager->wsXML);
    EXPECT_EQ(accounts::textValue(*a.app().nativeManager->wsXML, "id"), "42");
}

TEST(Activation, ARefusedCodeLeavesTheScreenForAnotherTry) {
    AccountApp a;
    a.route(AccountServices::kActivatePath, Response::text("<r><error>There is no such user</error></r>"));
    a.open("activation");
    a.activation()->codeText->setText("000000");
    a.h().tap("btn");
    a.h().advance(0.1);
    EXPECT_EQ(a.messages(), std::vector<std::string>{"There is no such user"});
    EXPECT_EQ(a.app().current_layout, "activation");
    EXPECT_EQ(a.activation()->codeText->text(), "000000");
    // The reply's document is kept even when it is a refusal, so its presence alone does not mean
    // that there is an account.
    ASSERT_TRUE(a.app().nativeManager->wsXML);
    a.h().tap("btn");
    EXPECT_EQ(a.sent(AccountServices::kActivatePath).size(), 2u);
}

TEST(Activation, TheBackButtonAndTheBackKeyFadeBackToLogin) {
    for (const bool key : {false, true}) {
        AccountApp a;
        a.open("activation");
        // The field and the view are taken while the screen is up, because they are still examined
        // as it leaves.
        auto code = a.activation()->codeText;
        const auto view = a.activation()->activationScreen;
        EXPECT_DOUBLE_EQ(view->alpha(), 1);
        if (key)
            a.h().pressKey(platform::keys::back);
        else
            a.h().tap("backBtn");
        // The input collapses at once, before the fade has run, so it does not stay over a screen
        // that is vanishing.
        EXPECT_EQ(code->viewport().width, 0);
        // The two steps bracket the fade: after 0.29 seconds the old layout still stands, after
        // 0.31 the login is open.
        a.h().advance(0.29);
        EXPECT_EQ(a.app().current_layout, "activation");
        a.h().advance(0.02);
        EXPECT_EQ(view->x(), 100);
        EXPECT_EQ(a.app().current_layout, "Login") << (key ? "key" : "button");
    }
}

TEST(Activation, InputsLieOverTheBoxAtHalfItsHeight) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1080, 1920}}) {
        AccountApp a(w, h);
        a.open("activation");
        // The factor from design units to pixels: 1080 / 1152 = 0.9375 for the wide stage and 1920
        // / 1920 = 1 for the tall one.
        const double s = w > h ? h / 1152.0 : h / 1920.0;
        const auto* box = a.activation()->part("txtBg");
        const auto input = a.activation()->codeText;
        EXPECT_NEAR(input->fontSize(), 0.5 * box->height() * s, 1e-6);
        EXPECT_NEAR(input->viewport().width, 0.95 * box->width() * s, 1e-6);
        // The centres are compared, since the input is narrower than its box. The box's place is
        // scaled first, and the view's own offset is then added in pixels.
        EXPECT_NEAR(input->viewport().x + input->viewport().width / 2,
                    (box->x() + box->width() / 2) * s + a.activation()->view()->x(), 1e-6);
    }
}

}  // namespace

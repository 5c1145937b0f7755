// The forgotten-password and confirmation screens: the address sent as typed, "confirm" at once on the agreed
// answer, the refusal, a failure after the way back, and Confirm's fade, layout and way back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountScreens.h"
#include "platform/core/Event.h"

namespace {

using accounts::AccountServices;
using accountstest::AccountApp;
using accountstest::Response;

TEST(ResendPassword, TheMailSentAnswerOpensConfirmAtOnceAndAnythingElseIsRefused) {
    struct Case {
        std::string body;
        std::string layout;
        std::vector<std::string> messages;
    };
    // The wording must match exactly, since one added full stop is refused. White space and an XML
    // comment ahead of the message do no harm, but another element ahead of it does.
    const std::vector<Case> cases{
        {"<result><message>The mail has been sent</message></result>", "confirm", {}},
        {"<result>\n  <!-- why -->\n  <message>The mail has been sent</message></result>", "confirm", {}},
        {"<result><message>The mail has been sent.</message></result>", "resendPass", {"There is no such user"}},
        {"<result><other>x</other><message>The mail has been sent</message></result>",
         "resendPass",
         {"There is no such user"}},
    };
    for (const Case& c : cases) {
        AccountApp a;
        a.route(AccountServices::kForgotPath, Response::text(c.body));
        a.open("resendPass");
        a.resend()->codeText->setText("nora+x@mail.test");
        a.h().tap("btn");
        EXPECT_FALSE(a.progressShown());
        // No progress dialog is up right after the tap. This short step lets the answer arrive and
        // leaves no time for a fade, so the layout has to change at once.
        a.h().advance(0.01);
        EXPECT_EQ(a.app().current_layout, c.layout) << c.body;
        EXPECT_EQ(a.messages(), c.messages) << c.body;
        const auto sent = a.sent(AccountServices::kForgotPath);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].request.query, (platform::HttpPairs{{"email", "nora+x@mail.test"}}));
    }
}

TEST(ResendPassword, AFailureAfterTheWayBackShowsNothing) {
    AccountApp a;
    // The failure is due 0.2 s after the request, so the back key is pressed while it is still
    // pending, and the one-second advance below runs past it.
    a.route(AccountServices::kForgotPath, Response::fail(platform::HttpFailureKind::Transport).after(0.2));
    a.open("resendPass");
    a.h().tap("btn");
    a.h().pressKey(platform::keys::back);
    a.h().advance(1);
    EXPECT_EQ(a.app().current_layout, "Login");
    EXPECT_TRUE(a.messages().empty());
}

TEST(Confirm, FadesInIsCentredByTheSmallerRatioAndGoesBackToLogin) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1080, 1920}, std::pair{2400, 1080}}) {
        AccountApp a(w, h);
        a.open("confirm");
        const auto view = a.confirm()->confirmMC;
        ASSERT_TRUE(view);
        EXPECT_LT(view->alpha(), 0.1);
        a.h().advance(0.3);
        EXPECT_DOUBLE_EQ(view->alpha(), 1);
        // The design size is 1920 by 1152, swapped in portrait, and the smaller ratio keeps the
        // whole view on the screen. All three sizes give 0.9375: for 2400 by 1080 the ratios are
        // 1.25 and 0.9375.
        const double s = w > h ? std::min(w / 1920.0, h / 1152.0) : std::min(w / 1152.0, h / 1920.0);
        EXPECT_NEAR(view->scaleX(), s, 1e-9);
        EXPECT_NEAR(view->x() + view->width() / 2, w / 2.0, 1e-6);
        EXPECT_NEAR(view->y() + view->height() / 2, h / 2.0, 1e-6);
        a.h().pressKey(platform::keys::back);
        a.h().advance(0.31);
        EXPECT_EQ(a.app().current_layout, "Login");
    }
}

}  // namespace

/*
 * Checks the three fields of a new account, sends them to the sign-up service and moves on once it
 * accepts. A tap on signupBtn runs goConfirmScreen, which either stops at the marked rows or shows
 * the progress dialog, disarms the button and calls wsLoader. The answer reaches wsLoaded or
 * wsError, which drop it when the screen is no longer current and otherwise arm the button again.
 * create must come first, as it makes the loader and the inputs.
 */
#include "accounts/SignUp.h"

#include "platform/core/Trace.h"
#include "shell/LoginManager.h"
#include "shell/orvanta_web9.h"

namespace accounts {

namespace {

constexpr std::string_view kArea = "accounts";

const std::vector<CanvasPlace> kPlaces{
    {"introTxt", {160, 130}, {96, 380}},     {"nameBg", {160, 300}, {96, 560}},
    {"userInputBg", {440, 300}, {376, 560}}, {"emailBg", {160, 450}, {96, 710}},
    {"mailInputBg", {440, 450}, {376, 710}}, {"passwordBg", {160, 600}, {96, 860}},
    {"passInputBg", {440, 600}, {376, 860}}, {"lineMc", {1220, 140}, {1220, 140}},
    {"logo", {1372, 100}, {438, 110}},       {"signupBtn", {1300, 560}, {366, 1100}},
    {"backBtn", {1390, 900}, {456, 1680}},
};

}  // namespace

SignUp::SignUp(double width, double height, double scale) : AccountScreen("signup", width, height, scale) {
    places_ = kPlaces;
}

SignUp::~SignUp() = default;

void SignUp::create() {
    shell::orvanta_web9& application = app();
    dismissProgress(*application.nativeManager);
    wsLoader = makeLoader(this);

    signupMC = makeView(kArtClass, 0);
    userInputText = makeInput();
    mailInputText = makeInput();
    passInputText = makeInput();
    inputs_ = {{userInputText, "userInputBg"}, {mailInputText, "mailInputBg"}, {passInputText, "passInputBg"}};

    // The handler captures this, so its connection is held in inputEvents_, which disableBtns
    // clears.
    inputEvents_ += passInputText->focusIn.connect([this] { passTextActivated(); });
    userInputText->setMaxChars(kMaxName);
    mailInputText->setSoftKeyboard(platform::SoftKeyboard::Email);

    onTap("backBtn", [this] { goHomeScreen(); });
    onTap("signupBtn", [this] { goConfirmScreen(); });

    langFlip();
    resize(screenWidth, screenHeight, screenScaler);
    if (signupMC) application.services().tweens().to(signupMC, kFade, {.alpha = 1});
}

void SignUp::arrange(bool landscape) {
    if (auto* line = part("lineMc")) line->setVisible(landscape);
}

void SignUp::passTextActivated() {
    if (passInputText) passInputText->setEntry(platform::TextEntry::Masked);
}

void SignUp::mark(std::string_view row, bool wrong) {
    // Frame 2 of the row's icon shows the failure and frame 1 clears it; a row without an icon is
    // skipped.
    if (auto* icon = part(std::string(row) + ".icon")) icon->gotoAndStop(wrong ? 2 : 1);
}

void SignUp::goConfirmScreen() {
    if (leaving()) return;
    formValidation = true;
    // Old marks go first, so a row corrected since the last tap loses its mark. The checks below
    // do not stop at the first failure, so one tap marks every wrong row. A name of 5 characters
    // fails, one of 6 passes.
    for (const char* row : {"nameBg", "emailBg", "passwordBg"}) mark(row, false);
    if (characterCount(userInputText->text()) < kMinName) {
        mark("nameBg", true);
        formValidation = false;
    }
    if (!isValidEmail(mailInputText->text())) {
        mark("emailBg", true);
        formValidation = false;
    }
    if (characterCount(passInputText->text()) < kMinPassword) {
        mark("passwordBg", true);
        formValidation = false;
    }
    // Tested after the marks, so a tap during a pending request still refreshes them but sends
    // nothing.
    if (!formValidation || wsLoader->busy()) return;

    shell::orvanta_web9& application = app();
    showAccountProgress(application);
    // Stored whatever the answer will be: a refused sign-up does not bring back the earlier
    // address.
    application.playerMail = mailInputText->text();
    application.orvantaStore.setText("playerMail", application.playerMail);
    application.flushStore();
    setArmed("signupBtn", false);
    wsLoader->signup(mailInputText->text(), passInputText->text(), userInputText->text());
}

void SignUp::wsLoaded(const std::optional<platform::XmlDocument>& reply) {
    if (!current()) {
        platform::debugTrace(kArea, "a sign-up reply for a screen that has gone; dropped");
        return;
    }
    setArmed("signupBtn", true);
    wsXML = reply;
    if (!signupAccepted(reply)) {
        dismissProgress(*app().nativeManager);
        showFailure(app(), texts::emailExists);
        return;
    }
    // The progress dialog stays up until the activation screen opens.
    leaveFor("activation", true);
}

void SignUp::wsError(const platform::HttpFailure&) {
    if (!current()) {
        platform::debugTrace(kArea, "a sign-up failure for a screen that has gone; dropped");
        return;
    }
    setArmed("signupBtn", true);
    dismissProgress(*app().nativeManager);
    showFailure(app(), texts::noConnection);
}

void SignUp::goHomeScreen() {
    leaveFor("Login", true);
}

void SignUp::disableBtns() {
    // Drops the handlers themselves, unlike setArmed; in this class only create connects them
    // again.
    inputEvents_.clear();
    taps_.clear();
}

void SignUp::destroy() {
    disableBtns();
}

}  // namespace accounts

/*
 * Takes an e-mail address and password, checks them locally and sends them through wsLoader, which
 * answers by wsLoaded or wsError. From sending until a refusal or failure the screen is dimmed and
 * its buttons are off; an accepted reply fills the app object and the store and goes on to the
 * home screen. Both replies test current() first, as the player may have left meanwhile. The other
 * buttons lead to neighbouring screens or to the social login.
 */
#include "accounts/Login.h"

#include "platform/core/Trace.h"
#include "shell/LoginManager.h"
#include "shell/orvanta_web9.h"

namespace accounts {

namespace {

constexpr std::string_view kArea = "accounts";

// lineMc needs no separate portrait place, because arrange hides it in that orientation.
const std::vector<CanvasPlace> kPlaces{
    {"logo", {505, 80}, {438, 110}},           {"introTxt", {160, 330}, {96, 370}},
    {"usernameBg", {160, 430}, {96, 500}},     {"userInputBg", {280, 430}, {216, 500}},
    {"activateBtn", {1020, 430}, {956, 500}},  {"passwordBg", {160, 560}, {96, 630}},
    {"passInputBg", {280, 560}, {216, 630}},   {"forgtBtn", {1020, 560}, {956, 630}},
    {"signupBtn", {160, 720}, {96, 790}},      {"loginBtn", {650, 720}, {586, 790}},
    {"lineMc", {1220, 140}, {1220, 140}},      {"socialTxt", {1260, 360}, {316, 1000}},
    {"facebookBtn", {1260, 520}, {126, 1140}}, {"backBtn", {1400, 900}, {456, 1680}},
};

// The buttons that go dead while a request runs or the screen is leaving. A new button has to be
// listed here as well as given its tap in activateLoginScreen.
constexpr const char* kButtons[] = {"loginBtn", "facebookBtn", "signupBtn", "activateBtn", "forgtBtn", "backBtn"};

}  // namespace

Login::Login(double width, double height, double scale) : AccountScreen("Login", width, height, scale) {
    places_ = kPlaces;
}

Login::~Login() = default;

void Login::create() {
    shell::orvanta_web9& application = app();
    // 1. The Menu's road and the sign-up screen often arrive with the progress dialog up.
    dismissProgress(*application.nativeManager);
    // 2.
    wsLoader = makeLoader(this);
    // 3. - 5.
    loginMc = makeView(kArtClass, kOpeningAlpha);
    langFlip();
    resize(screenWidth, screenHeight, screenScaler);
    // 6.
    activateLoginScreen();
}

void Login::activateLoginScreen() {
    onTap("loginBtn", [this] { loginHandler(); });
    onTap("facebookBtn", [this] { facebookLogin(); });
    onTap("signupBtn", [this] { goSignupScreen(); });
    onTap("activateBtn", [this] { goActivationScreen(); });
    onTap("forgtBtn", [this] { goResendPassScreen(); });
    onTap("backBtn", [this] { goHomeScreen(); });

    userInputText = makeInput();
    passInputText = makeInput();
    inputs_ = {{userInputText, "userInputBg"}, {passInputText, "passInputBg"}};
    // Masking is switched on when the password field gets the focus, before the player types;
    // nothing here switches it off again.
    inputEvents_ += passInputText->focusIn.connect([this] { passTextActivated(); });
    if (loginMc) app().services().tweens().to(loginMc, kFade, {.alpha = 1});
    // The second layout is needed for the two inputs: they did not exist when create called
    // resize, and each belongs over its background.
    resize(screenWidth, screenHeight, screenScaler);
}

void Login::arrange(bool landscape) {
    if (auto* line = part("lineMc")) line->setVisible(landscape);
    // The button's art has one frame per orientation: 2 for landscape, 1 for portrait.
    if (auto* social = part("facebookBtn")) social->gotoAndStop(landscape ? 2 : 1);
}

void Login::passTextActivated() {
    if (passInputText) passInputText->setEntry(platform::TextEntry::Masked);
}

// [SECTION] Login

void Login::loginHandler() {
    shell::orvanta_web9& application = app();
    // Both fields are checked before giving up, so one tap with a bad address and a short password
    // raises both failures.
    formValidation = true;
    if (!isValidEmail(userInputText->text())) {
        formValidation = false;
        showFailure(application, texts::invalidUsername);
    }
    if (characterCount(passInputText->text()) < kMinPassword) {
        showFailure(application, texts::shortPassword);
        formValidation = false;
    }
    // A request already under way also stops here, so it is not sent twice.
    if (!formValidation || wsLoader->busy()) return;
    disableBtns();
    showAccountProgress(application);
    shell::LoginManager& manager = *application.nativeManager;
    wsLoader->login(userInputText->text(), passInputText->text(), manager.deviceToken, manager.deviceOS);
}

void Login::wsLoaded(const std::optional<platform::XmlDocument>& reply) {
    if (!current()) {
        platform::debugTrace(kArea, "a login reply for a screen that has gone; dropped");
        return;
    }
    shell::orvanta_web9& application = app();
    // Kept on the manager before the test, so a refused reply is stored there too.
    application.nativeManager->wsXML = reply;
    if (!accountAccepted(reply)) {
        enableBtns();
        dismissProgress(*application.nativeManager);
        showFailure(application, texts::loginRefused);
        return;
    }
    // Relies on accountAccepted having refused a reply that holds no document.
    const platform::XmlDocument& document = *reply;
    platform::KeyValueStore& store = application.orvantaStore;
    store.setText("loginType", "logedin");
    application.playerFbName = textValue(document, "username");
    store.setText("playerFbName", application.playerFbName);
    application.playerFbId = textValue(document, "id");
    store.setText("playerFbId", application.playerFbId);
    application.playerMail = textValue(document, "email");
    store.setText("playerMail", application.playerMail);
    // Gold, level and session token are set on the running app only; unlike the name, id and mail,
    // they are not written to the store here.
    application.userGold = numberValue(document, "gold");
    application.userLevel = numberValue(document, "star");
    application.gsv_class->sessionToken = textValue(document, "session");
    application.flushStore();
    application.nativeManager->goHomeScreen();
}

void Login::wsError(const platform::HttpFailure&) {
    if (!current()) {
        platform::debugTrace(kArea, "a login failure for a screen that has gone; dropped");
        return;
    }
    // Undoes what loginHandler set up, the dimmed screen and the progress dialog, before the
    // message; the typed text stays for another try.
    enableBtns();
    dismissProgress(*app().nativeManager);
    showFailure(app(), texts::noConnection);
}

void Login::facebookLogin() {
    disableBtns();
    app().nativeManager->fbInit();
}

// [SECTION] Busy state and leaving

void Login::setButtonsArmed(bool armed) {
    for (const char* name : kButtons) {
        auto* button = dynamic_cast<platform::Button*>(part(name));
        if (button) button->setEnabled(armed);
    }
}

void Login::disableBtns() {
    // Dims the screen itself and not loginMc, whose own alpha may still be running through the
    // opening fade.
    setAlpha(kBusyAlpha);
    setButtonsArmed(false);
}

void Login::enableBtns() {
    setAlpha(1);
    setButtonsArmed(true);
}

// Leaves the taps connected and works by disabling the buttons, so a second press cannot start
// another departure.
void Login::removeListener() {
    disableBtns();
}

void Login::goHomeScreen() {
    // A repeated call while the screen is already leaving does nothing.
    if (leaving()) return;
    removeListener();
    leaveFor("Menu", false);
}

void Login::goSignupScreen() {
    removeListener();
    leaveFor("signup", false);
}

void Login::goActivationScreen() {
    removeListener();
    leaveFor("activation", false);
}

void Login::goResendPassScreen() {
    removeListener();
    leaveFor("resendPass", false);
}

}  // namespace accounts

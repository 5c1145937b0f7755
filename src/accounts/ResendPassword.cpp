/*
 * Runs one request at a time: a tap disarms the button, and the reply or failure handler arms it
 * again. Both handlers ask current() first, because an answer can arrive after the player has
 * left. create has to run before a tap is handled, since it makes the loader that activationHandle
 * uses.
 */
#include "accounts/ResendPassword.h"

#include "platform/core/Trace.h"
#include "shell/orvanta_web9.h"

namespace accounts {

namespace {
constexpr std::string_view kArea = "accounts";
}

ResendPassword::ResendPassword(double width, double height, double scale)
    : AccountScreen("resendPass", width, height, scale) {
    places_ = oneBoxPlaces();
    inputFontShare_ = 0.5;
}

ResendPassword::~ResendPassword() = default;

void ResendPassword::create() {
    wsLoader = makeLoader(this);
    resendPassMc = buildOneBoxForm(
        kArtClass, codeText, [this] { backHandler(); }, [this] { activationHandle(); });
}

void ResendPassword::activationHandle() {
    if (leaving() || wsLoader->busy()) return;
    playerMail = codeText->text();
    setArmed("btn", false);
    wsLoader->forgot(playerMail);
}

void ResendPassword::wsLoaded(const std::optional<platform::XmlDocument>& reply) {
    if (!current()) {
        platform::debugTrace(kArea, "a forgotten-password reply for a screen that has gone; dropped");
        return;
    }
    // Armed before the reply is judged, so that after a refusal the player can correct the address
    // and send again.
    setArmed("btn", true);
    wsXML = reply;
    if (!forgotAccepted(reply)) {
        showFailure(app(), texts::noSuchAddress);
        return;
    }
    // Clears this form's tap handlers before the next screen is added.
    destroy();
    screenName = "confirm";
    app().addScreen(screenName);
}

void ResendPassword::wsError(const platform::HttpFailure&) {
    if (!current()) {
        platform::debugTrace(kArea, "a forgotten-password failure for a screen that has gone; dropped");
        return;
    }
    setArmed("btn", true);
    showFailure(app(), texts::noConnection);
}

void ResendPassword::backHandler() {
    leaveFor("Login", true);
}

}  // namespace accounts

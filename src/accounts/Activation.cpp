/*
 * Opens a one-box form for the code, sends the code with the stored e-mail address, and on
 * acceptance copies the player's identity into the app, the session token and the store before
 * going Home. create has to run before the other methods, because it makes the client and the
 * input that they use. Sending disarms the button, and the reply handler that runs while the
 * screen is still current arms it again.
 */
#include "accounts/Activation.h"

#include "platform/core/Trace.h"
#include "shell/LoginManager.h"
#include "shell/orvanta_web9.h"

namespace accounts {

namespace {
constexpr std::string_view kArea = "accounts";
}

Activation::Activation(double width, double height, double scale) : AccountScreen("activation", width, height, scale) {
    places_ = oneBoxPlaces();
    inputFontShare_ = 0.5;
}

Activation::~Activation() = default;

void Activation::create() {
    shell::orvanta_web9& application = app();
    // 1. A successful sign-up arrives with the progress dialog still up.
    dismissProgress(*application.nativeManager);
    // 2.
    playerMail = application.orvantaStore.getText("playerMail").value_or("");
    // 3.
    wsLoader = makeLoader(this);
    // 4. - 7.
    activationScreen = buildOneBoxForm(
        kArtClass, codeText, [this] { backHandler(); }, [this] { activationHandle(); });
}

void Activation::activationHandle() {
    // This check stands before the progress dialog, so a tap during the fade or during a running
    // request leaves the dialog and the button as they are.
    if (leaving() || wsLoader->busy()) return;
    showAccountProgress(app());
    setArmed("btn", false);
    wsLoader->activate(playerMail, codeText->text());
}

void Activation::wsLoaded(const std::optional<platform::XmlDocument>& reply) {
    if (!current()) {
        platform::debugTrace(kArea, "an activation reply for a screen that has gone; dropped");
        return;
    }
    setArmed("btn", true);
    shell::orvanta_web9& application = app();
    application.nativeManager->wsXML = reply;
    if (!accountAccepted(reply)) {
        dismissProgress(*application.nativeManager);
        showFailure(application, texts::noSuchUser);
        return;
    }
    // accountAccepted has refused a reply without a document, so reply can be dereferenced from
    // here on, and id and session are not empty. A missing username passes and is stored as an
    // empty text.
    application.playerFbName = textValue(*reply, "username");
    application.playerFbId = textValue(*reply, "id");
    application.gsv_class->sessionToken = textValue(*reply, "session");
    platform::KeyValueStore& store = application.orvantaStore;
    store.setText("playerLoginType", "custom");
    store.setText("playerMail", playerMail);
    store.setText("playerFbName", application.playerFbName);
    store.setText("playerFbId", application.playerFbId);
    application.flushStore();
    // Home takes the progress dialog away as it opens.
    application.nativeManager->goHomeScreen();
}

void Activation::wsError(const platform::HttpFailure&) {
    if (!current()) {
        platform::debugTrace(kArea, "an activation failure for a screen that has gone; dropped");
        return;
    }
    setArmed("btn", true);
    dismissProgress(*app().nativeManager);
    showFailure(app(), texts::noConnection);
}

void Activation::backHandler() {
    leaveFor("Login", true);
}

}  // namespace accounts

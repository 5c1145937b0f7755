#include "lobby/Home.h"

#include "shell/orvanta_web9.h"

namespace lobby {

Home::Home(double width, double height, double scale) : StandInScreen("Home", width, height, scale) {}

void Home::create() {
    app().nativeManager->removeAllDialogs();
    StandInScreen::create();
    app().gsv_class->go_game();
}

void Home::backHandeler() {
    // Once per Home: a lost connection reported while the back is under way must not run it again.
    if (leaving_) return;
    leaving_ = true;
    app().playSound();
    connection::Start_gsv& gsv = *app().gsv_class;
    if (gsv.gsv) {
        gsv.gsv->leaveRoom();
        if (gsv.gsv->isConnected()) gsv.gsv->disconnect();
    }
    gsv.destroyGSV();
    app().addScreen("Menu");
}

void Home::activatePasword(const std::string& password) {
    passwordActive = true;
    tablePassword = password;
}

void Home::disablePassword(const std::string& text) {
    passwordActive = false;
    tablePassword = text;
}

void Home::ChangeMessage(const std::string& text) {
    messageText_ = text;
}

void Home::ToggleMessageMc() {
    messageShown_ = !messageShown_;
}

}  // namespace lobby

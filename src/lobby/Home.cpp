#include "lobby/Home.h"

#include "shell/orvanta_web9.h"

namespace lobby {

Home::Home(double width, double height, double scale) : StandInScreen("Home", width, height, scale) {}

void Home::create() {
    app().nativeManager->removeAllDialogs();
    StandInScreen::create();
}

void Home::backHandeler() {
    app().playSound();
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

#include "accounts/Login.h"

#include "shell/orvanta_web9.h"

namespace accounts {

Login::Login(double width, double height, double scale) : StandInScreen("Login", width, height, scale) {}

void Login::create() {
    app().nativeManager->removeAllDialogs();
    StandInScreen::create();
}

void Login::goHomeScreen() {
    app().addScreen("Menu");
}

}  // namespace accounts

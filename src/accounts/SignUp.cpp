#include "accounts/SignUp.h"

#include "shell/orvanta_web9.h"

namespace accounts {

SignUp::SignUp(double width, double height, double scale) : StandInScreen("Sign up", width, height, scale) {}

void SignUp::create() {
    app().nativeManager->removeAllDialogs();
    StandInScreen::create();
}

void SignUp::goHomeScreen() {
    app().addScreen("Login");
}

}  // namespace accounts

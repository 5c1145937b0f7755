#include "accounts/ResendPassword.h"

#include "shell/orvanta_web9.h"

namespace accounts {

ResendPassword::ResendPassword(double width, double height, double scale)
    : StandInScreen("Forgotten password", width, height, scale) {}

void ResendPassword::backHandler() {
    app().addScreen("Login");
}

}  // namespace accounts

#include "accounts/Confirm.h"

#include "shell/orvanta_web9.h"

namespace accounts {

Confirm::Confirm(double width, double height, double scale) : StandInScreen("Confirmation", width, height, scale) {}

void Confirm::goLoginScreen() {
    app().addScreen("Login");
}

}  // namespace accounts

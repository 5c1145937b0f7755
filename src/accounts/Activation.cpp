#include "accounts/Activation.h"

#include "shell/orvanta_web9.h"

namespace accounts {

Activation::Activation(double width, double height, double scale) : StandInScreen("Activation", width, height, scale) {}

void Activation::backHandler() {
    app().addScreen("Login");
}

}  // namespace accounts

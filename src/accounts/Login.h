#pragma once
// FIXME: the Login screen (e-mail and social-network login, the links to sign-up, activation and the forgotten
// password) comes with the accounts; this stand-in holds its back action, which the back key calls.

#include "shell/StandInScreen.h"

namespace accounts {

class Login : public shell::StandInScreen {
public:
    Login(double width, double height, double scale);

    void create() override;

    // Back to the Menu.
    // FIXME: the 0.3 s fade before the switch comes with the screen.
    void goHomeScreen();

protected:
    void backTapped() override { goHomeScreen(); }
};

}  // namespace accounts

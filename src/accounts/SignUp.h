#pragma once
// FIXME: the sign-up screen comes with the accounts; this stand-in holds its back action, which the back key calls.

#include "shell/StandInScreen.h"

namespace accounts {

class SignUp : public shell::StandInScreen {
public:
    SignUp(double width, double height, double scale);

    void create() override;

    // Back to the Login screen.
    // FIXME: the 0.3 s fade before the switch comes with the screen.
    void goHomeScreen();

protected:
    void backTapped() override { goHomeScreen(); }
};

}  // namespace accounts

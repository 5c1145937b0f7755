#pragma once
// FIXME: the confirmation screen comes with the accounts; this stand-in holds its back action, which the back key
// calls.

#include "shell/StandInScreen.h"

namespace accounts {

class Confirm : public shell::StandInScreen {
public:
    Confirm(double width, double height, double scale);

    // Back to the Login screen.
    // FIXME: the 0.3 s fade before the switch comes with the screen.
    void goLoginScreen();

protected:
    void backTapped() override { goLoginScreen(); }
};

}  // namespace accounts

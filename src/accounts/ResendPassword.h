#pragma once
// FIXME: the forgotten-password screen comes with the accounts; this stand-in holds its back action, which the back key
// calls.

#include "shell/StandInScreen.h"

namespace accounts {

class ResendPassword : public shell::StandInScreen {
public:
    ResendPassword(double width, double height, double scale);

    // Back to the Login screen.
    // FIXME: the 0.3 s fade before the switch comes with the screen.
    void backHandler();

protected:
    void backTapped() override { backHandler(); }
};

}  // namespace accounts

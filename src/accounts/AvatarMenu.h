#pragma once
// FIXME: the picture-source chooser (social-network picture, own avatar, built-in characters) comes with the
// accounts; this stand-in holds its back action, which the back key calls.

#include "shell/StandInScreen.h"

namespace accounts {

class AvatarMenu : public shell::StandInScreen {
public:
    AvatarMenu(double width, double height, double scale);

    // Back to the Menu, keeping the chosen character.
    void backToMenu();

protected:
    void backTapped() override { backToMenu(); }
};

}  // namespace accounts

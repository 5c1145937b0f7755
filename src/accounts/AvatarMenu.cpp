#include "accounts/AvatarMenu.h"

#include "shell/orvanta_web9.h"

namespace accounts {

AvatarMenu::AvatarMenu(double width, double height, double scale) : StandInScreen("Picture", width, height, scale) {}

void AvatarMenu::backToMenu() {
    shell::orvanta_web9& shellApp = app();
    shellApp.addScreen("Menu");
    // FIXME: the chooser stores the character on show; until it exists, the one chosen stays.
    shellApp.orvantaStore.setInt("ChosenAvatar", shellApp.ChosenAvatar);
    shellApp.flushStore();
}

}  // namespace accounts

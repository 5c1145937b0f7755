#include "accounts/Avatar.h"

#include "shell/orvanta_web9.h"

namespace accounts {

Avatar::Avatar(double width, double height, double scale) : StandInScreen("Avatar", width, height, scale) {}

void Avatar::create() {
    StandInScreen::create();
    saveBtn = std::dynamic_pointer_cast<platform::Button>(backButton());
}

void Avatar::goAvatarMenu() {
    if (saveBtn) {
        saveBtn->setEnabled(false);
        saveBtn->setAlpha(0.5);
    }
    app().nativeManager->avatarExitMsg();
}

void Avatar::playerCancelCloseing() {
    if (!saveBtn) return;
    saveBtn->setEnabled(true);
    saveBtn->setAlpha(1);
}

void Avatar::saveImage() {
    ++savedImages;
    back();
}

void Avatar::back() {
    app().addScreen("avatarMenu");
}

}  // namespace accounts

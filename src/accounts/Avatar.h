#pragma once
// FIXME: the avatar editor (seven layers of parts, the composed picture saved as a JPEG) comes with the accounts;
// this stand-in holds what the back key and dialog 300 call. Its back button stands for the editor's save button.

#include <memory>

#include "shell/StandInScreen.h"

namespace accounts {

class Avatar : public shell::StandInScreen {
public:
    Avatar(double width, double height, double scale);

    void create() override;

    // The save button stops responding and dims, and dialog 300 asks whether to save.
    void goAvatarMenu();
    // The save button responds again at full strength.
    void playerCancelCloseing();
    // Saves the composed picture, then leaves the editor.
    // FIXME: drawing and writing "com.orvanta.images/avatar.jpg" come with the editor; only the count is kept.
    void saveImage();
    // Leaves the editor for the picture-source chooser.
    void back();

    // The editor's save button; null before `create`.
    std::shared_ptr<platform::Button> saveBtn;
    // Pictures saved by this editor.
    int savedImages = 0;

protected:
    void backTapped() override { goAvatarMenu(); }
};

}  // namespace accounts

#pragma once
// FIXME: the Home screen (tables list, search and filters, table creation, buddy list, invitations, lobby chat)
// comes with the lobby; this stand-in holds what the app shell calls: the back action and the create-table
// password that dialog 963 sets.

#include <string>

#include "shell/StandInScreen.h"

namespace lobby {

class Home : public shell::StandInScreen {
public:
    Home(double width, double height, double scale);

    void create() override;

    // Home's back action, once: the click sound, the lobby room left, the connection dropped and its handlers gone
    // (destroyGSV), then the Menu.
    void backHandeler();
    // The create-table password is on, with the typed password.
    void activatePasword(const std::string& password);
    // The create-table password is off; the field shows `text`.
    void disablePassword(const std::string& text);

    // Home's message box: ChangeMessage puts the text into its `msg`; ToggleMessageMc shows it (with the black
    // layer, its OK button bound to the same toggle) when hidden and hides it when shown. Built hidden.
    // FIXME: the box's art and its OK button come with the Home screen; the stand-in keeps its text and state.
    void ChangeMessage(const std::string& text);
    void ToggleMessageMc();
    const std::string& messageText() const { return messageText_; }
    bool messageShown() const { return messageShown_; }

    // The create-table password as the dialogs left it.
    bool passwordActive = false;
    std::string tablePassword;

protected:
    void backTapped() override { backHandeler(); }

private:
    std::string messageText_;
    bool messageShown_ = false;
    bool leaving_ = false;
};

}  // namespace lobby

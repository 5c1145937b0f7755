#pragma once
// The picture-source chooser: where the picture that other players see comes from. Three sources stand side by
// side (the social network's profile picture, the own avatar of the editor, one of the four built-in characters),
// each with a choice button; the gold tick rests on the chosen one. The screen logs in to the social network on its
// own to fetch the profile picture and keeps a copy of it as "com.orvanta.images/facebook.jpg" in the documents
// folder. The choice is stored at once; the character on show only when the player leaves by the back button or
// the back key.
//
// Late answers (the social network's events, the profile picture) reach the screen only while it lives and is on
// display; after that they are dropped.
//
// Index:
//   [SECTION] Screen contract and leaving
//   [SECTION] Fields
//   [SECTION] Private

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Signal.h"
#include "platform/display/MovieClip.h"
#include "shell/Interface.h"

namespace shell {
class PictureHolder;
class orvanta_web9;
}  // namespace shell

namespace accounts {

class AvatarMenu : public shell::Interface {
public:
    static constexpr std::string_view kArtClass = "avMenu";
    static constexpr std::string_view kPictureHolderClass = "avm_picture";
    static constexpr std::string_view avatarImagePath = "com.orvanta.images/avatar.jpg";
    static constexpr std::string_view facebookImagePath = "com.orvanta.images/facebook.jpg";
    static constexpr int kJpegQuality = 100;
    static constexpr int kCharacters = 4;

    AvatarMenu(double width, double height, double scale);
    ~AvatarMenu() override;

    // [SECTION] Screen contract and leaving
    void create() override;
    void resize(double width, double height, double scale) override;
    // The back button and the back key: back to the Menu, storing the character on show.
    void backToMenu();
    // After each social picture: the picture as it is fitted in its box, on white, becomes facebook.jpg.
    void saveFacebookImage();

    // [SECTION] Fields
    std::shared_ptr<platform::MovieClip> avatarMenu;
    double screenWidth;
    double screenHeight;
    double screenScaler;
    // The social network's identifier of the app (the settings' socialApplicationId).
    std::string applicationId;

    // The children the screen works with; null before `create` or when the art lacks them.
    platform::MovieClip* child(std::string_view path) const;
    shell::PictureHolder* socialPicture() const { return socialPicture_.get(); }
    shell::PictureHolder* avatarPicture() const { return avatarPicture_.get(); }
    // The character frame on show, 1 to 4.
    int characterOnShow() const;

private:
    // [SECTION] Private
    void langFlip(int lang);
    void goAvatar();
    void optionBtnClicked(const std::string& name);
    void avatarNxt();
    void avatarPrev();
    void destroy();
    void fbInit();
    void loginFacebook();
    void loginToFB();
    void onFacebookLogedIn();
    void onFacebookFailLogedIn();
    void getMeFacebook();

    static shell::orvanta_web9& app();
    // Whether the app shows this screen; late answers are dropped otherwise.
    bool onDisplay() const;
    void showCharacter(int frame);
    void setLoginArmed(bool armed);

    std::shared_ptr<shell::PictureHolder> socialPicture_;
    std::shared_ptr<shell::PictureHolder> avatarPicture_;
    platform::Connections taps_;
    platform::Connection option0Tap_;
    platform::Connection loginTap_;
    platform::Connection loggedIn_;
    platform::Connection loginFailed_;
    platform::Connections profile_;
    platform::Connection socialPlaced_;
};

}  // namespace accounts

#pragma once
// The Login screen: e-mail and password, the social-network login, the ways to sign-up, activation and the
// forgotten password, and back to the Menu. A login that the services accept stores the player's identity, keeps
// the session in memory and opens Home.

#include <memory>
#include <string>

#include "accounts/AccountServices.h"

namespace accounts {

class Login : public AccountScreen {
public:
    static constexpr std::string_view kArtClass = "loginScreen";
    static constexpr double kOpeningAlpha = 0.5;
    static constexpr double kBusyAlpha = 0.5;
    static constexpr int kMinPassword = 6;

    Login(double width, double height, double scale);
    ~Login() override;

    void create() override;

    // Back to the Menu; the back button and the back key.
    void goHomeScreen();
    // Busy state: the screen dimmed and its six buttons inert, or back.
    void disableBtns();
    void enableBtns();

    std::shared_ptr<platform::MovieClip> loginMc;
    std::shared_ptr<platform::TextInputField> userInputText;
    std::shared_ptr<platform::TextInputField> passInputText;
    std::unique_ptr<AccountServices> wsLoader;
    bool formValidation = false;

private:
    friend class AccountScreen;
    void activateLoginScreen();
    void loginHandler();
    void wsLoaded(const std::optional<platform::XmlDocument>& reply);
    void wsError(const platform::HttpFailure& failure);
    void facebookLogin();
    void removeListener();
    void goSignupScreen();
    void goActivationScreen();
    void goResendPassScreen();
    void passTextActivated();
    void arrange(bool landscape) override;
    void setButtonsArmed(bool armed);

    platform::Connections inputEvents_;
};

}  // namespace accounts

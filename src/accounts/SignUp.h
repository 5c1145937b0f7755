#pragma once
// The sign-up screen: a name (6 to 15 characters), an e-mail address and a password (at least 6 characters). The
// checks mark the rows that fail; an accepted sign-up goes on to the activation screen, where the mailed code is
// typed. The typed address is remembered as `playerMail` before the request goes out.

#include <memory>
#include <string>

#include "accounts/AccountServices.h"

namespace accounts {

class SignUp : public AccountScreen {
public:
    static constexpr std::string_view kArtClass = "signupScreen";
    static constexpr int kMaxName = 15;
    static constexpr int kMinName = 6;
    static constexpr int kMinPassword = 6;

    SignUp(double width, double height, double scale);
    ~SignUp() override;

    void create() override;

    // Back to the Login screen; the back button and the back key.
    void goHomeScreen();
    // Releases the password input's focus handler and the buttons' handlers.
    void disableBtns();

    std::shared_ptr<platform::MovieClip> signupMC;
    std::shared_ptr<platform::TextInputField> userInputText;
    std::shared_ptr<platform::TextInputField> mailInputText;
    std::shared_ptr<platform::TextInputField> passInputText;
    std::unique_ptr<AccountServices> wsLoader;
    std::optional<platform::XmlDocument> wsXML;
    bool formValidation = false;

private:
    friend class AccountScreen;
    void goConfirmScreen();
    void wsLoaded(const std::optional<platform::XmlDocument>& reply);
    void wsError(const platform::HttpFailure& failure);
    void passTextActivated();
    void arrange(bool landscape) override;
    void destroy() override;
    void mark(std::string_view row, bool wrong);

    platform::Connections inputEvents_;
};

}  // namespace accounts

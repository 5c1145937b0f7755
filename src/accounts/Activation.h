#pragma once
// The activation screen: the code that the sign-up mailed, sent with the stored e-mail address. An accepted code
// stores the player's identity as a custom account and opens Home; it is not a remembered login, so `loginType`
// stays as it is.

#include <memory>
#include <string>

#include "accounts/AccountServices.h"

namespace accounts {

class Activation : public AccountScreen {
public:
    static constexpr std::string_view kArtClass = "activeScreen";

    Activation(double width, double height, double scale);
    ~Activation() override;

    void create() override;

    // Back to the Login screen; the back button and the back key.
    void backHandler();

    std::shared_ptr<platform::MovieClip> activationScreen;
    std::shared_ptr<platform::TextInputField> codeText;
    // The address the code goes with, read from the store as the screen opens.
    std::string playerMail;
    std::unique_ptr<AccountServices> wsLoader;

private:
    friend class AccountScreen;
    void activationHandle();
    void wsLoaded(const std::optional<platform::XmlDocument>& reply);
    void wsError(const platform::HttpFailure& failure);
    void arrange(bool landscape) override { arrangeOneBoxLine(landscape); }
    void destroy() override { taps_.clear(); }
};

}  // namespace accounts

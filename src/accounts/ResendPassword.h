#pragma once
// The forgotten-password screen: the typed address goes to the forgotten-password service, and once it answers
// that the mail has been sent the confirmation screen opens at once.

#include <memory>
#include <string>

#include "accounts/AccountServices.h"

namespace accounts {

class ResendPassword : public AccountScreen {
public:
    static constexpr std::string_view kArtClass = "resendPassScreen";

    ResendPassword(double width, double height, double scale);
    ~ResendPassword() override;

    void create() override;

    // Back to the Login screen; the back button and the back key.
    void backHandler();

    std::shared_ptr<platform::MovieClip> resendPassMc;
    std::shared_ptr<platform::TextInputField> codeText;
    // The address sent with the last request.
    std::string playerMail;
    std::unique_ptr<AccountServices> wsLoader;
    std::optional<platform::XmlDocument> wsXML;

private:
    friend class AccountScreen;
    void activationHandle();
    void wsLoaded(const std::optional<platform::XmlDocument>& reply);
    void wsError(const platform::HttpFailure& failure);
    void arrange(bool landscape) override { arrangeOneBoxLine(landscape); }
    void destroy() override { taps_.clear(); }
};

}  // namespace accounts

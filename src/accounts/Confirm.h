#pragma once
// The confirmation screen: the forgotten-password mail is on its way; the only way on is back to Login.

#include <memory>

#include "accounts/AccountServices.h"

namespace accounts {

class Confirm : public AccountScreen {
public:
    static constexpr std::string_view kArtClass = "DoneScreen";

    Confirm(double width, double height, double scale);
    ~Confirm() override;

    void create() override;
    // Fits the panel into the canvas of the orientation by the smaller ratio, centred both ways.
    void resize(double width, double height, double scale) override;

    // Back to the Login screen; the back button and the back key.
    void goLoginScreen();

    std::shared_ptr<platform::MovieClip> confirmMC;

private:
    void destroy() override { taps_.clear(); }
};

}  // namespace accounts

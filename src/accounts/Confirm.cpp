/*
 * Shows a panel that fades in and leads back to Login by its button. Resizing fits the panel to
 * the canvas, whose two sides swap in portrait, and stops once the screen is leaving.
 */
#include "accounts/Confirm.h"

#include <algorithm>

#include "shell/orvanta_web9.h"

namespace accounts {

Confirm::Confirm(double width, double height, double scale) : AccountScreen("confirm", width, height, scale) {}

Confirm::~Confirm() = default;

void Confirm::create() {
    confirmMC = makeView(kArtClass, 0);
    onTap("backBtn", [this] { goLoginScreen(); });
    langFlip();
    resize(screenWidth, screenHeight, screenScaler);
    if (confirmMC) app().services().tweens().to(confirmMC, kFade, {.alpha = 1});
}

void Confirm::resize(double width, double height, double /*scale*/) {
    screenWidth = width;
    screenHeight = height;
    if (!confirmMC || leaving()) return;
    const bool landscape = width > height;
    const double s = landscape ? std::min(width / kLandscapeWidth, height / kLandscapeHeight)
                               : std::min(width / kLandscapeHeight, height / kLandscapeWidth);
    // Back to full size before measuring, since width() and height() follow the scale. Measured at
    // an old scale of 0.5, the panel would count as half its size and be centred wrongly.
    confirmMC->setScaleX(1);
    confirmMC->setScaleY(1);
    const double graphicWidth = confirmMC->width() * s;
    const double graphicHeight = confirmMC->height() * s;
    confirmMC->setScaleX(s);
    confirmMC->setScaleY(s);
    confirmMC->setX((width - graphicWidth) / 2);
    confirmMC->setY((height - graphicHeight) / 2);
}

void Confirm::goLoginScreen() {
    leaveFor("Login", true);
}

}  // namespace accounts

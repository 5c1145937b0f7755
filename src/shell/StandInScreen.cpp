/*
 * Puts a titled panel with a back button in the middle of the screen and leaves what the button
 * does to the derived class. The constructor only stores the title and measurements; create builds
 * the panel and then lays it out through resize, the same path that later size changes take. If
 * the panel art is missing, the screen stays empty and resize just records the sizes.
 */
#include "shell/StandInScreen.h"

#include "platform/core/Trace.h"
#include "platform/display/TextField.h"
#include "platform/library/LanguageFrames.h"
#include "shell/orvanta_web9.h"

namespace shell {

namespace {

// Portrait screens are 1920 design units across, so the panel is drawn larger there to read the same.
constexpr double kPortraitBoost = 1.6;

}  // namespace

StandInScreen::StandInScreen(std::string title, double width, double height, double scale)
    : screenWidth(width), screenHeight(height), screenScaler(scale), title_(std::move(title)) {
    setName(title_);
}

StandInScreen::~StandInScreen() = default;

orvanta_web9& StandInScreen::app() {
    return *orvanta_web9::_orvanta;
}

std::shared_ptr<platform::MovieClip> StandInScreen::makeClip(std::string_view className) {
    auto clip = app().services().library().make(className);
    if (!clip) {
        platform::debugTrace("shell", "stand-in art " + std::string(className) + " is missing");
        return nullptr;
    }
    platform::showLanguageFrames(*clip, app().lang == 2 ? platform::Language::Arabic : platform::Language::English);
    return clip;
}

std::shared_ptr<platform::DisplayObject> StandInScreen::backButton() const {
    return panel_ ? panel_->getChildByName("backBtn") : nullptr;
}

void StandInScreen::create() {
    panel_ = makeClip("stand_in_panel");
    if (panel_) {
        panel_->setName("standIn");
        if (auto title = panel_->child<platform::TextField>("titleTxt")) title->setText(title_);
        addChild(panel_);
        if (auto back = backButton())
            taps_ += back->on(platform::events::click, [this](platform::Event&) {
                app().playSound();
                backTapped();
            });
    }
    resize(screenWidth, screenHeight, screenScaler);
}

void StandInScreen::centre(platform::DisplayObject& clip) const {
    // A square screen counts as portrait. With a scaler of 0.5 such a screen gets 0.8.
    const double scale = screenWidth > screenHeight ? screenScaler : screenScaler * kPortraitBoost;
    // Measured at scale 1, or a second resize would multiply a size that already holds the old
    // scale. At 0.8, a clip 600 wide on a screen of 1080 takes 480 and sits at x 300.
    clip.setScale(1);
    const double w = clip.width();
    const double h = clip.height();
    clip.setScale(scale);
    clip.setPosition((screenWidth - w * scale) / 2, (screenHeight - h * scale) / 2);
}

void StandInScreen::resize(double width, double height, double scale) {
    screenWidth = width;
    screenHeight = height;
    screenScaler = scale;
    if (panel_) centre(*panel_);
}

}  // namespace shell

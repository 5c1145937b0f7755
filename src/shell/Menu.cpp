#include "shell/Menu.h"

#include <algorithm>

#include "platform/core/Trace.h"
#include "shell/orvanta_web9.h"

namespace shell {

namespace {

constexpr double kLandscapeWidth = 1920;
constexpr double kLandscapeHeight = 1080;
constexpr double kPortraitWidth = 1080;
constexpr double kPortraitHeight = 1920;

struct Place {
    double x, y, scale;
};

struct MenuLayout {
    Place logo, welcome, multiPlayer, singlePlayer, language;
};

// Design units of the menu clip: the logo and the buttons on the right in landscape, above the welcome panel in
// portrait.
constexpr MenuLayout kLandscape{{1280, 70, 1}, {42, 66, 1}, {1287, 460.25, 1}, {1287, 632.8, 1}, {1437, 840.2, 1}};
constexpr MenuLayout kPortrait{{310, 110, 1}, {20, 1110, 1040.0 / 1186.0}, {315, 560, 1}, {315, 733, 1}, {465, 918, 1}};

void place(platform::DisplayObject* object, Place p) {
    if (!object) return;
    object->setPosition(p.x, p.y);
    object->setScale(p.scale);
}

void showFrame(platform::MovieClip* clip, int lang) {
    if (clip) clip->gotoAndStop(lang == 2 ? 2 : 1);
}

}  // namespace

Menu::Menu(double width, double height, double scale) : screenWidth(width), screenHeight(height), screenScaler(scale) {
    setName("Menu");
}

Menu::~Menu() = default;

void Menu::create() {
    orvanta_web9& app = *orvanta_web9::_orvanta;
    app.current_layout = "Menu";
    // FIXME: the game-settings reply takes the start-up progress dialog away once the Menu fetches it.
    app.nativeManager->removeAllDialogs();

    introScreen = std::make_shared<platform::Container>();
    introScreen->setName("introScreen");
    addChild(introScreen);
    platform::Library& library = app.services().library();
    auto add = [&](const char* className, const char* name) {
        auto clip = library.make(className);
        if (!clip) {
            platform::debugTrace("shell", std::string("menu art ") + className + " is missing");
            return clip;
        }
        clip->setName(name);
        introScreen->addChild(clip);
        return clip;
    };
    welcome_ = add("shell_welcome", "welcome");
    logo_ = add("shell_logo", "logo");
    multiPlayerBtn_ = std::dynamic_pointer_cast<platform::Button>(add("shell_multi_btn", "multiPlayerBtn"));
    singlePlayerBtn_ = std::dynamic_pointer_cast<platform::Button>(add("shell_single_btn", "singlePlayerBtn"));
    langBtn_ = std::dynamic_pointer_cast<platform::Button>(add("shell_lang_btn", "langBtn"));

    if (singlePlayerBtn_)
        taps_ += singlePlayerBtn_->on(platform::events::click, [this](platform::Event&) { singlePlayerClicked(); });
    if (multiPlayerBtn_)
        taps_ += multiPlayerBtn_->on(platform::events::click, [this](platform::Event&) { multiPlayerClicked(); });
    if (langBtn_) taps_ += langBtn_->on(platform::events::click, [this](platform::Event&) { languageFlip(); });

    showLanguage();
    resize(screenWidth, screenHeight, screenScaler);
}

void Menu::resize(double width, double height, double scale) {
    screenWidth = width;
    screenHeight = height;
    screenScaler = scale;
    if (!introScreen) return;
    const bool landscape = width > height;
    const double designWidth = landscape ? kLandscapeWidth : kPortraitWidth;
    const double designHeight = landscape ? kLandscapeHeight : kPortraitHeight;
    const double s = std::min(width / designWidth, height / designHeight);
    introScreen->setScale(s);
    introScreen->setPosition((width - designWidth * s) / 2, (height - designHeight * s) / 2);

    const MenuLayout& layout = landscape ? kLandscape : kPortrait;
    place(logo_.get(), layout.logo);
    place(welcome_.get(), layout.welcome);
    place(multiPlayerBtn_.get(), layout.multiPlayer);
    place(singlePlayerBtn_.get(), layout.singlePlayer);
    place(langBtn_.get(), layout.language);
}

void Menu::disableButtons() {
    taps_.clear();
    for (auto* button : {singlePlayerBtn_.get(), multiPlayerBtn_.get(), langBtn_.get()}) {
        if (!button) continue;
        button->setEnabled(false);
        button->setAlpha(0.5);
    }
}

void Menu::singlePlayerClicked() {
    orvanta_web9& app = *orvanta_web9::_orvanta;
    disableButtons();
    if (app.gsv_class) app.gsv_class->IsOffline = true;
    app.addScreen("Play");
    app.playSound();
}

void Menu::multiPlayerClicked() {
    orvanta_web9& app = *orvanta_web9::_orvanta;
    app.playSound();
    disableButtons();
    if (app.gsv_class) app.gsv_class->IsOffline = false;
    app.addScreen("Login");
}

void Menu::languageFlip() {
    orvanta_web9& app = *orvanta_web9::_orvanta;
    app.setLanguage(app.lang == 1 ? 2 : 1);
    showLanguage();
}

void Menu::showLanguage() {
    const int lang = orvanta_web9::_orvanta->lang;
    showFrame(multiPlayerBtn_.get(), lang);
    showFrame(singlePlayerBtn_.get(), lang);
    showFrame(langBtn_.get(), lang);
    showFrame(welcome_.get(), lang);
}

}  // namespace shell

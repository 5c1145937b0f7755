#include "shell/Menu.h"

// Index
// [SECTION] Layout tables
// [SECTION] The menu clip
// [SECTION] Creating the Menu and its layout
// [SECTION] What the document allows
// [SECTION] Posters and sponsors
// [SECTION] The roads out
// [SECTION] Language and help

#include <algorithm>
#include <array>
#include <exception>

#include "platform/core/Trace.h"
#include "platform/library/LanguageFrames.h"
#include "platform/native/UrlOpener.h"
#include "platform/net/Url.h"
#include "offline/StartGame.h"
#include "shell/PictureHolder.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace shell {

namespace {

constexpr std::string_view kArea = "menu";

// [SECTION] Layout tables

constexpr double kLandscapeWidth = 1920;
constexpr double kLandscapeHeight = 1080;
// The portrait content, fitted and centred as a whole: from the poster frame's left edge to its right edge (1198
// units) and from the logo's top to the sponsor row's bottom, with as much room again after it as before.
constexpr double kPortraitBoxWidth = 1198 + 2 * 15.55;
constexpr double kPortraitBoxHeight = 1868.6 + 139 + 70.2;

struct Spot {
    double x, y;
};

struct ControlSpots {
    std::string_view name;
    Spot landscape;
    Spot portrait;
};

// Where each control of the menu clip stands, in design units.
constexpr std::array<ControlSpots, 8> kSpots{{
    {"multiPlayerBtn", {1287, 460.25}, {318.65, 496.5}},
    {"singlePlayerBtn", {1287, 632.8}, {318.65, 669.05}},
    {"avatarBtn", {1320, 840.2}, {352, 854.2}},
    {"langBtn", {1492, 840.2}, {525, 854.2}},
    {"helpBtn", {1663, 840.2}, {698, 854.2}},
    {"frame", {36, 59.45}, {15.55, 1024.1}},
    {"posterImg", {42, 66}, {20.15, 1029.7}},
    {"logo", {1280.45, 70.2}, {306.85, 70.2}},
}};

// The sponsor row: slot i stands 200 units right of slot i - 1.
constexpr Spot kSponsorRowLandscape{42.8, 917.45};
constexpr Spot kSponsorRowPortrait{20.9, 1868.6};
constexpr double kSponsorStep = 200;

// Alphas of the dimmed controls: the large buttons wait at 0.6, everything else is dimmed to 0.5.
constexpr double kWaitingLargeAlpha = 0.6;
constexpr double kDimmedAlpha = 0.5;

void trace(std::string_view message) {
    platform::debugTrace(kArea, message);
}

// Runs a handler of a tap or a tick so that a failure inside it is a trace, never an exception through the loop.
template <typename Fn>
void guarded(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        trace(std::string("a menu handler failed: ") + e.what());
    }
}

bool isWebAddress(std::string_view address) {
    return platform::parseWebUrl(address).has_value();
}

orvanta_web9& app() {
    return *orvanta_web9::_orvanta;
}

}  // namespace

// [SECTION] The menu clip

vidMC::vidMC(platform::Library& library) {
    setName("vidMC");
    menuBg = library.make(kArtClass);
    if (!menuBg) {
        trace("the menu art \"" + std::string(kArtClass) + "\" is missing; the menu is empty");
        return;
    }
    menuBg->setName("menuBg");
    addChild(menuBg);

    poster_ = control<PictureHolder>("posterImg");
    if (poster_) {
        // The frame beneath the poster area takes the poster's taps.
        poster_->setMouseEnabled(false);
        poster_->setMouseChildren(false);
        // The welcome panel is on show until the first poster has cross-faded over it, which takes it away.
        if (auto welcome = library.make(kWelcomeClass)) {
            welcome->setName("welcome");
            poster_->pictureContainer().addChild(welcome);
        }
    } else {
        trace("the menu art has no poster area");
    }
    // A slot shows only once it has a sponsor.
    for (int i = 0; i < kSponsorSlots; ++i)
        if (auto slot = sponsorSlot(i)) slot->setVisible(false);
}

std::shared_ptr<PictureHolder> vidMC::sponsorSlot(int index) const {
    return control<PictureHolder>("spo" + std::to_string(index));
}

bool vidMC::getLoadedStatus() const {
    return poster_ && poster_->image_loaded_finally;
}

void vidMC::loadPoster(const std::string& address) {
    if (poster_) poster_->load_image(address);
}

void vidMC::resize_vid(double width, double height) {
    const bool landscape = width > height;
    for (const auto& spots : kSpots) {
        auto object = control(spots.name);
        if (!object) continue;
        const Spot spot = landscape ? spots.landscape : spots.portrait;
        object->setPosition(spot.x, spot.y);
    }
    const Spot row = landscape ? kSponsorRowLandscape : kSponsorRowPortrait;
    for (int i = 0; i < kSponsorSlots; ++i)
        if (auto slot = sponsorSlot(i)) slot->setPosition(row.x + kSponsorStep * i, row.y);
}

// [SECTION] Creating the Menu and its layout

Menu::Menu(double width, double height, double scale) : screenWidth(width), screenHeight(height), screenScaler(scale) {
    setName("Menu");
}

Menu::~Menu() = default;

bool Menu::onDisplay() const {
    const orvanta_web9* application = orvanta_web9::_orvanta;
    return application && application->current_layout == "Menu" && application->screensInterface.get() == this;
}

void Menu::create() {
    orvanta_web9& application = app();
    application.current_layout = "Menu";
    introScreen = std::make_shared<vidMC>(application.services().library());
    introScreen->setName("introScreen");
    addChild(introScreen);

    auto bind = [this](MenuButton& button, std::string_view name, std::function<void()> action) {
        button.clip = introScreen->control<platform::Button>(name);
        button.action = std::move(action);
        if (!button.clip) trace("the menu art has no button \"" + std::string(name) + "\"");
    };
    bind(multiPlayerBtn_, "multiPlayerBtn", [this] { multiPlayerClicked(); });
    bind(singlePlayerBtn_, "singlePlayerBtn", [this] { menuBtnClicked(Road::SinglePlayer, singlePlayerBtn_); });
    bind(avatarBtn_, "avatarBtn", [this] { menuBtnClicked(Road::Avatar, avatarBtn_); });
    bind(langBtn_, "langBtn", [this] { languageFlip(); });
    bind(helpBtn_, "helpBtn", [this] { showHelp(); });

    myTimer = std::make_unique<platform::Timer>(application.services().loop(), 1.0);
    // The timer and this connection end with the Menu.
    tick_ = myTimer->tick.connect([this] { guarded([this] { getVideoTime(); }); });
    if (PictureHolder* poster = introScreen->poster()) {
        posterPlaced_ = poster->placed.connect([this] { guarded([this] { posterPlaced(); }); });
        // A poster that arrives once the Menu has been replaced is dropped.
        std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
        poster->setActiveWhile([weak] {
            auto self = weak.lock();
            return self && static_cast<const Menu*>(self.get())->onDisplay();
        });
    }

    makeInert(multiPlayerBtn_, kWaitingLargeAlpha);
    makeInert(singlePlayerBtn_, kWaitingLargeAlpha);
    application.nativeManager->getGameData();
    makeInert(avatarBtn_, kDimmedAlpha);
    makeInert(langBtn_, kDimmedAlpha);
    makeInert(helpBtn_, kDimmedAlpha);
    showLanguage();
    resize(screenWidth, screenHeight, screenScaler);
}

void Menu::resize(double width, double height, double scale) {
    screenWidth = width;
    screenHeight = height;
    screenScaler = scale;
    if (!introScreen) return;
    double s = 1;
    double x = 0;
    double y = 0;
    if (width > height) {
        s = std::min(width / kLandscapeWidth, height / kLandscapeHeight);
        x = (width - kLandscapeWidth * s) / 2;
        y = (height - kLandscapeHeight * s) / 2;
    } else {
        s = std::min(width / kPortraitBoxWidth, height / kPortraitBoxHeight);
        x = (width - kPortraitBoxWidth * s) / 2;
        y = (height - kPortraitBoxHeight * s) / 2;
    }
    introScreen->setScale(s);
    introScreen->setPosition(x, y);
    introScreen->resize_vid(width, height);
}

// [SECTION] What the document allows

void Menu::makeLive(MenuButton& button) {
    if (!button.clip) return;
    button.clip->setAlpha(1);
    button.clip->setEnabled(true);
    if (button.tap.connected()) return;
    // The connection is the button's, which this Menu owns.
    button.tap =
        button.clip->on(platform::events::click, [this, &button](platform::Event&) { guarded(button.action); });
}

void Menu::makeInert(MenuButton& button, double alpha) {
    if (!button.clip) return;
    button.tap.disconnect();
    button.clip->setEnabled(false);
    button.clip->setAlpha(alpha);
}

void Menu::activateOfflineOnly() {
    if (leaving_) return;
    makeLive(singlePlayerBtn_);
    makeLive(avatarBtn_);
    makeLive(langBtn_);
    makeLive(helpBtn_);
}

void Menu::enableButtons() {
    if (leaving_) return;
    for (MenuButton* button : {&multiPlayerBtn_, &singlePlayerBtn_, &avatarBtn_, &langBtn_, &helpBtn_})
        makeLive(*button);
}

void Menu::disableButtons() {
    for (MenuButton* button : {&multiPlayerBtn_, &singlePlayerBtn_, &avatarBtn_, &langBtn_, &helpBtn_})
        makeInert(*button, kDimmedAlpha);
}

void Menu::createDynamicMenu() {
    if (leaving_ || !introScreen) return;
    const GameSettings* settings = app().nativeManager->gameSettings();
    if (!settings) {
        trace("the dynamic menu was asked for without a game-settings document; the buttons only come alive");
        enableButtons();
        return;
    }
    posters_.clear();
    for (const Poster& poster : settings->posters) {
        if (isWebAddress(poster.imgSrc))
            posters_.push_back(poster);
        else
            trace("poster \"" + poster.name + "\" has no web address for its picture; it is left out");
    }

    myTimer->start();
    introScreen->setAdPeriod(settings->posterPeriod);
    adPeriod = settings->posterPeriod;
    if (!posters_.empty()) {
        if (adId >= static_cast<int>(posters_.size())) adId = 0;
        startPoster(adId);
    }
    if (auto frame = introScreen->control("frame"); frame && !frameTap_.connected()) {
        // The connection is this Menu's.
        frameTap_ =
            frame->on(platform::events::click, [this](platform::Event&) { guarded([this] { goPosterUrl(); }); });
    }
    footerHandeler();
    enableButtons();
}

// [SECTION] Posters and sponsors

void Menu::startPoster(int index) {
    introScreen->loadPoster(posters_[static_cast<std::size_t>(index)].imgSrc);
}

void Menu::posterPlaced() {
    if (adId < 0 || adId >= static_cast<int>(posters_.size())) return;
    const Poster& poster = posters_[static_cast<std::size_t>(adId)];
    adPeriod = introScreen->adPeriod + 1;
    shown_ = poster;
    posterURL = poster.link;
    app().nativeManager->logAdShow(poster.name);
}

void Menu::getVideoTime() {
    const bool loaded = introScreen && introScreen->getLoadedStatus();
    if (loaded || downloadOnce) {
        downloadOnce = true;
        --adPeriod;
    }
    // A poster still loading, or one that failed, holds the rotation.
    if (posters_.size() > 1 && adPeriod <= 0 && loaded) {
        adId = (adId + 1) % static_cast<int>(posters_.size());
        startPoster(adId);
    }
}

void Menu::goPosterUrl() {
    // The tap is the poster's on display; before one has come there is nothing to credit it to.
    if (!shown_) return;
    if (platform::isOpenableUrl(posterURL))
        app().services().urls().open(posterURL);
    else
        trace("the link of poster \"" + shown_->name + "\" is not a web address; not opened");
    app().nativeManager->logAdClicked(shown_->name);
}

void Menu::footerHandeler() {
    const GameSettings* settings = app().nativeManager->gameSettings();
    if (!settings) return;
    const std::vector<Sponsor>& sponsors = settings->sponsors;
    if (sponsors.size() > static_cast<std::size_t>(vidMC::kSponsorSlots))
        trace("the game settings name " + std::to_string(sponsors.size()) + " sponsors; the first " +
              std::to_string(vidMC::kSponsorSlots) + " are shown");
    for (int i = 0; i < vidMC::kSponsorSlots; ++i) {
        auto slot = introScreen->sponsorSlot(i);
        if (!slot) continue;
        const bool has = i < static_cast<int>(sponsors.size());
        const std::string address = has ? sponsors[static_cast<std::size_t>(i)].imgSrc : std::string();
        if (has && !isWebAddress(address))
            trace("sponsor " + std::to_string(i) + " has no web address for its picture; its slot stays empty");
        if (!has || !isWebAddress(address)) {
            slot->setVisible(false);
            continue;
        }
        slot->setVisible(true);
        slot->load_image(address);
    }
}

// [SECTION] The roads out

void Menu::hideScreen() {
    if (introScreen && introScreen->parent() == this) removeChild(introScreen.get());
}

void Menu::destroy() {
    leaving_ = true;
    for (MenuButton* button : {&multiPlayerBtn_, &singlePlayerBtn_, &avatarBtn_, &langBtn_, &helpBtn_})
        button->tap.disconnect();
    frameTap_.disconnect();
    if (myTimer) myTimer->stop();
    hideScreen();
}

void Menu::menuBtnClicked(Road road, MenuButton& tapped) {
    orvanta_web9& application = app();
    if (tapped.clip) tapped.clip->setAlpha(kDimmedAlpha);
    disableButtons();
    destroy();
    switch (road) {
        case Road::SinglePlayer:
            if (application.gsv_class) application.gsv_class->IsOffline = true;
            application.addScreen("Play");
            // The new table is built and on display: its engine deals the first round at once.
            if (auto* screen = application.screenAs<table::Table>("table"); screen && screen->_OFFLINEGame)
                screen->_OFFLINEGame->Start();
            else
                platform::debugTrace(kArea, "single player: no offline table to start");
            break;
        case Road::Avatar:
            application.addScreen("avatarMenu");
            break;
    }
    application.playSound();
}

void Menu::singlePlayerClicked() {
    menuBtnClicked(Road::SinglePlayer, singlePlayerBtn_);
}

void Menu::avatarClicked() {
    menuBtnClicked(Road::Avatar, avatarBtn_);
}

void Menu::multiPlayerClicked() {
    orvanta_web9& application = app();
    LoginManager& manager = *application.nativeManager;
    const bool english = application.lang == 1;
    if (!application.appIsAvaliable) {
        if (english) {
            manager.showMessage("Update", "a new update is avaliable now", "ok");
        } else {
            manager.aMsgTitle = "تحديث";
            manager.aMsgTxt = "هناك تديث جديد للعبة متوفر .. تأكد من ان اللعبة في اخر اصدار لها";
            manager.aMsgOk = "موافق";
            manager.showMessage(manager.aMsgTitle, manager.aMsgTxt, manager.aMsgOk);
        }
        return;
    }
    application.playSound();
    if (english) {
        manager.showProgress("Loading Please wait ..", "Loading");
    } else {
        manager.aMsgTitle = "رجاء الانتظار";
        manager.aMsgTxt = "جاري  التحميل  .. ";
        manager.showProgress(manager.aMsgTxt, manager.aMsgTitle);
    }
    disableButtons();
    leaving_ = true;
    if (myTimer) myTimer->stop();
    manager.createNativeSystem();
}

// [SECTION] Language and help

void Menu::languageFlip() {
    orvanta_web9& application = app();
    application.setLanguage(application.lang == 1 ? 2 : 1);
    showLanguage();
}

void Menu::showLanguage() {
    if (introScreen)
        platform::showLanguageFrames(*introScreen,
                                     app().lang == 2 ? platform::Language::Arabic : platform::Language::English);
}

void Menu::showHelp() {
    orvanta_web9& application = app();
    // The help page is the document's, and only a document with an accepted version counts.
    if (!application.internetConnection) return;
    const GameSettings* settings = application.nativeManager->gameSettings();
    if (!settings) return;
    if (platform::isOpenableUrl(settings->help))
        application.services().urls().open(settings->help);
    else
        trace("the help address of the game settings is not a web address; not opened");
}

}  // namespace shell

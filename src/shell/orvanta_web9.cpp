// The app object: start-up, persisted settings, scale and backgrounds, the screen switch, the back key, sounds.
//
// Index:
//   [SECTION] Screens by name
//   [SECTION] Construction and settings
//   [SECTION] Start-up and scale
//   [SECTION] Screen switch
//   [SECTION] Back key
//   [SECTION] Rounds and sounds

#include "shell/orvanta_web9.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>

#include "accounts/Activation.h"
#include "accounts/Avatar.h"
#include "accounts/AvatarMenu.h"
#include "accounts/Confirm.h"
#include "accounts/Login.h"
#include "accounts/ResendPassword.h"
#include "accounts/SignUp.h"
#include "connection/TableParts.h"
#include "lobby/Home.h"
#include "lobby/LOBBY.h"
#include "online/RewardPoints.h"
#include "platform/core/Trace.h"
#include "rounds/RoundHost.h"
#include "rounds/Rounds.h"
#include "shell/Menu.h"
#include "table/Quit.h"
#include "table/Table.h"

namespace shell {

orvanta_web9* orvanta_web9::_orvanta = nullptr;

namespace {

constexpr std::string_view kArea = "shell";

// [SECTION] Screens by name

using ScreenMaker = std::shared_ptr<Interface> (*)(double, double, double);

template <typename T>
std::shared_ptr<Interface> make(double width, double height, double scale) {
    return std::make_shared<T>(width, height, scale);
}

struct ScreenEntry {
    std::string_view name;
    std::string_view layout;
    ScreenMaker maker;
};

// The names callers pass to addScreen, the layout name each screen goes by, and the screen it builds.
constexpr std::array<ScreenEntry, 11> kScreens{{
    {"Menu", "Menu", &make<Menu>},
    {"Login", "Login", &make<accounts::Login>},
    {"How", "Login", &make<accounts::Login>},
    {"Home", "home", &make<lobby::Home>},
    {"Avatar", "Avatar", &make<accounts::Avatar>},
    {"Play", "table", &make<table::Table>},
    {"avatarMenu", "AvatarMenu", &make<accounts::AvatarMenu>},
    {"signup", "signup", &make<accounts::SignUp>},
    {"confirm", "confirm", &make<accounts::Confirm>},
    {"activation", "activation", &make<accounts::Activation>},
    {"resendPass", "resendPass", &make<accounts::ResendPassword>},
}};

const ScreenEntry* screenNamed(std::string_view name) {
    for (const auto& entry : kScreens)
        if (entry.name == name) return &entry;
    return nullptr;
}

// Runs a handler of the loop so that a failure inside it is a trace, never an exception through the loop.
template <typename Fn>
void guarded(std::string_view what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        platform::debugTrace(kArea, std::string(what) + " failed: " + e.what());
    }
}

// The layouts whose screens take the back key; on any other the back key quits.
bool routesBackKey(std::string_view layout) {
    for (std::string_view routed :
         {"home", "table", "AvatarMenu", "Avatar", "Login", "signup", "activation", "resendPass", "confirm"})
        if (layout == routed) return true;
    return false;
}

bool isPictureChoice(std::string_view v) {
    return v == "option0" || v == "option1" || v == "option2";
}

}  // namespace

// [SECTION] Construction and settings

orvanta_web9::orvanta_web9(platform::Services& services, QuitHook quit, std::uint32_t dealSeed)
    : gsv_class(std::make_unique<connection::Start_gsv>(
          services.tweens(), *this, dealSeed,
          [this](connection::Start_gsv& gsv, connection::AppLink&, platform::Tweener& tweens) {
              return std::make_unique<lobby::LOBBY>(gsv, *this, tweens);
          })),
      orvantaStore(services.storage().open(kStoreName)),
      services_(services),
      quit_(std::move(quit)) {
    setName("orvanta");
    gsv_class->_SaveGame->open(services_.storage(), [this] { return gameClient(); });
    rewardPoints = std::make_unique<online::RewardPoints>(*this);
    // The table credits the reward itself; once the place is fixed the app reads the new total back.
    gsv_class->_SCORE->onMyPlaceFixed = [this](std::optional<int>) { rewardPoints->GetDataBase(); };
    platform::Library& library = services_.library();
    landscapeBg_ = library.make("shell_bg_landscape");
    portraitBg_ = library.make("shell_bg_portrait");
    logo = library.make("shell_logo");
    black_screen = std::make_shared<platform::MovieClip>();
    if (landscapeBg_) landscapeBg_->setName("landscapeBg");
    if (portraitBg_) portraitBg_->setName("portraitBg");
    // The sounds are played by name, so there is nothing to prepare for them.

    nativeManager = std::make_unique<LoginManager>(*this, services_.dialogs(), services_.urls());

    added_ =
        on(platform::events::addedToStage, [this](platform::Event&) { guarded("start-up", [this] { addToStage(); }); });
    keys_ = services_.stage().on(platform::events::keyDown, [this](platform::Event& e) {
        guarded("the back key", [this, &e] { handleBackKeys(e); });
    });

    readSettings();
}

orvanta_web9::~orvanta_web9() {
    // Screens may still call on the app object while they go.
    retired_.clear();
    if (screensInterface) {
        removeChild(screensInterface.get());
        screensInterface.reset();
    }
    rounds.reset();
    if (_orvanta == this) _orvanta = nullptr;
}

void orvanta_web9::readSettings() {
    platform::KeyValueStore& store = orvantaStore;
    // A key that is absent, or that holds a value of another kind, reads as 0, no text or false.
    ChosenAvatar = static_cast<int>(store.getInt("ChosenAvatar").value_or(0));
    choosenImage = store.getText("choosenImage").value_or("");
    playerFbName = store.getText("playerFbName").value_or("");
    playerFbId = store.getText("playerFbId").value_or("");
    mute = store.getBool("mute").value_or(false);
    lang = static_cast<int>(store.getInt("lang").value_or(0));
    flushStore();

    // Each value that is absent or unusable takes its default, in the field and in the store.
    auto replaced = [&store](std::string_view key) {
        if (store.has(key))
            platform::debugTrace(kArea, "the stored \"" + std::string(key) + "\" is unusable; its default serves");
    };
    if (ChosenAvatar < 1 || ChosenAvatar > 4) {
        replaced("ChosenAvatar");
        ChosenAvatar = 1;
        store.setInt("ChosenAvatar", ChosenAvatar);
    }
    if (!isPictureChoice(choosenImage)) {
        replaced("choosenImage");
        choosenImage = "option2";
        store.setText("choosenImage", choosenImage);
    }
    if (lang != 1 && lang != 2) {
        replaced("lang");
        lang = 1;
        store.setInt("lang", lang);
    }
    if (!mute) {
        if (!store.getBool("mute")) replaced("mute");
        store.setBool("mute", false);
    }
    if (playerFbName.empty()) {
        playerFbName = "El-Saher";
        store.setText("playerFbName", playerFbName);
    }
    if (playerFbId.empty()) {
        playerFbId = "123";
        store.setText("playerFbId", playerFbId);
    }
    // A login lasts only for the run in which it was made.
    store.setText("loginType", "none");
    flushStore();
}

void orvanta_web9::flushStore() {
    if (!orvantaStore.flush()) platform::debugTrace(kArea, "the settings store could not be written; kept in memory");
}

void orvanta_web9::useLanguageForThisRun(int language) {
    lang = language == 2 ? 2 : 1;
}

void orvanta_web9::setLanguage(int language) {
    lang = language == 2 ? 2 : 1;
    orvantaStore.setInt("lang", lang);
    flushStore();
}

// [SECTION] Start-up and scale

void orvanta_web9::addToStage() {
    if (started_) return;
    started_ = true;
    added_.disconnect();
    // The social network's picture host is among the hosts the peers' picture loader admits (the settings'
    // allPictureHosts), and the stage is laid out in device pixels from its top-left corner already.
    playerFbName = "";
    playerFbId = "";
    TableName = "Table " + playerFbName;
    _orvanta = this;
    applyScale();
    if (landscapeBg_) addChildAt(landscapeBg_, 0);
    if (portraitBg_) addChildAt(portraitBg_, landscapeBg_ ? 1 : 0);
    addScreen("Menu");
    resized_ = services_.stage().on(platform::events::resize,
                                    [this](platform::Event&) { guarded("the resize", [this] { resizer(); }); });
}

double orvanta_web9::scaleFor(double width, double height) {
    const double shorter = std::min(width, height);
    return width > height ? shorter / kLandscapeShortSide : shorter / kPortraitShortSide;
}

void orvanta_web9::applyScale() {
    const platform::Stage& stage = services_.stage();
    deviceWidth = stage.stageWidth();
    deviceHeight = stage.stageHeight();
    const bool landscape = deviceWidth > deviceHeight;
    scaler = scaleFor(deviceWidth, deviceHeight);
    if (landscapeBg_) {
        landscapeBg_->setVisible(landscape);
        landscapeBg_->setScale(2 * scaler);
    }
    if (portraitBg_) {
        portraitBg_->setVisible(!landscape);
        portraitBg_->setScale(2 * scaler);
    }
}

void orvanta_web9::resizer() {
    applyScale();
    if (screensInterface) screensInterface->resize(deviceWidth, deviceHeight, scaler);
}

// [SECTION] Screen switch

void orvanta_web9::addScreen(std::string_view screenName) {
    const ScreenEntry* entry = screenNamed(screenName);
    if (!entry) {
        platform::debugTrace(kArea,
                             "addScreen: no screen is named \"" + std::string(screenName) + "\"; nothing changed");
        return;
    }
    if (screensInterface) {
        // A caller may have taken the old screen off the display already.
        if (screensInterface->parent() == this) removeChild(screensInterface.get());
        retire(std::move(screensInterface));
    }
    screensInterface = entry->maker(deviceWidth, deviceHeight, scaler);
    current_layout = std::string(entry->layout);
    addChild(screensInterface);
    screensInterface->create();
}

void orvanta_web9::retire(std::shared_ptr<Interface> screen) {
    retired_.push_back(std::move(screen));
    if (retired_.size() > 1) return;  // the release is already on its way
    services_.loop().callLater(lifetime_.token(), 0, [this] {
        // Released one by one: a screen's destructor may retire nothing, but must not see a half-cleared list.
        auto gone = std::move(retired_);
        retired_.clear();
    });
}

connection::TableParts* orvanta_web9::displayedTable() {
    return dynamic_cast<connection::TableParts*>(screenAs<table::Table>("table"));
}

// [SECTION] Where the connection object hands the server's events

std::string orvanta_web9::gsvConfigPath() const {
    // A relative name is a file packaged with the app.
    const std::filesystem::path file = services_.settings().gameServer.configFile;
    return (file.is_absolute() ? file : std::filesystem::path(ORVANTA_ASSETS_DIR) / file).string();
}

void orvanta_web9::homeBack() {
    if (auto* home = screenAs<lobby::Home>("home")) home->backHandeler();
}

void orvanta_web9::homeMessage(const std::string& text) {
    auto* home = screenAs<lobby::Home>("home");
    if (!home) return;
    home->ChangeMessage(text);
    if (!home->messageShown()) home->ToggleMessageMc();
}

void orvanta_web9::invitationArrived(const platform::gsv::PrivateMessage&) {
    if (auto* lobby = lobby::LOBBY::of(*gsv_class)) lobby->invitationArrived();
}

void orvanta_web9::publicMessage(const platform::gsv::PublicMessage& message) {
    if (auto* table = screenAs<table::Table>("table"); table && table->chatManage) {
        table->chatManage->onPublicMessage(message);
    } else if (auto* home = screenAs<lobby::Home>("home")) {
        home->chatManage.onPublicMessage(message);
    } else {
        platform::debugTrace(kArea, "chat message in room " + std::to_string(message.roomId) + " on " + current_layout +
                                        " reaches no chat");
    }
}

void orvanta_web9::updateBuddyView(const std::string& buddyName) {
    if (auto* table = screenAs<table::Table>("table")) table->updateUrBuddysView(buddyName);
}

void orvanta_web9::tableLostConnection() {
    if (auto* table = screenAs<table::Table>("table")) table->_Quit->LostConnectionTableHandler();
}

void orvanta_web9::showFriendRequest(const std::string& name) {
    nativeManager->showFriendRequestMsg(name);
}

void orvanta_web9::setFriendRequest(const std::string& nickName, const std::string& userName, int id) {
    nativeManager->friendRequestArr = {FriendRequest{nickName, userName, id}};
}

// [SECTION] Back key

void orvanta_web9::handleBackKeys(platform::Event& event) {
    if (event.type != platform::events::keyDown || event.keyCode != platform::keys::back) return;
    // The back key is the app's: it never leaves the app by itself.
    event.stopPropagation();
    if (auto* home = screenAs<lobby::Home>("home")) {
        home->backHandeler();
    } else if (auto* table = screenAs<table::Table>("table")) {
        if (table->_ScoreSheet && table->_ScoreSheet->visible())
            table->ScoreSheetClicked();
        else
            table->QuitMessageActivated();
    } else if (auto* chooser = screenAs<accounts::AvatarMenu>("AvatarMenu")) {
        chooser->backToMenu();
    } else if (auto* editor = screenAs<accounts::Avatar>("Avatar")) {
        editor->goAvatarMenu();
    } else if (auto* login = screenAs<accounts::Login>("Login")) {
        login->goHomeScreen();
    } else if (auto* signUp = screenAs<accounts::SignUp>("signup")) {
        signUp->goHomeScreen();
    } else if (auto* activation = screenAs<accounts::Activation>("activation")) {
        activation->backHandler();
    } else if (auto* resend = screenAs<accounts::ResendPassword>("resendPass")) {
        resend->backHandler();
    } else if (auto* confirm = screenAs<accounts::Confirm>("confirm")) {
        confirm->goLoginScreen();
    } else if (routesBackKey(current_layout)) {
        // The layout names a screen that is not the one on display: a part set it just before its own switch.
        platform::debugTrace(kArea, "back key on \"" + current_layout + "\" without its screen; ignored");
    } else {
        // The Menu, no screen yet, or any other name.
        quit();
    }
}

void orvanta_web9::quit() {
    if (quit_)
        quit_();
    else
        platform::debugTrace(kArea, "the back key asked to quit, and the host gave no way to");
}

// [SECTION] Rounds and sounds

void orvanta_web9::startRound() {
    // The table screen on display plays the round; any other screen gives the round nothing to play on.
    auto* host = dynamic_cast<rounds::RoundHost*>(screensInterface.get());
    rounds = std::make_unique<rounds::Rounds>(gsv_class->players, gsv_class->myChair, host);
}

void orvanta_web9::endRound() {
    rounds.reset();
}

platform::KeyValueStore* orvanta_web9::openStore(std::string_view name) {
    return &services_.storage().open(name);
}

void orvanta_web9::playSound() {
    if (!mute) services_.sounds().play("click");
}

void orvanta_web9::playShakeSound() {
    if (!mute) services_.sounds().play("shake");
}

void orvanta_web9::msgSoundPlay() {
    if (!mute) services_.sounds().play("chime");
}

}  // namespace shell

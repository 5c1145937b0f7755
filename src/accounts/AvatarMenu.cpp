/*
 * Runs the picture chooser: create builds the art, connects the taps, starts the social road and
 * loads the avatar picture, in that order. With a social session the profile is requested straight
 * away; without one the login button is armed, and a successful login leads to the same request.
 * An arriving profile starts the picture load and arms option0, and a placed picture is written
 * out as a JPEG. Choices go to the app object and its store, so they outlive the screen. The
 * social callbacks ask onDisplay first, because another screen may have taken over meanwhile.
 */
#include "accounts/AvatarMenu.h"

// Index:
//   [SECTION] Places
//   [SECTION] Building and layout
//   [SECTION] Choosing and leaving
//   [SECTION] Social login
//   [SECTION] The kept social picture

#include <algorithm>
#include <array>

#include "accounts/AvatarClips.h"
#include "platform/core/Trace.h"
#include "platform/library/LanguageFrames.h"
#include "platform/net/HostAllowList.h"
#include "platform/net/Url.h"
#include "platform/sdl/SubtreeDrawing.h"
#include "platform/storage/Jpeg.h"
#include "shell/DialogIds.h"
#include "shell/PictureHolder.h"
#include "shell/orvanta_web9.h"

namespace accounts {

namespace {

constexpr std::string_view kArea = "accounts";
constexpr double kDimmed = 0.2;
constexpr platform::Rgb kWhite = 0xFFFFFF;

// [SECTION] Places

constexpr std::array<DesignPlace, 8> kPlaces{{
    {"titleMc", {552.65, 59}, {150.65, 59}},
    {"facebookItem", {80.55, 200.35}, {13.95, 1003.45}},
    {"avatarItem", {680.7, 200.35}, {557, 1003.45}},
    {"characterItem", {1213.75, 200.35}, {224.25, 284.85}},
    {"backBtn", {749.8, 901.2}, {354.45, 1774.5}},
    {"option0", {187.55, 770.1}, {117.5, 1573.2}},
    {"option1", {798.35, 770.1}, {662.7, 1573.35}},
    {"option2", {1526.4, 770.1}, {540, 846.2}},
}};

// Accepts null, so callers can pass on the result of child() untested. A Button is switched by its
// enabled state, while another object stops taking the mouse.
void setArmed(platform::DisplayObject* object, bool armed) {
    if (!object) return;
    object->setAlpha(armed ? 1 : kDimmed);
    if (auto* button = dynamic_cast<platform::Button*>(object))
        button->setEnabled(armed);
    else
        object->setMouseEnabled(armed);
}

}  // namespace

// [SECTION] Building and layout

AvatarMenu::AvatarMenu(double width, double height, double scale)
    : screenWidth(width), screenHeight(height), screenScaler(scale) {
    setName("AvatarMenu");
    // Has to come before create makes the art: the casts to PictureHolder there succeed only if
    // the library knows which class the holders belong to.
    registerAvatarClips();
}

AvatarMenu::~AvatarMenu() = default;

// Needs a living app object, as the pointer is not tested here. The social callbacks call
// onDisplay first, which does test it.
shell::orvanta_web9& AvatarMenu::app() {
    return *shell::orvanta_web9::_orvanta;
}

bool AvatarMenu::onDisplay() const {
    return shownByApp(*this);
}

// Dotted paths such as "characterItem.avatarNxt" reach nested children. A child that is not a
// MovieClip also gives null, so callers test the result.
platform::MovieClip* AvatarMenu::child(std::string_view path) const {
    return avatarMenu ? dynamic_cast<platform::MovieClip*>(avatarMenu->find(path)) : nullptr;
}

void AvatarMenu::create() {
    shell::orvanta_web9& application = app();
    const platform::Services& services = application.services();
    applicationId = services.settings().socialApplicationId;

    // 1. The view.
    avatarMenu = services.library().make(kArtClass);
    // Leaving here skips the social login as well as the taps; resize and langFlip test avatarMenu
    // for the same case.
    if (!avatarMenu) {
        platform::debugTrace(kArea, "the chooser's art is missing; the screen stays empty");
        return;
    }
    addChild(avatarMenu);
    if (auto* item = child("facebookItem"))
        socialPicture_ = std::dynamic_pointer_cast<shell::PictureHolder>(item->getChildByName("image"));
    if (auto* item = child("avatarItem"))
        avatarPicture_ = std::dynamic_pointer_cast<shell::PictureHolder>(item->getChildByName("image"));
    // Evaluated at each call, so it follows the screen's present state and not the state during
    // create.
    const auto gate = [this] { return onDisplay(); };
    if (socialPicture_) {
        // Profile pictures come from the social network's picture host, which only the peers' loader admits.
        socialPicture_->attach(services, shell::PictureSource::Peers);
        socialPicture_->setActiveWhile(gate);
        // Connected before fbInit below, which can lead to a picture load, so the first picture
        // placed is saved too.
        socialPlaced_ = socialPicture_->placed.connect([this] { saveFacebookImage(); });
    }
    if (avatarPicture_) avatarPicture_->setActiveWhile(gate);

    // 2. Taps.
    for (const char* name : {"option1", "option2"})
        if (auto* option = child(name))
            taps_ += option->on(platform::events::click,
                                [this, choice = std::string(name)](platform::Event&) { optionBtnClicked(choice); });
    if (auto* next = child("characterItem.avatarNxt"))
        taps_ += next->on(platform::events::click, [this](platform::Event&) { avatarNxt(); });
    if (auto* prev = child("characterItem.avatarPrev"))
        taps_ += prev->on(platform::events::click, [this](platform::Event&) { avatarPrev(); });
    if (auto* back = child("backBtn"))
        taps_ += back->on(platform::events::click, [this](platform::Event&) { backToMenu(); });
    if (auto* editor = child("avatarItem.createBtn"))
        taps_ += editor->on(platform::events::click, [this](platform::Event&) { goAvatar(); });

    // 3. The social road stays dimmed until the social network has answered.
    setArmed(child("facebookItem.fbLogin"), false);
    // option0 has no tap yet, unlike option1 and option2 above; getMeFacebook connects it once a
    // profile with an id has come.
    setArmed(child("option0"), false);

    // 4. - 7.
    fbInit();
    if (avatarPicture_) avatarPicture_->load_image(platform::Documents::address(avatarImagePath));
    // Besides the layout, this call puts the tick on the choice held by the app and shows the
    // character held there, so the screen opens on the player's earlier selection.
    resize(screenWidth, screenHeight, screenScaler);
    langFlip(application.lang);
}

void AvatarMenu::resize(double width, double height, double /*scale*/) {
    screenWidth = width;
    screenHeight = height;
    if (!avatarMenu) return;
    // The scale passed in is ignored; the one worked out from the size is kept.
    screenScaler = layOutDesign(*avatarMenu, width, height, kPlaces);
    // The tick is not in kPlaces, so it has to follow its option after the layout has moved it.
    // With option2 chosen, turning from landscape to portrait takes the tick from (1526.4, 770.1)
    // to (540, 846.2).
    auto* tick = child("trueIcon");
    auto* chosen = child(app().choosenImage);
    if (tick && chosen) tick->setPosition(chosen->x(), chosen->y());
    showCharacter(app().ChosenAvatar);
}

void AvatarMenu::langFlip(int lang) {
    if (avatarMenu)
        platform::showLanguageFrames(*avatarMenu, lang == 2 ? platform::Language::Arabic : platform::Language::English);
}

// [SECTION] Choosing and leaving

int AvatarMenu::characterOnShow() const {
    auto* characters = child("characterItem.characterImg");
    // Without the clip the answer is 1, so backToMenu still has a number within range to store.
    return characters ? characters->currentFrame() : 1;
}

// The number may come from the app's stored state, so it is forced into range: 0 shows frame 1 and
// 9 shows frame 4. The upper bound must agree with kCharacters.
void AvatarMenu::showCharacter(int frame) {
    if (auto* characters = child("characterItem.characterImg")) characters->gotoAndStop(std::clamp(frame, 1, 4));
}

// The name serves both as the child's name and as the stored value, which is how resize finds the
// chosen option again. The choice is stored even if the art lacks the tick or the option. Renaming
// an option in the art would therefore orphan choices already stored.
void AvatarMenu::optionBtnClicked(const std::string& name) {
    shell::orvanta_web9& application = app();
    auto* tick = child("trueIcon");
    auto* option = child(name);
    if (tick && option) tick->setPosition(option->x(), option->y());
    application.choosenImage = name;
    application.orvantaStore.setText("choosenImage", name);
    application.flushStore();
}

void AvatarMenu::avatarNxt() {
    const int frame = characterOnShow();
    // Stops at the last character and does not wrap round to the first.
    if (frame < kCharacters) showCharacter(frame + 1);
}

void AvatarMenu::avatarPrev() {
    const int frame = characterOnShow();
    if (frame > 1) showCharacter(frame - 1);
}

void AvatarMenu::backToMenu() {
    shell::orvanta_web9& application = app();
    // Read before the Menu replaces the view.
    const int frame = characterOnShow();
    // Set on the app object as well as in the store, because resize reads the app's value when the
    // chooser is next opened.
    application.ChosenAvatar = frame;
    application.orvantaStore.setInt("ChosenAvatar", frame);
    application.flushStore();
    // The taps go before the Menu is added, so a further press on this screen cannot start a
    // second departure.
    destroy();
    application.addScreen("Menu");
}

// Stores no character, so frames browsed before opening the editor leave ChosenAvatar as it was.
void AvatarMenu::goAvatar() {
    destroy();
    app().addScreen("Avatar");
}

// Cuts the taps only. The social signals stay connected, and their handlers drop what arrives once
// onDisplay answers false.
void AvatarMenu::destroy() {
    taps_.clear();
    option0Tap_.disconnect();
    loginTap_.disconnect();
}

// [SECTION] Social login

void AvatarMenu::setLoginArmed(bool armed) {
    auto* login = child("facebookItem.fbLogin");
    setArmed(login, armed);
    // The old tap goes first, so arming an armed button does not leave two handlers that would
    // each start a login.
    loginTap_.disconnect();
    if (armed && login) loginTap_ = login->on(platform::events::click, [this](platform::Event&) { loginToFB(); });
}

void AvatarMenu::fbInit() {
    shell::orvanta_web9& application = app();
    platform::SocialNetwork& social = application.services().social();
    // Shown on each visit, whether or not the kit still has to be made.
    application.nativeManager->showToast("loading...");
    // The kit is made once per run; later visits use it as it is.
    if (!application.socialKitCreated) social.init(applicationId);
    loginFacebook();
    loggedIn_ = social.loggedIn.connect([this] { onFacebookLogedIn(); });
    loginFailed_ = social.loginFailed.connect([this](const platform::SocialError&) { onFacebookFailLogedIn(); });
}

void AvatarMenu::loginFacebook() {
    shell::orvanta_web9& application = app();
    // Both branches set socialKitCreated, which lives on the app object, so a later visit skips
    // social.init. It is set here and not in fbInit, whose test has to see the old value first.
    if (!application.services().social().hasSession()) {
        const bool english = application.lang == 1;
        application.services().dialogs().showAlert(
            {.id = shell::dialog_ids::kPictureHint,
             .title = english ? "facebook" : "تنبيه",
             .message = english ? "login to your facebook account to use Your facebook profile picture"
                                : "قم بالاتصال بحسابك على فيس بوك لاستخدام صورة الفيس بوك كصورة شخصية على اللعبة",
             .buttons = {english ? "OK" : "موافق"}});
        setLoginArmed(true);
        application.socialKitCreated = true;
        return;
    }
    application.socialKitCreated = true;
    getMeFacebook();
}

void AvatarMenu::loginToFB() {
    app().services().social().login({"email", "public_profile", "user_friends"});
    // While a login is pending the button is dimmed and has no tap; onFacebookFailLogedIn gives it
    // back for another try.
    setLoginArmed(false);
}

void AvatarMenu::onFacebookLogedIn() {
    if (!onDisplay()) return;
    app().socialKitCreated = true;
    getMeFacebook();
    // One successful login is enough for this screen, so both login signals are dropped. After a
    // failure they stay connected, since the player may try again.
    loggedIn_.disconnect();
    loginFailed_.disconnect();
}

void AvatarMenu::onFacebookFailLogedIn() {
    if (!onDisplay()) return;
    const bool english = app().lang == 1;
    app().services().dialogs().showAlert({.id = shell::dialog_ids::kError,
                                          .title = english ? "facebook login error" : "خطأ اثناء الاتصال",
                                          .message = english ? "can not login to facebook .. try again"
                                                             : "حدث خطأ اثناء الاتصال بالفيس بوك .. حاول مرة اخرى",
                                          .buttons = {english ? "OK" : "موافق"}});
    setLoginArmed(true);
}

void AvatarMenu::getMeFacebook() {
    platform::SocialNetwork& social = app().services().social();
    // Drops the handlers of an earlier request, so that one answer is not handled twice.
    profile_.clear();
    profile_ += social.profileArrived.connect([this](const platform::SocialProfile& profile) {
        if (!onDisplay()) return;
        // The first answer, arrival or failure, closes both connections; a later profile event is
        // no longer handled by this request.
        profile_.clear();
        shell::orvanta_web9& application = app();
        // Without an id there is no picture address to build, so option0 keeps its dimmed state
        // and gets no tap.
        if (profile.id.empty()) {
            platform::debugTrace(kArea, "the social profile came without an id; the social picture stays off");
            return;
        }
        application.playerSocialId = profile.id;
        application.orvantaStore.setText("playerSocialId", profile.id);
        application.flushStore();
        const std::string address = application.services().social().pictureAddress(profile.id);
        // The picture is fetched only if its address parses as a web address and its host is the
        // one named in the settings. A changed picture host therefore needs a changed setting, or
        // the box stays without a new picture.
        const platform::HostAllowList socialHost({application.services().settings().socialPictureHost});
        const auto url = platform::parseWebUrl(address);
        if (socialPicture_ && url && socialHost.allows(*url))
            socialPicture_->load_image(address);
        else
            platform::debugTrace(kArea, "the profile picture is not on the social picture host; not loaded");
        auto* option0 = child("option0");
        setArmed(option0, true);
        // Keeps a single tap on option0 if a profile arrives again for the same screen.
        option0Tap_.disconnect();
        if (option0)
            option0Tap_ =
                option0->on(platform::events::click, [this](platform::Event&) { optionBtnClicked("option0"); });
    });
    profile_ += social.profileFailed.connect([this](const platform::SocialError& error) {
        if (!onDisplay()) return;
        profile_.clear();
        platform::debugTrace(kArea, "the social profile did not arrive: " + error.message);
    });
    // Asked for last, after both handlers are connected, so that even an immediate answer is
    // received.
    social.requestProfile();
}

// [SECTION] The kept social picture

void AvatarMenu::saveFacebookImage() {
    if (!socialPicture_) return;
    // The picture as it stands in its box, without the holder's own frame.
    const auto width = static_cast<int>(socialPicture_->_targetWidth);
    // The cast cuts off the fraction: a target of 390.1 by 370.1 gives an image of 390 by 370
    // pixels.
    const auto height = static_cast<int>(socialPicture_->_targetHeight);
    // JPEG has no transparency, so parts the picture does not cover need a solid colour behind
    // them.
    const auto pixels = platform::drawSubtree(socialPicture_->pictureContainer(), width, height, kWhite);
    if (!pixels) return;
    const std::vector<std::uint8_t> jpeg = platform::encodeJpeg(*pixels, kJpegQuality);
    // An empty result means encoding failed. Returning before the write keeps an earlier
    // facebook.jpg from being replaced by an empty file.
    if (jpeg.empty()) {
        platform::debugTrace(kArea, "the social picture could not be encoded; the kept copy stays");
        return;
    }
    // A failed write is only traced; the picture on screen and the player's choice are unaffected.
    if (const platform::IoStatus written = app().services().documents().write(facebookImagePath, jpeg); !written)
        platform::debugTrace(kArea, "facebook.jpg could not be written: " + written.error);
}

}  // namespace accounts

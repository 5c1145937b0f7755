// The native-services manager's dialogs and the dispatch of their results.
//
// Index:
//   [SECTION] Lobby operations
//   [SECTION] Construction
//   [SECTION] Dialogs
//   [SECTION] Result dispatch
//   [SECTION] Game-settings document and version gate
//   [SECTION] Online road and advertisement events

#include "shell/LoginManager.h"

#include <array>
#include <exception>
#include <utility>

#include "accounts/Avatar.h"
#include "accounts/Login.h"
#include "connection/Start_gsv.h"
#include "lobby/Home.h"
#include "lobby/LOBBY.h"
#include "platform/core/Trace.h"
#include "shell/DialogIds.h"
#include "shell/Menu.h"
#include "shell/WebServices.h"
#include "shell/orvanta_web9.h"

namespace shell {

namespace {

constexpr std::string_view kArea = "dialogs";
// Messages about push registration, invitations and the social login go under this area; those
// about dialogs and the settings document go under the other.
constexpr std::string_view kRoadArea = "online road";

// No exception crosses a handler of the loop.
template <typename Fn>
void guarded(std::string_view what, Fn&& fn) {
    // A failure is traced under the caller's label and ends there. Steps that `fn` completed
    // before it threw stay done, so callers put their clean-up first.
    try {
        fn();
    } catch (const std::exception& e) {
        platform::debugTrace(kRoadArea, std::string(what) + " failed: " + e.what());
    }
}

AlertTexts socialLoginAlert(int lang) {
    if (lang == 2) return {"خطأ ..", "خطأ في الاتصال بالفيس بوك", "موافق"};
    return {"facebook login error", "can not login to facebook .. try again", "OK"};
}

// In Arabic the texts are those of the settings' connection failure.
AlertTexts playerRecordAlert(int lang) {
    if (lang == 2) return connectionFailAlert(lang);
    return {"server error", "can not regist your data .. check your internet connection", "OK"};
}

// [SECTION] Lobby operations

struct LobbyEntry {
    // One row ties an operation to its name and to the lobby method that performs it. The name is
    // what waits in `functioName` while the password dialog is open, and the method pointer is
    // what the answer calls.
    LobbyOperation operation;
    std::string_view name;
    void (lobby::LOBBY::*call)(int, const std::string&);
};

// The only operations a table-password dialog can reach.
constexpr std::array<LobbyEntry, 5> kLobbyOperations{{
    {LobbyOperation::chair1ClickedHandeler, "chair1ClickedHandeler", &lobby::LOBBY::chair1ClickedHandeler},
    {LobbyOperation::chair2ClickedHandeler, "chair2ClickedHandeler", &lobby::LOBBY::chair2ClickedHandeler},
    {LobbyOperation::chair3ClickedHandeler, "chair3ClickedHandeler", &lobby::LOBBY::chair3ClickedHandeler},
    {LobbyOperation::chair4ClickedHandeler, "chair4ClickedHandeler", &lobby::LOBBY::chair4ClickedHandeler},
    {LobbyOperation::joinBuddyTable, "joinBuddyTable", &lobby::LOBBY::joinBuddyTable},
}};

// The pointer leads into a constant table and stays valid for the whole run. An unknown or empty
// name gives null, which the caller must test.
const LobbyEntry* lobbyEntryNamed(std::string_view name) {
    for (const auto& entry : kLobbyOperations)
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace

// The view refers to a string literal, so it may be kept. An operation without a row gives an
// empty name, which `tablePasswordAnswered` later finds no entry for and drops.
std::string_view lobbyOperationName(LobbyOperation operation) {
    for (const auto& entry : kLobbyOperations)
        if (entry.operation == operation) return entry.name;
    return {};
}

std::optional<LobbyOperation> lobbyOperationNamed(std::string_view name) {
    if (const LobbyEntry* entry = lobbyEntryNamed(name)) return entry->operation;
    return std::nullopt;
}

// [SECTION] Construction

LoginManager::LoginManager(orvanta_web9& app, platform::Dialogs& dialogs, platform::UrlOpener& urls)
    : app_(app), dialogs_(dialogs), urls_(urls) {
    // A dialog service that fails here costs the start-up dialog, never the start.
    try {
        // Each result is handled inside its own try block, so one failing answer is traced by its
        // dialog id and does not reach the dialog service.
        connections_ += dialogs_.closed.connect([this](const platform::DialogResult& result) {
            try {
                dispatch(result);
            } catch (const std::exception& e) {
                platform::debugTrace(kArea,
                                     "the result of dialog " + std::to_string(result.id) + " failed: " + e.what());
            }
        });
        // A dialog taken away by code has no effect.
        connections_ += dialogs_.cancelled.connect([](int) {});
        // In every run, not only in one that registers: an invitation may come at any time.
        connections_ += app_.services().push().notificationOpened.connect([this](const platform::PushPayload& payload) {
            guarded("the notification", [&] { onNotification(payload); });
        });
        analyticsTrackingId = app_.services().settings().analyticsTrackingId;
        // The settings fetch takes this dialog down, whether it succeeds or fails, through
        // `dismissProgress`.
        showProgress("Please Wait .. ", "Loading...");
    } catch (const std::exception& e) {
        platform::debugTrace(kArea, std::string("the start-up dialog failed: ") + e.what());
    }
}

// Destroying `webServices_` needs the complete WebServices type, which this file includes.
LoginManager::~LoginManager() = default;

bool LoginManager::arabic() const {
    return app_.lang == 2;
}

// [SECTION] Dialogs

void LoginManager::showMessage(const std::string& title, const std::string& text, const std::string& buttonLabel) {
    // The answer needs no handling: `dispatch` returns at once for this id.
    dialogs_.showAlert({.id = dialog_ids::kNotice, .title = title, .message = text, .buttons = {buttonLabel}});
}

// The text comes first and the title second here, the reverse of `showMessage`.
void LoginManager::showProgress(const std::string& text, const std::string& title) {
    dialogs_.showProgress({.id = dialog_ids::kProgress, .title = title, .message = text});
}

bool LoginManager::removeAllDialogs() {
    // The service takes every open dialog of an id away at once; the second call is for a progress dialog that
    // was being shown while the first ran.
    dialogs_.dismiss(dialog_ids::kProgress);
    dialogs_.dismiss(dialog_ids::kProgress);
    // True means that no progress dialog is left open; `dismissProgress` uses the answer to decide
    // on another round.
    return !dialogs_.isOpen(dialog_ids::kProgress);
}

void LoginManager::showToast(const std::string& text) {
    dialogs_.showToast(text, platform::ToastLength::Long);
}

void LoginManager::showPassmsg(int id, LobbyOperation operation) {
    // The order of the labels matters: `tablePasswordAnswered` acts only on button 1, the second
    // label counted from 0.
    dialogs_.showInput({.id = dialog_ids::kTablePassword,
                        .title = "Password",
                        .message = "Insert table Password",
                        .entry = platform::TextEntry::Masked,
                        .buttons = {"cancel", "Okay"}});
    // The dialog's result carries only the typed text, so the target waits in these two fields. A
    // later call overwrites them, and the answer then goes to the newer target.
    chairId = id;
    functioName = std::string(lobbyOperationName(operation));
}

void LoginManager::showInsertPassword(const std::string& title, const std::string& text,
                                      const std::string& confirmLabel) {
    // `confirmLabel` must stay second: button 1 sets the password, and every other result removes
    // it.
    dialogs_.showInput({.id = dialog_ids::kNewTablePassword,
                        .title = title,
                        .message = text,
                        .entry = platform::TextEntry::Masked,
                        .buttons = {"cancel", confirmLabel}});
}

void LoginManager::showFriendRequestMsg(const std::string& name) {
    // One request at a time: the newer one replaces a request still on screen.
    dialogs_.dismiss(dialog_ids::kFriendRequest);
    // Only the Arabic branch goes through the `aMsg` fields; the English one uses its literals and
    // leaves the fields as they were. Both put the refusal first and the acceptance second, as
    // `friendRequestAnswered` expects.
    if (arabic()) {
        aMsgTitle = "طلب صداقة";
        aMsgTxt = name + " " + "يرغب في اضافتك الى قائمة الاصدقاء";
        aMsgCancle = "لا";
        aMsgOk = "موافق";
        dialogs_.showAlert({.id = dialog_ids::kFriendRequest,
                            .title = aMsgTitle,
                            .message = aMsgTxt,
                            .buttons = {aMsgCancle, aMsgOk}});
    } else {
        dialogs_.showAlert({.id = dialog_ids::kFriendRequest,
                            .title = "Friend Request..",
                            .message = name + " Wants to be friend ",
                            .buttons = {"NO", "OK"}});
    }
}

// Accepting takes two steps: the sender is added to the buddy list by user name, then told by a
// private message to the sender's id. Without a pending request or a connection neither step
// happens.
void LoginManager::addBuddyToList() {
    if (friendRequestArr.empty()) {
        platform::debugTrace(kArea, "a buddy request was accepted but none is pending; nothing sent");
        return;
    }
    platform::gsv::Client* client = app_.gameClient();
    if (!client) {
        platform::debugTrace(kArea, "a buddy request was accepted without a game-server connection; nothing sent");
        return;
    }
    // The last entry is taken, which matches a dialog that shows only the newest request.
    const FriendRequest& request = friendRequestArr.back();
    client->addBuddy(request.userName);
    // The text before "&" is the command and the rest is the player's name: for a player called
    // Sam the message is "Accept Buddy&Sam". `friendRequestAnswered` builds the refusal in the
    // same form.
    client->sendPrivateMessage("Accept Buddy&" + app_.playerFbName, request.id);
}

// Saving is button 1 in both languages, so a translated label must keep its place in the list.
void LoginManager::avatarExitMsg() {
    if (arabic()) {
        aMsgTitle = "غلق";
        aMsgTxt = "هل تريد حفظ التعديلات على الصورة الرمزية";
        aMsgCancle = "لا";
        aMsgOk = "موافق";
        dialogs_.showAlert(
            {.id = dialog_ids::kAvatarExit, .title = aMsgTitle, .message = aMsgTxt, .buttons = {aMsgCancle, aMsgOk}});
    } else {
        dialogs_.showAlert({.id = dialog_ids::kAvatarExit,
                            .title = "close ..!!",
                            .message = "Do you want to save your Avatar image",
                            .buttons = {"NO", "Save"}});
    }
}

// [SECTION] Result dispatch

void LoginManager::dispatch(const platform::DialogResult& result) {
    // The typed text is handed on only; it may be a password and is never traced.
    switch (result.id) {
        // These dialogs only inform, so closing them changes nothing.
        case dialog_ids::kNotice:
        case dialog_ids::kError:
        case dialog_ids::kPictureHint:
            return;
        case dialog_ids::kAvatarExit:
            avatarExitAnswered(result);
            return;
        case dialog_ids::kFriendRequest:
            friendRequestAnswered(result);
            return;
        case dialog_ids::kTablePassword:
            tablePasswordAnswered(result);
            return;
        // `gameSettigsLoaded` sets or clears the link before it shows this dialog, so the link
        // opened comes from the settings read last.
        case dialog_ids::kUpdate:
            // Whichever way the dialog closes, the update link opens once.
            if (!urls_.open(app_.gameUpdateUrl)) platform::debugTrace(kArea, "the update link could not be opened");
            return;
        case dialog_ids::kNewTablePassword:
            newTablePasswordAnswered(result);
            return;
        // The progress dialog has no case of its own, so a result with its id would also end here
        // with a trace only.
        default:
            platform::debugTrace(kArea, "dialog " + std::to_string(result.id) + " closed; it has no action");
            return;
    }
}

// The answer comes some time after the question, so the screen is looked up again instead of being
// remembered.
void LoginManager::avatarExitAnswered(const platform::DialogResult& result) {
    auto* avatar = app_.screenAs<accounts::Avatar>("Avatar");
    if (!avatar) {
        platform::debugTrace(kArea, "dialog 300 answered after the avatar editor was left; dropped");
        return;
    }
    // Called for both answers, before the editor either saves or goes back.
    avatar->playerCancelCloseing();
    // Only button 1 saves. Every other value counts as "no" and leaves the editor without saving.
    if (result.button == 1)
        avatar->saveImage();
    else
        avatar->back();
}

// Button 1 accepts; every other result is a refusal. A refusal sends only the private message and
// leaves the buddy list alone.
void LoginManager::friendRequestAnswered(const platform::DialogResult& result) {
    if (result.button == 1) {
        addBuddyToList();
        return;
    }
    if (friendRequestArr.empty()) {
        platform::debugTrace(kArea, "a buddy request was declined but none is pending; nothing sent");
        return;
    }
    platform::gsv::Client* client = app_.gameClient();
    if (!client) {
        platform::debugTrace(kArea, "a buddy request was declined without a game-server connection; nothing sent");
        return;
    }
    client->sendPrivateMessage("decline Buddy&" + app_.playerFbName, friendRequestArr.back().id);
}

void LoginManager::tablePasswordAnswered(const platform::DialogResult& result) {
    // Cancelling leaves `chairId` and `functioName` as they are; the next `showPassmsg` overwrites
    // both.
    if (result.button != 1) return;
    if (!app_.screenAs<lobby::Home>("home")) {
        platform::debugTrace(kArea, "dialog 777 answered after Home was left; dropped");
        return;
    }
    // The stored name leads back to the method to call. After `showPassmsg(7, joinBuddyTable)` and
    // the typed text "abc", the row found is that of `joinBuddyTable`, and the call at the end is
    // `joinBuddyTable(7, "abc")`.
    const LobbyEntry* entry = lobbyEntryNamed(functioName);
    if (!entry) {
        platform::debugTrace(kArea, "dialog 777 names no lobby operation (\"" + functioName + "\"); dropped");
        return;
    }
    // Both the connection object and its lobby object can be absent, and either case drops the
    // answer before the call through the method pointer.
    lobby::LOBBY* lobbyObject = app_.gsv_class ? lobby::LOBBY::of(*app_.gsv_class) : nullptr;
    if (!lobbyObject) {
        platform::debugTrace(kArea, "dialog 777 answered without a lobby object; dropped");
        return;
    }
    (lobbyObject->*(entry->call))(chairId, result.text);
}

void LoginManager::newTablePasswordAnswered(const platform::DialogResult& result) {
    auto* home = app_.screenAs<lobby::Home>("home");
    if (!home) {
        platform::debugTrace(kArea, "dialog 963 answered after Home was left; dropped");
        return;
    }
    // Button 1 hands the typed text to Home as the new table's password; every other result
    // switches the password off with an empty text.
    if (result.button == 1)
        home->activatePasword(result.text);
    else
        home->disablePassword("");
}

// [SECTION] Game-settings document and version gate

WebServices& LoginManager::webServices() {
    // Made at the first use and kept, so the settings and the player record go through one object,
    // and an id can be cancelled on the object that gave it.
    if (!webServices_) webServices_ = std::make_unique<WebServices>(app_.services());
    return *webServices_;
}

void LoginManager::getGameData() {
    // The Menu asks for the settings once it shows: the notification the app was started from is opened now, so
    // that the invitation finds the Menu it dims.
    platform::PushService& push = app_.services().push();
    // If the payload comes back through `notificationOpened` with a valid table, `onNotification`
    // calls this method again. The request made there is then cancelled and replaced by the one
    // below, so a single fetch remains.
    if (std::optional<platform::PushPayload> launch = push.takeLaunchPayload()) push.deliverPayload(std::move(*launch));
    WebServices& web = webServices();
    // Only the latest fetch answers: the one under way is dropped with its handlers.
    if (settingsRequest_ != 0) web.cancel(settingsRequest_);
    // Zero means that no fetch is under way. It is set before the new call, so an exception there
    // cannot leave the id of a cancelled request behind.
    settingsRequest_ = 0;
    // The handlers run only while the manager lives: the request is owned by its lifetime token.
    settingsRequest_ = web.getGameSetting(
        settingsLifetime_.token(),
        [this](const platform::XmlDocument& document) {
            // Cleared before the reply is handled, so a fetch started from inside the handling
            // does not try to cancel this finished one.
            settingsRequest_ = 0;
            try {
                gameSettigsLoaded(document);
            } catch (const std::exception& e) {
                platform::debugTrace(kArea, std::string("the game-settings reply failed: ") + e.what());
            }
        },
        [this](const platform::HttpFailure& failure) {
            settingsRequest_ = 0;
            try {
                gameSettigsError(failure);
            } catch (const std::exception& e) {
                platform::debugTrace(kArea, std::string("the game-settings failure failed: ") + e.what());
            }
        });
}

void LoginManager::dismissProgress() {
    // One round dismisses twice and reports whether the dialog is gone; a second round follows
    // only when it is still open.
    if (!removeAllDialogs()) removeAllDialogs();
}

// Reached from a failed fetch and also from `gameSettigsLoaded`, which passes a made-up failure
// for a document with the wrong root. Both end alike: progress gone, alert shown, online play
// closed.
void LoginManager::gameSettigsError(const platform::HttpFailure& failure) {
    platform::debugTrace(kArea, "the game-settings document did not load (" +
                                    std::string(platform::toString(failure.kind)) + "): " + failure.message);
    dismissProgress();
    const AlertTexts texts = connectionFailAlert(app_.lang);
    if (arabic()) {
        aMsgTitle = texts.title;
        aMsgTxt = texts.text;
        aMsgOk = texts.button;
    }
    dialogs_.showAlert(
        {.id = dialog_ids::kError, .title = texts.title, .message = texts.text, .buttons = {texts.button}});
    // Online play stays closed until a later fetch succeeds; a gate passed earlier in the run stays passed.
    app_.internetConnection = false;
    // With another screen on display there is no Menu to change, and only the cleared connection
    // flag records the failure.
    if (Menu* menu = app_.screenAs<Menu>("Menu")) menu->activateOfflineOnly();
}

// Takes over a fetched document in a fixed order: check it, drop the progress dialog, start
// analytics, store the values, judge the version and then lead the Menu on. Nothing of the app's
// state is replaced before the root has been accepted.
void LoginManager::gameSettigsLoaded(const platform::XmlDocument& document) {
    std::string error;
    std::optional<GameSettings> settings = GameSettings::read(document, error);
    if (!settings) {
        // Not the document the game knows: the nearest behaviour is that of a document that never came.
        gameSettigsError({platform::HttpFailureKind::Malformed, 200, error, {}});
        return;
    }
    dismissProgress();

    platform::Analytics& analytics = app_.services().analytics();
    // The settings may be fetched several times in a run, so the flag keeps analytics from being
    // started again.
    if (analytics.supported() && !analyticsStarted) {
        analytics.start(analyticsTrackingId);
        analyticsStarted = true;
    }

    // Set for now because the document arrived; the branch for an app that has not passed the gate
    // takes it back below.
    app_.internetConnection = true;
    gameXml = document;
    gameSettings_ = std::move(settings);

    const VersionVerdict verdict =
        judgeVersion(*gameSettings_, app_.services().device().manufacturer(), app_.androidVersion, app_.appleVersion);
    deviceOS = verdict.deviceOS;
    // The update link is opened in the system browser, so only a web address is taken.
    if (platform::isOpenableUrl(verdict.updateUrl)) {
        app_.gameUpdateUrl = verdict.updateUrl;
    } else {
        if (!verdict.updateUrl.empty())
            platform::debugTrace(kArea, "the update link of the game settings is not a web address; none is kept");
        // Clearing removes a link kept from an earlier fetch, so the update dialog cannot open an
        // outdated address.
        app_.gameUpdateUrl.clear();
    }
    // Once passed, the gate stays passed for the rest of the run.
    if (verdict.accepted) app_.appIsAvaliable = true;

    Menu* menu = app_.screenAs<Menu>("Menu");
    // The test uses the lasting flag and not this verdict. If the first fetch accepts the app and
    // a second names a newer version, the flag is still true and no update alert appears.
    if (!app_.appIsAvaliable) {
        const AlertTexts texts = updateAlert(app_.lang);
        if (arabic()) {
            aMsgTitle = texts.title;
            aMsgTxt = texts.text;
            aMsgOk = texts.button;
        }
        dialogs_.showAlert(
            {.id = dialog_ids::kUpdate, .title = texts.title, .message = texts.text, .buttons = {texts.button}});
        // Unlike a failed fetch, this case has a usable document, so the Menu is closed to online
        // play and still builds its dynamic part.
        app_.internetConnection = false;
        if (menu) {
            menu->activateOfflineOnly();
            menu->createDynamicMenu();
        }
        return;
    }
    // The values are already stored, so a reply that finds another screen on display has nothing
    // left to do.
    if (!menu) return;
    // An invited player goes straight on to multiplayer in place of the usual menu;
    // `onNotification` sets the flag.
    if (app_.comeFromInvitation)
        menu->multiPlayerClicked();
    else
        menu->createDynamicMenu();
}

// [SECTION] Online road and advertisement events

void LoginManager::createNativeSystem() {
    // Begins the online road. With a push token, or on a device without push, the stored login
    // decides the next screen. Otherwise the device is registered first, and a token, a failure or
    // the timeout each lead to the login screen.
    platform::KeyValueStore& store = app_.orvantaStore;
    // A missing key and an empty text differ here: a missing one is written with the field's
    // present value, while a stored empty text replaces the field. An empty token then leads on to
    // registration.
    if (std::optional<std::string> stored = store.getText("deviceToken"))
        deviceToken = *stored;
    else
        store.setText("deviceToken", deviceToken);
    if (!deviceToken.empty()) {
        checkLogedStatus();
        return;
    }
    platform::PushService& push = app_.services().push();
    if (!push.supported()) {
        showToast("your device does not support ,notifications");
        checkLogedStatus();
        return;
    }
    // A registration still under way is replaced by this one.
    registrationEnded();
    // A fresh lifetime belongs to this attempt alone, so ending the attempt also ends its timeout.
    registrationLifetime_ = std::make_unique<platform::Lifetime>();
    // Each of the three outcomes calls `registrationEnded` first, so the first to arrive wins and
    // the other two cannot open the login screen again.
    registration_ += push.tokenRegistered.connect([this](const std::string& token) {
        guarded("the push token", [&] {
            registrationEnded();
            // The token is kept, never traced.
            deviceToken = token;
            app_.orvantaStore.setText("deviceToken", token);
            app_.flushStore();
            goLoginScreen();
        });
    });
    registration_ += push.registrationFailed.connect([this](const std::string& reason) {
        guarded("the push registration failure", [&] {
            registrationEnded();
            platform::debugTrace(kRoadArea, "push registration failed: " + reason);
            goLoginScreen();
        });
    });
    // Covers a service that answers neither way; without it the player would wait without a next
    // screen.
    app_.services().loop().callLater(registrationLifetime_->token(), kRegistrationTimeout, [this] {
        guarded("the push registration timeout", [&] {
            registrationEnded();
            platform::debugTrace(kRoadArea, "push registration unanswered; taken as failed");
            goLoginScreen();
        });
    });
    // The request goes out last, when both listeners and the timeout are in place, so even an
    // immediate answer is heard.
    const platform::AppSettings& settings = app_.services().settings();
    push.registerDevice({.applicationId = settings.pushApplicationId, .senderId = settings.pushSenderId});
}

// Drops both listeners and the timeout together. It also serves when no registration is under way,
// as at the start of a new one.
void LoginManager::registrationEnded() {
    registration_ = {};
    registrationLifetime_.reset();
}

void LoginManager::checkLogedStatus() {
    const platform::KeyValueStore& store = app_.orvantaStore;
    // The stored text must match "logedin" exactly, in this spelling; a missing entry reads as
    // empty and leads to the login screen.
    if (store.getText("loginType").value_or("") != "logedin") {
        goLoginScreen();
        return;
    }
    app_.playerFbName = store.getText("playerFbName").value_or("");
    app_.playerFbId = store.getText("playerFbId").value_or("");
    app_.playerMail = store.getText("playerMail").value_or("");
    goHomeScreen();
}

void LoginManager::goHomeScreen() {
    // The mode is set before the screen is added, so a screen that reads it while being built
    // finds online play. `goLoginScreen` keeps the same order.
    if (app_.gsv_class) app_.gsv_class->IsOffline = false;
    app_.addScreen("Home");
}

void LoginManager::goLoginScreen() {
    if (app_.gsv_class) app_.gsv_class->IsOffline = false;
    app_.addScreen("Login");
}

void LoginManager::onNotification(const platform::PushPayload& payload) {
    const std::optional<int> tableId = payload.integer("tableId");
    // A table id must be present and above zero: 12 is an invitation, while 0, -3 or a missing
    // value is traced and changes nothing.
    if (!tableId || *tableId <= 0) {
        platform::debugTrace(kRoadArea, "a notification without a whole positive \"tableId\"; no invitation");
        return;
    }
    // The flag and the table id are set before the fetch because its reply acts on the flag. When
    // no Menu is on display that reply stops early, and the flag stays set for the fetch the Menu
    // makes once it shows.
    app_.comeFromInvitation = true;
    if (Menu* menu = app_.screenAs<Menu>("Menu")) menu->disableButtons();
    app_.invitedTableID = *tableId;
    getGameData();
}

// [SECTION] Social-network login

void LoginManager::fbInit() {
    showToast("loading...");
    platform::SocialNetwork& social = app_.services().social();
    app_.socialKitCreated = true;
    // The manager outlives the Login screen, so a second login attempt must not connect the
    // handlers again, or each answer would be handled twice.
    if (!socialConnected_) {
        socialConnected_ = true;
        social_ += social.loggedIn.connect([this] {
            guarded("the social login", [&] {
                // Every step of the chain, login, profile, friends and player record, checks that
                // Login is still on display. Leaving the screen therefore stops the chain at its
                // next answer.
                if (!app_.screenAs<accounts::Login>("Login")) {
                    platform::debugTrace(kRoadArea, "a social login answered after Login was left; dropped");
                    return;
                }
                app_.services().social().requestProfile();
            });
        });
        social_ += social.loginFailed.connect([this](const platform::SocialError& error) {
            guarded("the social login failure",
                    [&] { socialFailed("the social login failed: " + error.message, socialLoginAlert(app_.lang)); });
        });
        social_ += social.profileArrived.connect([this](const platform::SocialProfile& profile) {
            guarded("the social profile", [&] { socialProfileArrived(profile); });
        });
        // Profile and friends failures pass no alert: they are traced and the buttons come back,
        // but no error dialog appears. Login and player record failures do show one.
        social_ += social.profileFailed.connect([this](const platform::SocialError& error) {
            guarded("the social profile failure",
                    [&] { socialFailed("the social profile failed: " + error.message, std::nullopt); });
        });
        social_ += social.friendsArrived.connect([this](const std::vector<platform::SocialFriend>& friends) {
            guarded("the social friends", [&] { socialFriendsArrived(friends); });
        });
        social_ += social.friendsFailed.connect([this](const platform::SocialError& error) {
            guarded("the social friends failure",
                    [&] { socialFailed("the social friends failed: " + error.message, std::nullopt); });
        });
    }
    // The handlers are connected before this call, so an answer given during the start-up is not
    // missed.
    social.init(app_.services().settings().socialApplicationId);
    // An existing session skips the login dialog and joins the chain at the profile step.
    if (social.hasSession()) {
        social.requestProfile();
        return;
    }
    showToast("login to your facebook account");
    dismissProgress();
    // The `user_friends` permission is the one the later friends request depends on.
    social.login({"email", "public_profile", "user_friends"});
}

void LoginManager::socialProfileArrived(const platform::SocialProfile& profile) {
    if (!app_.screenAs<accounts::Login>("Login")) {
        platform::debugTrace(kRoadArea, "a social profile arrived after Login was left; dropped");
        return;
    }
    platform::KeyValueStore& store = app_.orvantaStore;
    // This is the name from the social network; `playerArrived` replaces it, and the table name
    // made from it, with the name in the player record.
    app_.playerFbName = profile.name;
    store.setText("playerFbName", profile.name);
    app_.playerSocialId = profile.id;
    store.setText("playerSocialId", profile.id);
    app_.flushStore();
    app_.TableName = "Table " + profile.name;
    app_.services().social().requestFriends();
}

void LoginManager::socialFriendsArrived(const std::vector<platform::SocialFriend>& friends) {
    if (!app_.screenAs<accounts::Login>("Login")) {
        platform::debugTrace(kRoadArea, "the social friends arrived after Login was left; dropped");
        return;
    }
    // Emptied first, so that a repeated login does not list friends twice. An empty friends list
    // is no failure: the player record is requested all the same.
    app_.buddyListArray.clear();
    for (const platform::SocialFriend& buddy : friends) app_.buddyListArray.push_back(buddy.id);
    requestPlayer();
}

void LoginManager::requestPlayer() {
    // Worked out again here, so the query does not depend on a settings document having been
    // loaded.
    deviceOS = deviceOsOf(app_.services().device().manufacturer());
    WebServices& web = webServices();
    if (playerRequest_ != 0) web.cancel(playerRequest_);
    playerRequest_ = 0;
    // The push token may be empty when registration failed or is unsupported, and a missing access
    // token is sent as an empty text; neither stops the request.
    PlayerQuery query{.fid = app_.playerSocialId,
                      .username = app_.playerFbName,
                      .device_token = deviceToken,
                      .device_type = deviceOS,
                      .accessToken = app_.services().social().accessToken().value_or("")};
    // This request shares the lifetime token of the settings fetch, so its handlers too run only
    // while the manager lives. Its id is kept apart, so cancelling one request leaves the other
    // running.
    playerRequest_ = web.getPlayer(
        query, settingsLifetime_.token(),
        [this](const PlayerRecord& record) {
            playerRequest_ = 0;
            guarded("the player record", [&] { playerArrived(record); });
        },
        [this](const platform::HttpFailure& failure) {
            playerRequest_ = 0;
            guarded("the player record failure", [&] {
                socialFailed("the player record did not come (" + std::string(platform::toString(failure.kind)) + ")",
                             playerRecordAlert(app_.lang));
            });
        });
}

void LoginManager::playerArrived(const PlayerRecord& record) {
    if (!app_.screenAs<accounts::Login>("Login")) {
        platform::debugTrace(kRoadArea, "the player record arrived after Login was left; dropped");
        return;
    }
    // Without the account's session the game server would refuse the login later; this is the server's fault.
    if (record.session.empty() || record.username.empty()) {
        socialFailed("the player record lacks its name or session", playerRecordAlert(app_.lang));
        return;
    }
    // From here on the record is accepted. The checks above come first so that an incomplete
    // record leaves the player's name, id and stored values untouched.
    wsXML = record.document;
    app_.playerFbName = record.username;
    app_.playerFbId = record.id;
    app_.userGold = record.gold;
    app_.userLevel = record.star;
    // Kept in memory only.
    app_.gsv_class->sessionToken = record.session;
    app_.TableName = "Table " + record.username;
    // The name and id go under the keys that `checkLogedStatus` reads, and they are flushed before
    // the screen changes.
    platform::KeyValueStore& store = app_.orvantaStore;
    store.setText("playerFbName", app_.playerFbName);
    store.setText("playerFbId", app_.playerFbId);
    app_.flushStore();
    goHomeScreen();
}

// The common end of every failed step in the social login. While Login is on display it enables
// the buttons again, so the player can retry, and removes the progress dialog; an alert follows
// only when one is given.
void LoginManager::socialFailed(std::string_view why, const std::optional<AlertTexts>& alert) {
    auto* login = app_.screenAs<accounts::Login>("Login");
    if (!login) {
        platform::debugTrace(kRoadArea, std::string(why) + " after Login was left; dropped");
        return;
    }
    platform::debugTrace(kRoadArea, why);
    login->enableBtns();
    dismissProgress();
    if (!alert) return;
    if (arabic()) {
        aMsgTitle = alert->title;
        aMsgTxt = alert->text;
        aMsgOk = alert->button;
    }
    dialogs_.showAlert(
        {.id = dialog_ids::kError, .title = alert->title, .message = alert->text, .buttons = {alert->button}});
}

void LoginManager::logAdShow(const std::string& id) {
    platform::Analytics& analytics = app_.services().analytics();
    // The event is logged as a screen view named after the advertisement: the id "p1" gives
    // "p1_AddShow". Without analytics support the call does nothing.
    if (analytics.supported()) analytics.logScreenView(id + "_AddShow");
}

void LoginManager::logAdClicked(const std::string& id) {
    platform::Analytics& analytics = app_.services().analytics();
    // The counterpart for taps: "p1" gives "p1_AddClicked", so shows and taps of one advertisement
    // share the id and differ by suffix.
    if (analytics.supported()) analytics.logScreenView(id + "_AddClicked");
}

}  // namespace shell

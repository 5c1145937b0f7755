#pragma once
// The native-services manager: the one object through which the game shows native dialogs (notices, error alerts,
// text-input dialogs, the progress dialog and toasts). Every dialog carries an id from DialogIds.h, and one handler
// acts on every result by id, pressed button and typed text.
//
// It lives in namespace `shell` with the rest of the app shell. It also fetches the game-settings document and
// runs the version gate (GameSettings.h), records the advertisements' analytics events, and runs the road to online
// play: push registration, the stored login state, invitations from notifications and the social-network login.
//
// Results that act on a screen reach it only while that screen is on display: the password dialogs (777, 963) on
// Home, the avatar editor's exit (300) on the editor. A late result is dropped with a debug trace.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/native/Dialogs.h"
#include "platform/native/PushPayload.h"
#include "platform/native/SocialNetwork.h"
#include "platform/native/UrlOpener.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Xml.h"
#include "shell/GameSettings.h"
#include "shell/WebServices.h"

namespace shell {

class orvanta_web9;

// The lobby operations that the table-password dialog (777) may call; the dialog names one, and only these can be
// called by it.
enum class LobbyOperation {
    chair1ClickedHandeler,
    chair2ClickedHandeler,
    chair3ClickedHandeler,
    chair4ClickedHandeler,
    joinBuddyTable
};

// The operation's name as the lobby knows it ("chair1ClickedHandeler" ... "joinBuddyTable").
std::string_view lobbyOperationName(LobbyOperation operation);
// The operation of that name; none for any other text.
std::optional<LobbyOperation> lobbyOperationNamed(std::string_view name);

// A pending buddy request of another player.
struct FriendRequest {
    std::string nickName;  // the requester's display name
    std::string userName;  // the requester's game-server user name
    int id = 0;            // the requester's game-server user id
};

class LoginManager {
public:
    // Connects the result dispatch and the notifications, and shows the start-up progress dialog. Both services must
    // outlive the manager; of `app` only its services are reached during construction.
    LoginManager(orvanta_web9& app, platform::Dialogs& dialogs, platform::UrlOpener& urls);
    ~LoginManager();
    LoginManager(const LoginManager&) = delete;
    LoginManager& operator=(const LoginManager&) = delete;

    // [SECTION] Dialogs
    // A notice (0) with one button; its result is ignored. The caller gives the texts in the current language.
    void showMessage(const std::string& title, const std::string& text, const std::string& buttonLabel);
    // The progress dialog (555); the text comes first.
    void showProgress(const std::string& text, const std::string& title);
    // Takes the progress dialog away. Answers whether it is gone; a caller that gets false calls once more.
    bool removeAllDialogs();
    // A long toast.
    void showToast(const std::string& text);
    // The masked password entry of a table to join (777); "Okay" calls `operation` of the lobby with `id` and the
    // typed password.
    void showPassmsg(int id, LobbyOperation operation);
    // The masked password entry of a table to create (963), with "cancel" and `confirmLabel`.
    void showInsertPassword(const std::string& title, const std::string& text, const std::string& confirmLabel);
    // Another player's buddy request (666), in the current language; it replaces one still open.
    void showFriendRequestMsg(const std::string& name);
    // Accepts the pending buddy request: a buddy-add request, then the private message "Accept Buddy&<name>".
    void addBuddyToList();
    // Asks whether to save the avatar before leaving the editor (300), in the current language.
    void avatarExitMsg();

    // The result of every dialog closed by one of its buttons.
    void dispatch(const platform::DialogResult& result);

    // [SECTION] Fields
    // Scratch slots for Arabic texts: filled by whoever shows an Arabic dialog, and kept.
    std::string aMsgTitle, aMsgTxt, aMsgCancle, aMsgOk;
    // The id and the lobby operation's name handed to the pending table-password dialog.
    int chairId = 0;
    std::string functioName;
    // The pending buddy request: at most one record, replaced by the next.
    std::vector<FriendRequest> friendRequestArr;

    // [SECTION] Game-settings document and version gate
    // Fetches the game-settings document; a fetch still under way is abandoned, so that only the latest answers.
    // The answer dismisses the progress dialog, sets the app object's version flags, shows its alert (111 for a
    // failure, 888 for a version that is not the app's) and, only while the Menu is on display, brings the Menu's
    // buttons to life as far as the answer allows. A malformed document is a failure.
    void getGameData();
    // The last document that loaded, kept for the rest of the run (also after a later failure); empty until then.
    std::optional<platform::XmlDocument> gameXml;
    // What the game reads of `gameXml`; null until a document has loaded.
    const GameSettings* gameSettings() const { return gameSettings_ ? &*gameSettings_ : nullptr; }
    // "ios" or "android", as the last document judged the device; "" until one has loaded.
    std::string deviceOS;
    // The analytics service was started in this run.
    bool analyticsStarted = false;
    // From the app settings.
    std::string analyticsTrackingId;

    // [SECTION] Online road and advertisement events
    // A push registration that has not answered by then counts as failed, so that the road never stalls.
    static constexpr platform::Seconds kRegistrationTimeout = 15;
    // The multiplayer road past the version gate: without a push token the device registers first (then Login);
    // with one, or without push support (a toast), the stored login state decides between Home and Login.
    void createNativeSystem();
    // Home when the stored "loginType" is "logedin" (with the stored name, id and mail), else Login.
    void checkLogedStatus();
    // Home after a login or an activation: the connection object leaves the offline game, then Home opens.
    void goHomeScreen();
    // The connection object leaves the offline game, then Login opens.
    void goLoginScreen();
    // The app was opened from a notification: an invitation to the table of its "tableId" (a whole positive
    // number; otherwise nothing is set, with a trace). The settings are fetched again, which leads on to the road.
    void onNotification(const platform::PushPayload& payload);
    // The social-network login of the Login screen, through the profile, the friends and the player record to Home.
    // Failures reach the Login screen only while it is on display.
    void fbInit();
    // The last parsed reply of the login or activation service (accepted or refused) or the last player record;
    // Home reads the player's record from it. Empty before the first, and after a login reply that was not XML.
    std::optional<platform::XmlDocument> wsXML;
    // The device's push token; "" when it has none.
    std::string deviceToken;
    // The show and the tap of an advertisement (a poster's or a banner's id), as analytics screen views; nothing
    // where the device has no analytics service.
    void logAdShow(const std::string& id);
    void logAdClicked(const std::string& id);

private:
    void gameSettigsLoaded(const platform::XmlDocument& document);
    void gameSettigsError(const platform::HttpFailure& failure);
    // Takes the progress dialog away, asking a second time when the first answer is false.
    void dismissProgress();
    WebServices& webServices();

    void tablePasswordAnswered(const platform::DialogResult& result);
    void newTablePasswordAnswered(const platform::DialogResult& result);
    void avatarExitAnswered(const platform::DialogResult& result);
    void friendRequestAnswered(const platform::DialogResult& result);
    bool arabic() const;

    void registrationEnded();
    void socialProfileArrived(const platform::SocialProfile& profile);
    void socialFriendsArrived(const std::vector<platform::SocialFriend>& friends);
    void requestPlayer();
    void playerArrived(const PlayerRecord& record);
    // The social road's failures, each only while Login is up: `alert` shows alert 111 with these texts.
    void socialFailed(std::string_view why, const std::optional<AlertTexts>& alert);

    orvanta_web9& app_;
    platform::Dialogs& dialogs_;
    platform::UrlOpener& urls_;
    platform::Connections connections_;

    // The game-settings fetch: made on first use, as the services are read only then.
    std::unique_ptr<WebServices> webServices_;
    std::optional<GameSettings> gameSettings_;
    platform::HttpRequestId settingsRequest_ = 0;
    // The fetch's replies die with the manager.
    platform::Lifetime settingsLifetime_;

    // Listened to only while a registration is under way; its timeout dies with the registration.
    platform::Connections registration_;
    std::unique_ptr<platform::Lifetime> registrationLifetime_;
    // The social network's answers, connected once the service is first used.
    platform::Connections social_;
    bool socialConnected_ = false;
    platform::HttpRequestId playerRequest_ = 0;
};

}  // namespace shell

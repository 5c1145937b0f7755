// The connection object's game-server side: the login chain, the keep-alive, the lost connection, the routing of
// the client's events by the screen on display, and the private-message commands.
//
// Index:
//   [SECTION] Start and teardown
//   [SECTION] Login chain
//   [SECTION] Keep-alive and lost connection
//   [SECTION] Routing
//   [SECTION] Private-message commands

#include <algorithm>
#include <string>

#include "connection/ARRANGE.h"
#include "connection/AppLink.h"
#include "connection/Start_gsv.h"
#include "connection/TableParts.h"
#include "platform/core/Trace.h"

namespace connection {

namespace {

constexpr std::string_view kTrace = "connection";
// Longer private texts are no command of this app.
constexpr std::size_t kPrivateTextLimit = 1024;

bool showsLobbyOrTable(const std::string& layout) {
    return layout == "home" || layout == "table";
}

}  // namespace

// [SECTION] Start and teardown

void Start_gsv::go_game() {
    if (!connectionLost) {
        retireClient();
        gsv = app_.makeGsvClient();
        if (!gsv) {
            platform::debugTrace(kTrace, "go_game: the services make no game-server client");
            connectFailed("no client");
            return;
        }
        // Every handler is in place before the client reports anything: the load answers on a later turn.
        hookClient();
        gsv->loadConfig(app_.gsvConfigPath());
        return;
    }
    if (app_.currentLayout() == "home" && gsv) gsv->joinRoom(std::string(kLobbyRoom));
}

void Start_gsv::destroyGSV() {
    // A client told to disconnect may report the drop late or never; either way this object is not logged in
    // from here on, and nothing of the old client can reach a screen.
    clientHandlers_.clear();
    keepAlive_.disconnect();
    connectionLost = false;
    retireClient();
}

void Start_gsv::retireClient() {
    if (!gsv) return;
    // The caller may be running inside one of the client's own signals; it goes on the next loop turn.
    retiredClients_.push_back(std::move(gsv));
    loop_.callLater(lifetime_.token(), 0, [this] { retiredClients_.clear(); });
}

void Start_gsv::hookClient() {
    clientHandlers_.clear();
    platform::gsv::ClientEvents& e = gsv->events();
    clientHandlers_ += e.configLoaded.connect([this](const platform::gsv::ConfigLoaded&) {
        // Registering again replaces the handler; the timer keeps the phase of its first start.
        keepAlive_ = checkTimer->tick.connect([this] { checkMyConnection(); });
        if (!checkTimer->running()) checkTimer->start();
    });
    clientHandlers_ += e.configLoadFailed.connect([this](const auto& f) { onConfigLoadFailed(f); });
    clientHandlers_ += e.connection.connect([this](const auto& r) { onConnection(r); });
    clientHandlers_ += e.login.connect([this](const auto& r) { onLogin(r); });
    clientHandlers_ += e.loginError.connect([this](const auto& r) { onLoginError(r); });
    clientHandlers_ += e.buddyListInit.connect([this](const auto& r) { onBuddyListInitialized(r); });
    clientHandlers_ += e.connectionLost.connect([this](const auto& r) { onConnectionLost(r); });
    clientHandlers_ += e.roomJoined.connect([this](const auto& r) { onRoomJoin(r); });
    clientHandlers_ += e.roomJoinError.connect([this](const platform::gsv::RoomJoinError& r) {
        if (showsLobbyOrTable(app_.currentLayout())) _LOBBY->onJoinError(r);
    });
    clientHandlers_ += e.roomCreationError.connect([this](const platform::gsv::RoomCreationError& r) {
        if (app_.currentLayout() == "home") _LOBBY->onRoomCreationError(r);
    });
    // Every result, on any screen: the lobby pairs it with the oldest search still unanswered.
    clientHandlers_ +=
        e.roomFindResult.connect([this](const platform::gsv::RoomFindResult& r) { _LOBBY->searchResultArrived(r); });
    clientHandlers_ += e.extensionResponse.connect([this](const auto& r) { onExtensionResponse(r); });
    clientHandlers_ += e.publicMessage.connect([this](const platform::gsv::PublicMessage& m) {
        if (showsLobbyOrTable(app_.currentLayout())) app_.publicMessage(m);
    });
    clientHandlers_ += e.privateMessage.connect([this](const auto& m) { onPrivateMessage(m); });
    clientHandlers_ += e.buddyOnlineStateUpdate.connect([this](const auto& u) { updateOnlineState(u); });
    clientHandlers_ += e.buddyAdded.connect(
        [](const platform::gsv::BuddyAdded& a) { platform::debugTrace(kTrace, "buddy added: " + a.buddy.name); });
    clientHandlers_ += e.buddyError.connect(
        [](const platform::gsv::BuddyError& b) { platform::debugTrace(kTrace, "buddy error: " + b.error.message); });
}

// [SECTION] Login chain

void Start_gsv::onConfigLoadFailed(const platform::gsv::ConfigLoadFailed& failure) {
    connectFailed("configuration: " + failure.reason);
}

void Start_gsv::onConnection(const platform::gsv::ConnectionResult& result) {
    if (!result.success) {
        connectFailed("connection: " + result.error);
        return;
    }
    gsv->login(app_.playerId(), sessionToken, std::string(kZone));
}

void Start_gsv::onLogin(const platform::gsv::LoginOk& reply) {
    connectionLost = true;
    username = reply.user.name;
    gsv->initBuddyList();
}

void Start_gsv::onLoginError(const platform::gsv::LoginError& error) {
    connectFailed("login refused: " + error.error.message);
}

void Start_gsv::onBuddyListInitialized(const platform::gsv::BuddyListInit&) {
    gsv->setBuddyPresence(platform::gsv::BuddyPresence::Online);
    platform::gsv::GsvObject nickname;
    nickname.putText(std::string(platform::gsv::kBuddyNickname), app_.playerName());
    gsv->setBuddyVariables(std::move(nickname));
    gsv->joinRoom(std::string(kLobbyRoom));
}

void Start_gsv::connectFailed(const std::string& reason) {
    platform::debugTrace(kTrace, "game server: " + reason);
    if (app_.currentLayout() != "home") return;
    app_.homeMessage(std::string(app_.language() == 2 ? kConnectFailedArabic : kConnectFailedEnglish));
}

// [SECTION] Keep-alive and lost connection

void Start_gsv::checkMyConnection() {
    if (!gsv || !showsLobbyOrTable(app_.currentLayout())) return;
    gsv->sendKeepAlive();
}

void Start_gsv::onConnectionLost(const platform::gsv::ConnectionLost& lost) {
    keepAlive_.disconnect();
    platform::debugTrace(kTrace, "connection lost: " + lost.reason);
    connectionLost = false;
    if (app_.currentLayout() == "table") app_.tableLostConnection();
    if (app_.currentLayout() == "home") app_.homeBack();
}

// [SECTION] Routing

void Start_gsv::onRoomJoin(const platform::gsv::RoomJoined& joined) {
    _LOBBY->onRoomJoin(joined);
}

void Start_gsv::onExtensionResponse(const platform::gsv::ExtensionResponse& response) {
    if (app_.currentLayout() != "table") return;
    if (TableParts* table = app_.displayedTable()) table->dispatcher().onExtensionResponse(response);
}

void Start_gsv::updateOnlineState(const platform::gsv::BuddyOnlineStateUpdate& update) {
    if (update.isItMe || update.buddy.name == username) return;
    const std::string layout = app_.currentLayout();
    if (layout == "home")
        _LOBBY->updateUrBuddysView(update.buddy.name);
    else if (layout == "table")
        app_.updateBuddyView(update.buddy.name);
}

// [SECTION] Private-message commands

void Start_gsv::noteBuddyAsked(const std::string& userName) {
    buddiesAsked_.push_back(userName);
}

void Start_gsv::onPrivateMessage(const platform::gsv::PrivateMessage& message) {
    if (gsv && gsv->isMe(message.sender)) return;
    if (message.message.size() > kPrivateTextLimit) {
        platform::debugTrace(kTrace, "private message: too long, dropped");
        return;
    }
    const std::string& text = message.message;
    const std::string command = text.substr(0, text.find('&'));
    const std::string layout = app_.currentLayout();
    if (command == "Invite Play") {
        if (layout == "home") app_.invitationArrived(message);
    } else if (command == "Invite buddy") {
        if (layout != "table") return;
        // Only a player of this table may ask, and the name shown is the one the server vouches for.
        auto room = gsv ? gsv->lastJoinedRoom() : std::nullopt;
        const bool seatedHere = room && room->name != kLobbyRoom &&
                                std::any_of(room->users.begin(), room->users.end(),
                                            [&](const platform::gsv::User& u) { return u.id == message.sender.id; });
        if (!seatedHere) {
            platform::debugTrace(kTrace, "Invite buddy: the sender is not at this table; dropped");
            return;
        }
        // The text's own name is the sender's word; the server's is checked, so it is the one shown.
        const auto cut = text.find('&');
        const std::string textName =
            cut == std::string::npos ? "" : text.substr(cut + 1, text.find('&', cut + 1) - cut - 1);
        const std::string name = message.params.getText("senderName").value_or(textName);
        app_.showFriendRequest(name);
        app_.setFriendRequest(name, message.sender.name, message.sender.id);
    } else if (command == "Accept Buddy") {
        if (!showsLobbyOrTable(layout)) return;
        auto asked = std::find(buddiesAsked_.begin(), buddiesAsked_.end(), message.sender.name);
        if (asked == buddiesAsked_.end()) {
            platform::debugTrace(kTrace, "Accept Buddy: not asked of this user; dropped");
            return;
        }
        buddiesAsked_.erase(asked);
        gsv->addBuddy(message.sender.name);
    } else if (command.empty()) {
        platform::debugTrace(kTrace, "private message without a command; dropped");
    }
    // "decline Buddy" asks nothing of the receiver; "See Cards" and "Show Cards" need a watcher, and no table has
    // one, so neither can come from a peer with a right to it.
}

}  // namespace connection

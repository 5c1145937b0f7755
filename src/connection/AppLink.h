#pragma once
// What the connection object reads of the app object, which owns it, and where it hands the game server's events
// that belong to a screen. The app object implements it; tests do too.
//
// The online part has defaults that do nothing, so that a double for the offline state needs none of it.

#include <memory>
#include <string>
#include <string_view>

#include "platform/gsv/GsvClient.h"

namespace platform {
class KeyValueStore;
}
namespace rounds {
class Rounds;
}

namespace connection {

class TableParts;

class AppLink {
public:
    virtual ~AppLink() = default;
    // The table screen while it is the screen on display; null on any other screen.
    virtual TableParts* displayedTable() = 0;
    // The local player's built-in character, 1 to 4 (ChosenAvatar).
    virtual int chosenAvatar() const = 0;

    // [SECTION] Online: identity, screen and client
    // The name of the screen on display (current_layout): "Menu", "Login", "home", "table", "Avatar", ...
    virtual std::string currentLayout() const { return {}; }
    // The account id (playerFbId), the display name (playerFbName), the level and the picture address.
    virtual std::string playerId() const { return {}; }
    virtual std::string playerName() const { return {}; }
    virtual int playerLevel() const { return 0; }
    virtual std::string playerPicture() const { return {}; }
    // The table's name as the creator gives it (TableName).
    virtual std::string tableName() const { return {}; }
    // 1 English, 2 Arabic.
    virtual int language() const { return 1; }
    // The client configuration file the next client loads.
    virtual std::string gsvConfigPath() const { return "gsv-config.xml"; }
    // A new game-server client from the services; null when the services make none.
    virtual std::unique_ptr<platform::gsv::Client> makeGsvClient() { return nullptr; }

    // [SECTION] Online: Home
    // Home's back action (leave, disconnect, destroyGSV, Menu); only while Home is displayed.
    virtual void homeBack() {}
    // Shows `text` in Home's message box; only while Home is displayed.
    virtual void homeMessage(const std::string& /*text*/) {}
    // The challenge button's shake and count for an "Invite Play" (LOBBY.invitationArrived).
    virtual void invitationArrived(const platform::gsv::PrivateMessage& /*message*/) {}

    // [SECTION] Online: either screen that has a buddy list or a chat
    virtual void publicMessage(const platform::gsv::PublicMessage& /*message*/) {}
    virtual void updateBuddyView(const std::string& /*buddyName*/) {}

    // [SECTION] Online: the table
    // The lost-connection leave of the table (Quit.LostConnectionTableHandler).
    virtual void tableLostConnection() {}
    // Dialog 666 with the requester's display name.
    virtual void showFriendRequest(const std::string& /*name*/) {}
    // The pending friend request that the dialog's answers read, replaced whole.
    virtual void setFriendRequest(const std::string& /*nickName*/, const std::string& /*userName*/, int /*id*/) {}
    // Shows the table screen ("Play") for a table room just joined.
    virtual void openTable() {}
    // A new round controller over the seats (orvanta_web9.startRound), and the one being played, if any.
    virtual void startRound() {}
    virtual rounds::Rounds* currentRounds() { return nullptr; }
    // The round controller dropped (rounds = none).
    virtual void endRound() {}
    // The device store of that name, opened; null where the app has no storage.
    virtual platform::KeyValueStore* openStore(std::string_view /*name*/) { return nullptr; }
};

}  // namespace connection

// Friends and invitations at an online table: the other seats' add-friend buttons, and the invite list that the own
// panel's friend button opens, with a row per buddy of the game server's buddy list and its invite button.
//
// Index:
//   [SECTION] Add a friend
//   [SECTION] Invite list
//   [SECTION] Invitation

#include <algorithm>

#include "platform/core/Trace.h"
#include "platform/library/Library.h"
#include "shell/LoginManager.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace table {

namespace {

constexpr std::string_view kArea = "table";
// Opacity of an add-friend button that is used up; the next constant is that of an invite button
// already pressed.
constexpr double kUsedAlpha = 0.5;
constexpr double kInvitedAlpha = 0.7;
constexpr double kRowGap = 10;
// Where the rows' scroll container lies in the list's window, and how far the scroll reaches beside its area.
constexpr double kRowsX = 55;
constexpr double kRowsY = 158;
constexpr double kScrollMargin = 20;

// The text "null" counts as no nickname, just like an absent or empty one; drawBuddiesList leaves
// such buddies out.
bool usableNickname(const std::optional<std::string>& nickname) {
    return nickname && !nickname->empty() && *nickname != "null";
}

}  // namespace

// [SECTION] Add a friend

void Table::preparePanel(const std::string& chairStatus, int id) {
    // Only an occupied seat other than panel 0 gets the button, and only online, since the tap
    // needs the game server.
    if (id < 1 || id > 3 || chairStatus != "sit" || isOffline()) return;
    SeatPanel* panel = seatPanels()[static_cast<std::size_t>(id)];
    auto* friendIcon = dynamic_cast<platform::MovieClip*>(panel->getChildByName("avatar_chat").get());
    if (!friendIcon) return;
    friendIcon->gotoAndStop(2);
    friendIcon->setVisible(true);
    // Full opacity and button mode undo what addBuddyHandler did to the icon when an earlier tap
    // used it up.
    friendIcon->setAlpha(1);
    friendIcon->setButtonMode(true);
    // Kept under the seat's id so that addBuddyHandler can end this seat's tap and leave the
    // others connected.
    addFriendTaps_[static_cast<std::size_t>(id)] =
        friendIcon->on(platform::events::click, [this, id](platform::Event&) { addBuddyHandler(id); });
}

// Asks the player on a panel to become a buddy, or reports that he already is one. The button is
// used up in both of those cases, but stays live when no player is found, so that it can be tapped
// again.
void Table::addBuddyHandler(int panel) {
    if (panel < 1 || panel > 3) return;
    shell::orvanta_web9& application = app();
    platform::gsv::Client* client = application.gameClient();
    SeatPanel* seat = seatPanels()[static_cast<std::size_t>(panel)];
    // The panel's playerID serves as the user name in the buddy and user lookups below.
    const std::string userName = seat->getPanelData().front().playerID;
    if (!client || userName.empty()) {
        platform::debugTrace(kArea, "addBuddyHandler: no player on panel " + std::to_string(panel));
        return;
    }
    const auto buddy = client->buddyByName(userName);
    canAddBuddy = !buddy.has_value();
    // Takes the button out of use: dimmed, no longer a button, and deaf to taps until preparePanel
    // sets it up again.
    auto useUp = [this, seat, panel] {
        if (auto friendIcon = seat->getChildByName("avatar_chat")) {
            friendIcon->setAlpha(kUsedAlpha);
            if (auto* button = dynamic_cast<platform::Container*>(friendIcon.get())) button->setButtonMode(false);
        }
        addFriendTaps_[static_cast<std::size_t>(panel)].disconnect();
    };
    shell::LoginManager& manager = *application.nativeManager;
    if (canAddBuddy) {
        const auto user = client->userByName(userName);
        if (!user) {
            // The player got up since his seat was drawn; the button waits for the next drawing.
            platform::debugTrace(
                kArea, "addBuddyHandler: the player of panel " + std::to_string(panel) + " is no longer at the table");
            return;
        }
        // The player's name travels in the message after the "&", so a player called Ann sends
        // "Invite buddy&Ann". It is addressed by user id, while the request is noted under the
        // user name.
        client->sendPrivateMessage("Invite buddy&" + application.playerFbName, user->id);
        application.gsv_class->noteBuddyAsked(userName);
        manager.showToast("a confirm message will be sent to the othe player");
        useUp();
        return;
    }
    useUp();
    // The buddy's own name stands in when there is no nickname, so the message has someone to
    // name.
    const std::string nickname = buddy->nickname().value_or(buddy->name);
    // Language 1 gets the English text and every other value the Arabic one.
    if (application.lang == 1) {
        manager.showMessage("Add Friend Error !!", nickname + " is already in your buddy list", "ok");
    } else {
        manager.aMsgTitle = "خطأ";
        manager.aMsgTxt = nickname + " مضاف مسبقاً في قائمة اصدقائك ";
        manager.aMsgOk = "موافق";
        manager.showMessage(manager.aMsgTitle, manager.aMsgTxt, manager.aMsgOk);
    }
}

// [SECTION] Invite list

void Table::prepareInviteList() {
    // Nests the rows' layer in the scroll container and that in the list's window, so the position
    // is in the window's coordinates. updateBuddyScroll later scrolls the inner layer within the
    // container.
    inviteBContainer->setPosition(kRowsX, kRowsY);
    inviteBContainer->addChild(inviteBuddiesMc);
    inviteBuddiesC->addChild(inviteBContainer);
    // The close button stays above the rows that scroll past the list's lower edge.
    if (auto close = inviteBuddiesC->getChildByName("closeBtn")) inviteBuddiesC->addChild(close);
}

// Shows the list as it was last drawn; the rows come from drawBuddiesList. The close tap is
// connected at each opening and ended by hideInviteScreen.
void Table::inviteBuddy() {
    app().playSound();
    black_screen->setVisible(true);
    inviteBuddiesC->setVisible(true);
    if (auto close = inviteBuddiesC->getChildByName("closeBtn"))
        inviteCloseTap_ = close->on(platform::events::click, [this](platform::Event&) { hideInviteScreen(); });
}

// Hides the list without emptying it, so rows already used for an invitation are still used when
// it opens again.
void Table::hideInviteScreen() {
    black_screen->setVisible(false);
    inviteBuddiesC->setVisible(false);
    inviteCloseTap_.disconnect();
}

// Builds all rows anew from the given buddies. A buddy invited earlier gets a fresh row with a
// live button, since the used state lives only in the row and its tap.
void Table::drawBuddiesList(const std::vector<platform::gsv::Buddy>& buddies) {
    shell::orvanta_web9& application = app();
    if (application.current_layout != "table" || isOffline()) return;
    // The taps belong to the rows removed next, and sendInvitation searches this list by name, so
    // old entries must not stay beside the new ones.
    invitationTaps_.clear();
    inviteBuddiesMc->removeChildren();
    int k = 0;
    for (const platform::gsv::Buddy& buddy : buddies) {
        const auto nickname = buddy.nickname();
        if (!usableNickname(nickname)) continue;
        auto row = std::make_shared<BuddyItemPlay>(application.services().library().make("playBuddyBg"));
        // The row carries the buddy's name, not the nickname it shows, because buddyRow finds it
        // by that name.
        row->setName(buddy.name);
        // k counts drawn rows, so a buddy left out makes no gap. Rows 80 high lie at y = 1, 91 and
        // 181.
        row->setPosition(1, 1 + (row->height() + kRowGap) * k);
        inviteBuddiesMc->addChild(row);
        row->showNickname(*nickname);
        if (platform::MovieClip* join = row->joinBtn()) {
            join->setButtonMode(true);
            // The handler outlives this loop and perhaps the caller's list, so it holds its own
            // copy of the name.
            const std::string name = buddy.name;
            invitationTaps_.emplace_back(
                name, join->on(platform::events::click, [this, name](platform::Event&) { sendInvitation(name); }));
        }
        row->showOnline(buddy.online);
        // After the loop this is the last row drawn; a list that yields no rows leaves it as it
        // was.
        buddyItem = row;
        ++k;
    }
}

// Null when the buddy has no row, for instance because his nickname was not usable. Callers have
// to check.
BuddyItemPlay* Table::buddyRow(const std::string& buddyName) const {
    return dynamic_cast<BuddyItemPlay*>(inviteBuddiesMc->getChildByName(buddyName).get());
}

// Changes the online mark in place, so an invite button already used stays used. Someone who is no
// longer a buddy is shown as offline.
void Table::updateUrBuddysView(const std::string& buddyName) {
    BuddyItemPlay* row = buddyRow(buddyName);
    platform::gsv::Client* client = app().gameClient();
    if (!row || !client) return;
    const auto buddy = client->buddyByName(buddyName);
    row->showOnline(buddy && buddy->online);
}

void Table::updateBuddyScroll() {
    auto area = inviteBuddiesC->getChildByName("msk");
    // The old controller lets go before a new one takes hold, so two never move the same rows.
    if (buddyScroll) buddyScroll->removeScrollControll();
    if (!area) {
        platform::debugTrace(kArea, "updateBuddyScroll: the invite list has no visible area");
        return;
    }
    // Only the width gets the margin: an area of 600 x 400 scrolls in 620 x 400.
    buddyScrollMsk = {0, 0, area->width() + kScrollMargin, area->height()};
    buddyScroll = std::make_unique<shell::VScrollController>(app().services().stage());
    buddyScroll->horizontalScrollingEnabled = false;
    buddyScroll->addScrollControll(inviteBuddiesMc, inviteBContainer, buddyScrollMsk);
}

// [SECTION] Invitation

void Table::sendInvitation(const std::string& buddyName) {
    shell::orvanta_web9& application = app();
    application.playSound();
    platform::gsv::Client* client = application.gameClient();
    // Without a client both lookups stay empty, so the one check below covers a missing
    // connection, an unknown buddy and no joined table.
    const auto buddy = client ? client->buddyByName(buddyName) : std::nullopt;
    const auto room = client ? client->lastJoinedRoom() : std::nullopt;
    if (!buddy || !room) {
        platform::debugTrace(kArea, "sendInvitation: " + buddyName + " is no buddy or no table is joined");
        return;
    }
    const std::string tableId = std::to_string(room->id);
    // The buddy's message names no table; the table's id goes only into the web record further
    // down.
    client->sendPrivateMessage("Invite Play", buddy->id);
    // One invitation per row for the life of the list.
    if (BuddyItemPlay* row = buddyRow(buddyName); row && row->joinBtn()) {
        row->joinBtn()->setAlpha(kInvitedAlpha);
        row->joinBtn()->setButtonMode(false);
    }
    auto tap = std::find_if(invitationTaps_.begin(), invitationTaps_.end(),
                            [&](const auto& entry) { return entry.first == buddyName; });
    // The entry is disconnected but stays in the list until the next drawing clears it.
    if (tap != invitationTaps_.end()) tap->second.disconnect();

    // Made at the first invitation and used again for later ones. The session is set each time, so
    // a token that has changed in between is picked up.
    if (!inviteWeb_) inviteWeb_ = std::make_unique<shell::WebServices>(application.services());
    inviteWeb_->setSession(application.gsv_class->sessionToken);
    // Each invitation keeps its own record, even while an earlier one is still on its way; the replies and the
    // failures change nothing.
    inviteWeb_->invite(
        application.playerFbId, buddyName, tableId, lifetime_.token(), [] {},
        [](const platform::HttpFailure& failure) {
            platform::debugTrace(kArea,
                                 "an invitation was not recorded (status " + std::to_string(failure.status) + ")");
        });
}

}  // namespace table

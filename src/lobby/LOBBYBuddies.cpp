// The lobby object's buddy rows on Home, their presence, the join of a buddy's or an invited table, and the count
// of invitations that arrive while Home is shown.

#include <charconv>

#include "lobby/Home.h"
#include "lobby/HomeBuddies.h"
#include "lobby/LOBBY.h"
#include "platform/core/Trace.h"
#include "shell/LoginManager.h"
#include "shell/orvanta_web9.h"

namespace lobby {

namespace {

constexpr std::string_view kTrace = "lobby";
namespace gsv = platform::gsv;

// The whole text must be one number: "12" gives 12, while "12a" stops at the "a", short of the
// end, and gives none. An empty text and a number too large for an int give none as well.
std::optional<int> roomIdOf(std::string_view text) {
    int id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

}  // namespace

// [SECTION] Buddies

void LOBBY::createUrBuddysView(const std::vector<gsv::Buddy>& buddies) {
    Home* h = home();
    if (!h || !h->buddyListMc) return;
    // The taps of the old rows go together with the rows, so a buddy who has left the list keeps
    // neither.
    buddyJoinTaps_.clear();
    h->buddyListMc->removeChildren();
    friendsArray = buddies;
    int drawn = 0;
    for (const gsv::Buddy& buddy : buddies) {
        const auto nickname = drawnNickname(buddy);
        if (!nickname) continue;
        auto row = BuddyRow::make(shellApp_.services().library(), buddy.name, *nickname, shellApp_.lang);
        if (!row) continue;
        buddyThumb = row;
        // Only drawn rows are counted, so a buddy skipped above leaves no gap: the third row drawn
        // sits two row heights and two gaps down.
        row->setPosition(0, drawn * (row->height() + kBuddyRowGap));
        h->buddyListMc->addChild(row);
        showBuddyPresence(*row, buddy.online);
        ++drawn;
    }
    h->updateBuddyScroll();
    searchRooms("", "");
}

// Serves a new row and a later change of presence alike. The tap kept under the row's name is
// dropped first, so an online buddy ends with one join tap and an offline one with none.
void LOBBY::showBuddyPresence(BuddyRow& row, bool online) {
    row.showOnline(online);
    const std::string name = row.name();
    buddyJoinTaps_.erase(name);
    if (!online) return;
    if (auto* join = row.joinBtn())
        buddyJoinTaps_[name] =
            join->on(platform::events::click, [this, name](platform::Event&) { joinBuddyTableCklicked(name); });
}

void LOBBY::updateUrBuddysView(const std::string& buddyName) {
    Home* h = home();
    gsv::Client* c = client();
    if (!h || !c || !h->buddyListMc) return;
    const auto buddy = c->buddyByName(buddyName);
    if (!buddy || !drawnNickname(*buddy)) return;
    // Only a row already drawn is changed; a buddy without one is not added here.
    auto row = std::dynamic_pointer_cast<BuddyRow>(h->buddyListMc->getChildByName(buddyName));
    if (!row) return;
    buddyThumb = row;
    showBuddyPresence(*row, buddy->online);
}

void LOBBY::joinBuddyTableCklicked(const std::string& buddyName) {
    if (!home()) return;
    gsv::Client* c = client();
    // Buddy, state and room are looked up at the tap, not when the row was drawn. A miss at one
    // step leaves the later ones empty, so an unknown buddy, a state that is no number and a
    // closed room all end in the same refusal. A room id implies a client, which is why `c` is not
    // tested again for the room.
    const auto buddy = c ? c->buddyByName(buddyName) : std::nullopt;
    const auto state = buddy ? buddy->state() : std::nullopt;
    const auto roomId = state ? roomIdOf(*state) : std::nullopt;
    const auto room = roomId ? c->roomById(*roomId) : std::nullopt;
    if (!room) {
        showJoinRefusal(JoinRefusal::RoomGone);
        return;
    }
    if (room->hasPassword) {
        shellApp_.nativeManager->showPassmsg(room->id, shell::LobbyOperation::joinBuddyTable);
        return;
    }
    joinBuddyTable(room->id, "");
}

// Takes an id and looks the room up afresh, so a room that has closed since the caller's own
// lookup is refused here too.
void LOBBY::joinBuddyTable(int roomId, const std::string& password) {
    gsv::Client* c = client();
    const auto room = c ? c->roomById(roomId) : std::nullopt;
    if (!room) {
        showJoinRefusal(JoinRefusal::RoomGone);
        return;
    }
    if (room->name == connection::Start_gsv::kLobbyRoom) {
        showJoinRefusal(JoinRefusal::BuddyAtHome);
        return;
    }
    const auto slot = firstFreeSlot(*room);
    if (!slot) {
        showJoinRefusal(JoinRefusal::TableFull);
        return;
    }
    // No second join while one is under way: the seat of the first one stays.
    if (joinUnderWay()) return;
    // Slots count from 1 and chairs from 0: slot 3 gives chair 2 and "position3".
    gsv_.myChair = *slot - 1;
    gsv_.player_position = "position" + std::to_string(*slot);
    sendJoin(room->id, password);
}

void LOBBY::showJoinRefusal(JoinRefusal refusal) {
    const JoinMessage m = joinMessage(refusal, shellApp_.lang);
    shellApp_.nativeManager->showMessage(m.title, m.text, m.button);
}

void LOBBY::invitationArrived() {
    Home* h = home();
    if (!h) return;
    h->shake();
    ++shellApp_.challengesConuter;
    h->showChallengesBadge(shellApp_.challengesConuter);
}

}  // namespace lobby

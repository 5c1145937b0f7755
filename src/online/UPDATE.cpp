/*
 * Fills the seat panels and the score sheet from four seat names and from the picture and level
 * variables of the last joined room. Both update_player_panel forms end in one loop, which sends a
 * named seat to occupied and an "Empty" one to RemoveUserData. Seats count from 1 and chairs from
 * 0, while panelForChair turns a chair into the panel index k. Picture addresses pass
 * pictureAllowed before they are loaded.
 */
#include "online/UPDATE.h"

#include "platform/core/Trace.h"
#include "platform/gsv/GsvClient.h"
#include "platform/net/HostAllowList.h"
#include "platform/net/Url.h"
#include "shell/PictureHolder.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace online {

namespace {

constexpr std::string_view kTrace = "online";
constexpr double kInertAlpha = 0.5;

// Builds a room variable's name: seat 2 with "lvl" gives "2lvl", with "i" gives "2i".
std::string seatKey(int seat, std::string_view suffix) {
    return std::to_string(seat) + std::string(suffix);
}

}  // namespace

// Any failed step refuses the picture: no address, the "Empty" marker, text that does not parse, a
// user part in the address, or no app to supply the host list.
bool UPDATE::pictureAllowed(std::string_view address) {
    if (address.empty() || address == "Empty") return false;
    const auto url = platform::parseWebUrl(address);
    if (!url || url->hasUserInfo) return false;
    const shell::orvanta_web9* app = shell::orvanta_web9::_orvanta;
    if (!app) return false;
    return platform::HostAllowList(app->services().settings().allPictureHosts()).allows(*url);
}

// Cuts at the last '&', so earlier ones stay in the address: "a?x=1&y=2&77" gives "a?x=1&y=2" and
// the id "77". Without any '&' the whole value is the address and the id is empty.
UPDATE::PictureText UPDATE::splitPicture(const std::string& value) {
    const auto amp = value.rfind('&');
    if (amp == std::string::npos) return {value, ""};
    return {value.substr(0, amp), value.substr(amp + 1)};
}

// Tries the variable as text, then as an integer written in decimal, so a level of 7 reads "7".
// Nothing comes back without a client, a room or a value of either type.
std::optional<std::string> UPDATE::roomText(const std::string& name) const {
    platform::gsv::Client* client = table_.gameClient();
    if (!client) return std::nullopt;
    const auto room = client->lastJoinedRoom();
    if (!room) return std::nullopt;
    if (auto text = room->variables.getText(name)) return text;
    if (auto number = room->variables.getInt(name)) return std::to_string(*number);
    return std::nullopt;
}

void UPDATE::update_player_panel(const platform::gsv::GsvObject& params) {
    update_player_panel(params.getText("1nm"), params.getText("2nm"), params.getText("3nm"), params.getText("4nm"),
                        params.getText("bd2"));
}

void UPDATE::update_player_panel(std::optional<std::string> p1Name, std::optional<std::string> p2Name,
                                 std::optional<std::string> p3Name, std::optional<std::string> p4Name,
                                 std::optional<std::string> GameStarted) {
    // Set before the loop because RemoveUserData reads it; a missing value becomes "", which
    // counts as not started.
    TempGameStarted = GameStarted.value_or("");
    const std::array<std::optional<std::string>*, 4> names{&p1Name, &p2Name, &p3Name, &p4Name};
    for (int seat = 1; seat <= 4; ++seat) {
        const std::optional<std::string>& name = *names[static_cast<std::size_t>(seat - 1)];
        // A missing name means no news of that seat, unlike "Empty", which clears it.
        if (!name) continue;
        if (*name == "Empty")
            RemoveUserData(seat);
        else
            occupied(seat, *name);
    }
}

void UPDATE::occupied(int seat, const std::string& name) {
    getPlayersImages();
    // Runs before the panel lookup, so the score sheet gets the name even when the chair has no
    // panel.
    table_.CheckNameTypeFillScoreSheet(name, seat - 1);
    const int k = table_.panelForChair(seat - 1);
    if (k < 0) return;
    table::SeatPanel* panel = table_.seatPanelAt(k);
    if (!panel) return;
    if (auto waiting = panel->getChildByName("mc_waiting")) waiting->setVisible(false);
    if (const auto level = roomText(seatKey(seat, "lvl"))) panel->setLevel(*level);
    if (const auto picture = roomText(seatKey(seat, "i"))) {
        const PictureText parts = splitPicture(*picture);
        if (shell::PictureHolder* avatar = panel->avatar()) {
            if (pictureAllowed(parts.address)) {
                avatar->showPicture();
                avatar->load_image(parts.address);
            } else {
                platform::debugTrace(kTrace, "seat " + std::to_string(seat) +
                                                 ": the picture is not from a picture host; the character shows");
                // Shows the character at its current frame, so a refused picture does not change
                // which character the seat has.
                avatar->showCharacter(avatar->currentFrame());
            }
        }
        panel->setPanelData(true, parts.id);
        if (k != 0) table_.preparePanel("sit", k);
    }
    table_.CheckNameTypeFill(name, k);
}

// Seat 3 with computers allowed takes kComputerNames[2] and character 3, and its waiting sign
// shows until TempGameStarted is "yes". Without computers the name stays "Empty" and the sign
// always shows.
void UPDATE::RemoveUserData(int PlayerNumber) {
    if (PlayerNumber < 1 || PlayerNumber > 4) return;
    const int k = table_.panelForChair(PlayerNumber - 1);
    if (k < 0) return;
    table::SeatPanel* panel = table_.seatPanelAt(k);
    if (!panel) return;
    shell::PictureHolder* avatar = panel->avatar();
    if (avatar) avatar->showCharacter(avatar->currentFrame());
    panel->setLevel("");
    auto waiting = panel->getChildByName("mc_waiting");
    shell::orvanta_web9* app = shell::orvanta_web9::_orvanta;
    const bool computers = app && app->gsv_class->_UserData->AllowComputer == 1;
    std::string name = "Empty";
    if (computers) {
        name = std::string(kComputerNames[static_cast<std::size_t>(PlayerNumber - 1)]);
        if (avatar) avatar->showCharacter(PlayerNumber);
        if (waiting) waiting->setVisible(TempGameStarted != "yes");
    } else if (waiting) {
        waiting->setVisible(true);
    }
    table_.CheckNameTypeFill(name, k);
    table_.CheckNameTypeFillScoreSheet(name, PlayerNumber - 1);
    // A seat left empty names nobody: its add-friend button goes inert, half transparent.
    panel->setPanelData(true, "");
    if (k != 0) {
        if (auto friendIcon = panel->getChildByName("avatar_chat")) {
            friendIcon->setAlpha(kInertAlpha);
            if (auto* button = dynamic_cast<platform::Container*>(friendIcon.get())) button->setButtonMode(false);
        }
    }
}

void UPDATE::getPlayersImages() {
    // A seat whose variable is absent keeps the address stored by an earlier call.
    for (int seat = 1; seat <= 4; ++seat)
        if (const auto picture = roomText(seatKey(seat, "i")))
            playersUrl[static_cast<std::size_t>(seat - 1)] = splitPicture(*picture).address;
    for (int seat = 1; seat <= 4; ++seat) {
        const std::string& address = playersUrl[static_cast<std::size_t>(seat - 1)];
        if (!pictureAllowed(address)) continue;
        if (shell::PictureHolder* holder = table_.scoreSheetPicture(seat - 1)) {
            holder->showPicture();
            holder->load_image(address);
        }
    }
}

}  // namespace online

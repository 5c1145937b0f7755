// The online seat panels' own parts: the seated look with the add-friend button, and the panels and score-sheet
// pictures by number for the seat-panel updates.

#include "platform/core/Trace.h"
#include "shell/PictureHolder.h"
#include "table/Table.h"

namespace table {

namespace {

constexpr std::string_view kArea = "table";
constexpr double kInertAlpha = 0.5;

}  // namespace

SeatPanel* Table::seatPanelAt(int panel) const {
    if (panel < 0 || panel > 3) return nullptr;
    return seatPanels()[static_cast<std::size_t>(panel)];
}

shell::PictureHolder* Table::scoreSheetPicture(int column) const {
    if (column < 0 || column > 3 || !_ScoreSheet) return nullptr;
    return dynamic_cast<shell::PictureHolder*>(_ScoreSheet->find("names.p" + std::to_string(column + 1) + "Img.img"));
}

void Table::update_player_panel(const platform::gsv::GsvObject& params) {
    _UPDATE->update_player_panel(params);
}

void Table::preparePanel(const std::string& status, int panel) {
    SeatPanel* seat = seatPanelAt(panel);
    if (!seat) {
        platform::debugTrace(kArea, "preparePanel: no panel " + std::to_string(panel));
        return;
    }
    seat->gotoAndStop(2);
    auto friendIcon = seat->getChildByName("avatar_chat");
    auto& tap = friendTaps_[static_cast<std::size_t>(panel)];
    tap.disconnect();
    if (!friendIcon) return;
    friendIcon->setVisible(true);
    auto* button = dynamic_cast<platform::Container*>(friendIcon.get());
    if (status == "empty") {
        friendIcon->setAlpha(kInertAlpha);
        if (button) button->setButtonMode(false);
        return;
    }
    friendIcon->setAlpha(1);
    if (button) button->setButtonMode(true);
    tap = friendIcon->on(platform::events::click, [seat](platform::Event&) {
        if (seat->playerId.empty()) return;
        // FIXME: the add-friend request (addBuddyHandler) comes with the table's friends and invitations; until
        // then the tap only names the seat's player.
        platform::debugTrace(kArea, "add-friend tap for the seat's player");
    });
}

}  // namespace table

// The online seat panels' parts that the seat-panel updates reach: the panels and the score sheet's pictures by
// number, and the update itself.

#include "shell/PictureHolder.h"
#include "table/Table.h"

namespace table {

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

}  // namespace table

#pragma once
// Rows of Home's tables list built straight from the row art, as the lobby's list draws them: the table's name,
// the lock, and for every taken seat its name in place of its seat button. For the screen's shots and frames.

#include <array>
#include <memory>
#include <string>

#include "lobby/Home.h"
#include "platform/display/TextField.h"
#include "shell/orvanta_web9.h"

namespace hometest {

inline constexpr double kRowHeight = 80;
inline constexpr double kRowGap = 20;

// The name of seat `seat` (1..4) of row `row`; an empty name frees the seat.
inline void setSeatName(lobby::Home& home, int row, int seat, const std::string& name) {
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(home.tablesMc->getChildAt(row));
    if (!clip) return;
    const std::string n = std::to_string(seat);
    if (auto* field = dynamic_cast<platform::TextField*>(clip->find("p" + n))) {
        if (field->text() != name) field->setText(name);
    }
    if (auto* join = clip->find("join0" + n)) join->setVisible(name.empty());
}

inline void addRow(shell::orvanta_web9& app, lobby::Home& home, const std::string& table,
                   const std::array<std::string, 4>& seats, bool locked) {
    auto row = app.services().library().make("tableTemplateMc");
    if (!row) return;
    const int index = home.tablesMc->numChildren();
    row->setName("row" + std::to_string(index));
    row->setY((kRowHeight + kRowGap) * index);
    if (auto* name = dynamic_cast<platform::TextField*>(row->find("tableName"))) name->setText(table);
    if (auto* lock = row->find("lockMc")) lock->setVisible(locked);
    for (int seat = 1; seat <= 4; ++seat)
        if (auto* field = dynamic_cast<platform::TextField*>(row->find("p" + std::to_string(seat)))) {
            platform::TextFormat format = field->format();
            format.font = "01_arabic";
            field->setFormat(format);
        }
    home.tablesMc->addChild(row);
    for (int seat = 1; seat <= 4; ++seat) setSeatName(home, index, seat, seats[seat - 1]);
}

// Five tables: one locked, one whose players have Arabic names.
inline void listFiveTables(shell::orvanta_web9& app, lobby::Home& home) {
    addRow(app, home, "Table Nora", {"Nora", "", "Sami", ""}, false);
    addRow(app, home, "Table Omar", {"Omar", "Lina", "Kareem", ""}, true);
    addRow(app, home, "طاولة ليلى", {"ليلى", "يوسف", "", "مريم"}, false);
    addRow(app, home, "Table Adam", {"Adam", "", "", ""}, false);
    addRow(app, home, "Table Hana", {"Hana", "Ziad", "Rami", "Dana"}, false);
    home.updateTablesScroll(home.tablesMc, home.tablesContainerMc);
}

}  // namespace hometest

#pragma once
// Home's tables list as the lobby draws it from its row records, without a server: its refresh clock is stopped
// at once, so that the rows stay as drawn. For the screen's shots, frames and bench.

#include <array>
#include <string>
#include <vector>

#include "lobby/Home.h"
#include "lobby/LOBBY.h"
#include "lobby/tableThumb.h"
#include "shell/orvanta_web9.h"

namespace hometest {

// A listed table: its name, the names at positions 1..4 ("" for a free seat) and its lock.
struct ListedTable {
    std::string name;
    std::array<std::string, 4> seats;
    bool locked = false;
};

inline void listTables(shell::orvanta_web9& app, const std::vector<ListedTable>& tables) {
    lobby::LOBBY* lobbyObject = lobby::LOBBY::of(*app.gsv_class);
    if (!lobbyObject) return;
    std::vector<lobby::RowRecord> records;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        lobby::RowRecord record;
        record.tableName = tables[i].name;
        record.tableId = static_cast<int>(100 + i);
        record.protectd = tables[i].locked ? "1" : "0";
        for (int slot = 1; slot <= 4; ++slot) {
            if (tables[i].seats[slot - 1].empty()) continue;
            record.nameOf(slot) = tables[i].seats[slot - 1];
            record.poseOf(slot) = "position" + std::to_string(slot);
        }
        records.push_back(record);
    }
    lobbyObject->create_rooms_list(records);
    lobbyObject->myTimer.stop();
}

// Five tables: one locked, one whose players have Arabic names.
inline void listFiveTables(shell::orvanta_web9& app) {
    listTables(app, {
                        {"Table Nora", {"Nora", "", "Sami", ""}, false},
                        {"Table Omar", {"Omar", "Lina", "Kareem", ""}, true},
                        {"طاولة ليلى", {"ليلى", "يوسف", "", "مريم"}, false},
                        {"Table Adam", {"Adam", "", "", ""}, false},
                        {"Table Hana", {"Hana", "Ziad", "Rami", "Dana"}, false},
                    });
}

// The name at `position` (1..4) of row `row` as a refresh writes it; "" frees the seat.
inline void setSeatName(lobby::Home& home, int row, int position, const std::string& name) {
    auto* thumb = dynamic_cast<lobby::tableThumb*>(home.tablesMc->getChildAt(row).get());
    if (!thumb) return;
    if (thumb->nameField(position).text() != name) thumb->nameField(position).setText(name);
    if (auto* join = thumb->join(position)) join->setVisible(name.empty());
}

}  // namespace hometest

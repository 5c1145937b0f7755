#include "table/Quit.h"

#include "rounds/Rounds.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace table {

void Quit::QuitGameClickedOFFLINE() {
    shell::orvanta_web9& app = Table::app();
    app.services().tweens().killAll();
    table_.destroy();
    table_.ClearPanelsNamesText();
    app.gsv_class->Reset_Vars_Quit();
    app.rounds.reset();
    app.addScreen("Menu");
}

void Quit::QuitGameClickedONLINE() {
    QuitGameClickedOFFLINE();
}

}  // namespace table

#pragma once
// FIXME: the table screen (seat panels, hands, trick, phase panels, settings menu, banner, both layouts) comes with
// the table screen's own work; this stand-in holds the two overlays that the back key works on: the score sheet
// `_ScoreSheet` and the quit confirmation, each opened and closed by its toggle.

#include <memory>

#include "shell/StandInScreen.h"

namespace table {

class Table : public shell::StandInScreen {
public:
    Table(double width, double height, double scale);

    void create() override;
    void resize(double width, double height, double scale) override;

    // Opens the score sheet when it is hidden, closes it when it shows.
    void ScoreSheetClicked();
    // Opens the quit confirmation when it is hidden, closes it when it shows.
    void QuitMessageActivated();
    // Whether the quit confirmation shows.
    bool quitMessageShown() const;

    // The score sheet overlay, hidden until opened.
    std::shared_ptr<platform::MovieClip> _ScoreSheet;

protected:
    void backTapped() override { QuitMessageActivated(); }

private:
    // The confirmation's leave button: back to the Menu.
    // FIXME: leaving a table (offline clean-up, online leave and Home) comes with the table's quit part.
    void leave();
    void showTableUnderOverlays();

    std::shared_ptr<platform::MovieClip> quitMessage_;
    platform::Connection leaveTap_;
};

}  // namespace table

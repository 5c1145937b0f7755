#include "table/Table.h"

#include "shell/orvanta_web9.h"

namespace table {

Table::Table(double width, double height, double scale) : StandInScreen("Table", width, height, scale) {}

void Table::create() {
    app().nativeManager->removeAllDialogs();
    _ScoreSheet = makeClip("stand_in_score_sheet");
    if (_ScoreSheet) {
        _ScoreSheet->setName("_ScoreSheet");
        _ScoreSheet->setVisible(false);
    }
    quitMessage_ = makeClip("stand_in_quit_panel");
    if (quitMessage_) {
        quitMessage_->setName("quitMessage");
        quitMessage_->setVisible(false);
    }
    StandInScreen::create();
    // The overlays lie above the table.
    if (_ScoreSheet) addChild(_ScoreSheet);
    if (quitMessage_) addChild(quitMessage_);
    resize(screenWidth, screenHeight, screenScaler);
}

void Table::resize(double width, double height, double scale) {
    StandInScreen::resize(width, height, scale);
    if (_ScoreSheet) centre(*_ScoreSheet);
    if (quitMessage_) centre(*quitMessage_);
}

void Table::ScoreSheetClicked() {
    if (!_ScoreSheet) return;
    _ScoreSheet->setVisible(!_ScoreSheet->visible());
    showTableUnderOverlays();
}

void Table::showTableUnderOverlays() {
    // The overlays are see-through; the stand-in's own panel would read through them.
    const bool overlay = (_ScoreSheet && _ScoreSheet->visible()) || quitMessageShown();
    if (panel()) panel()->setVisible(!overlay);
}

bool Table::quitMessageShown() const {
    return quitMessage_ && quitMessage_->visible();
}

void Table::QuitMessageActivated() {
    if (!quitMessage_) return;
    if (quitMessage_->visible()) {
        quitMessage_->setVisible(false);
        leaveTap_.disconnect();
        showTableUnderOverlays();
        return;
    }
    quitMessage_->setVisible(true);
    showTableUnderOverlays();
    app().msgSoundPlay();
    if (auto button = quitMessage_->getChildByName("leaveBtn"))
        leaveTap_ = button->on(platform::events::click, [this](platform::Event&) { leave(); });
}

void Table::leave() {
    app().playSound();
    app().addScreen("Menu");
}

}  // namespace table

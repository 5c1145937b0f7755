/*
 * Stores a seat's player record and sizes the panel from its art. The natural size is measured
 * once the clip is built, and setSize divides by it, so a layout has to come after onBuilt. Parts
 * are looked up by name at each call.
 */
#include "table/SeatPanel.h"

#include "shell/PictureHolder.h"

namespace table {

std::vector<SeatPanel::PanelRecord> SeatPanel::getPanelData() {
    panelData = {PanelRecord{chairIsEmpty, playerId}};
    return panelData;
}

void SeatPanel::setPanelData(bool flag, const std::string& userName) {
    playerId = userName;
    chairIsEmpty = flag;
}

void SeatPanel::onBuilt() {
    // The art's `bounds` spans the whole panel, margins included; without it the panel's bounds as built serve.
    const auto bounds = getChildByName("bounds");
    const platform::Rect box = bounds ? bounds->getBounds(this) : getBounds();
    // The right edge, not the width, counts the margin left of the art: x 10 and width 200 give
    // 210. An empty box keeps the default of 1, so setSize never divides by zero.
    if (box.width > 0) naturalWidth_ = box.right();
    if (box.height > 0) naturalHeight_ = box.bottom();

    showLevelIcon();
}

void SeatPanel::setLevel(const std::string& text) {
    if (platform::TextField* level = levelText()) level->setText(text);
    showLevelIcon();
}

void SeatPanel::showLevelIcon() {
    platform::TextField* level = levelText();
    // A missing level field hides the star just as an empty text does.
    if (platform::DisplayObject* icon = find("panel_score.levelIcon"))
        icon->setVisible(level && !level->text().empty());
}

void SeatPanel::setSize(double w, double h) {
    setScaleX(w / naturalWidth_);
    setScaleY(h / naturalHeight_);
}

platform::MovieClip* SeatPanel::playerImage() const {
    return dynamic_cast<platform::MovieClip*>(getChildByName("player_image").get());
}

shell::PictureHolder* SeatPanel::avatar() const {
    auto* image = playerImage();
    return image ? dynamic_cast<shell::PictureHolder*>(image->getChildByName("avatar").get()) : nullptr;
}

platform::TextField* SeatPanel::playerName() const {
    return dynamic_cast<platform::TextField*>(getChildByName("player_name").get());
}

platform::TextField* SeatPanel::levelText() const {
    return dynamic_cast<platform::TextField*>(find("panel_score.level"));
}

}  // namespace table

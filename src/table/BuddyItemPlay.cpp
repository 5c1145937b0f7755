/*
 * Builds one invite row from its art with a text field laid over it, then fills it for a buddy.
 * The art's parts are looked up by name on every use, so a part the art lacks is skipped. Showing
 * a name first sets format and field area from the script, then the text, and last centres the
 * line by its measured height.
 */
#include "table/BuddyItemPlay.h"

#include "table/SeatNames.h"

namespace table {

BuddyItemPlay::BuddyItemPlay(std::shared_ptr<platform::MovieClip> background) : buddybg(std::move(background)) {
    // The lookups below dereference buddybg unchecked, so it must never be null.
    if (!buddybg) buddybg = std::make_shared<platform::MovieClip>();
    buddybg->setName("buddybg");
    addChild(buddybg);
    txtBoxFrm.font = "01_english";
    txtBoxFrm.size = 30;
    txtBoxFrm.color = kNameColour;
    txtBoxFrm.align = platform::TextAlign::Left;
    txtBox = std::make_shared<platform::TextField>();
    txtBox->setName("txtBox");
    // Taps on the name go past the field to what lies under it.
    txtBox->setMouseEnabled(false);
    txtBox->setMultiline(false);
    txtBox->setWordWrap(false);
    txtBox->setFormat(txtBoxFrm);
    addChild(txtBox);
}

platform::MovieClip* BuddyItemPlay::joinBtn() const {
    return dynamic_cast<platform::MovieClip*>(buddybg->getChildByName("joinBtn").get());
}

platform::MovieClip* BuddyItemPlay::status() const {
    return dynamic_cast<platform::MovieClip*>(buddybg->getChildByName("status").get());
}

platform::DisplayObject* BuddyItemPlay::box() const {
    return buddybg->getChildByName("box").get();
}

void BuddyItemPlay::formateBuddy(const std::string& nickname) {
    const bool arabic = nameScriptOf(nickname) == NameScript::Arabic;
    const double padding = arabic ? 0 : kPadding;
    txtBoxFrm.font = arabic ? "01_arabic" : "01_english";
    txtBoxFrm.size = arabic ? kArabicSize : kEnglishSize;
    txtBox->setFormat(txtBoxFrm);
    txtBox->setRightToLeft(arabic);
    // The field lies over the name's box, inside its padding.
    if (const platform::DisplayObject* area = box()) {
        txtBox->setPosition(area->x() + padding, area->y() + padding);
        // An English name in a box 200 wide gets 200 - 2 * 10 = 180; a box under 20 gives 0, not a
        // negative width.
        txtBox->setWidth(std::max(0.0, area->width() - 2 * padding));
        txtBox->setHeight(std::max(0.0, area->height() - 2 * padding));
    }
}

void BuddyItemPlay::showNickname(const std::string& nickname) {
    formateBuddy(nickname);
    txtBox->setText(firstCharacters(nickname, kNameCharacters));
    // One line, in the middle of the box's height.
    if (const platform::DisplayObject* area = box()) {
        // Measured only once format and text are set. A line of 30 in a box of 50 starts 10 below
        // its top; a taller line than the box keeps the padded area.
        const double line = txtBox->textHeight();
        if (line > 0 && line < area->height()) {
            txtBox->setY(area->y() + (area->height() - line) / 2);
            txtBox->setHeight(line);
        }
    }
}

void BuddyItemPlay::showOnline(bool online) {
    const int frame = online ? 1 : 2;
    if (platform::MovieClip* mark = status()) mark->gotoAndStop(frame);
    if (platform::MovieClip* button = joinBtn())
        if (auto* backing = dynamic_cast<platform::MovieClip*>(button->getChildByName("bg").get()))
            backing->gotoAndStop(frame);
}

}  // namespace table

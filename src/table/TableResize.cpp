// The table screen's layout applied to its clips: the numbers come from TableLayout; each element gets them through
// its own resize operation, its scale or its size. Every pass starts from the natural sizes, so any number of passes
// at one screen size leave the same tree.

#include <algorithm>

#include "rounds/OrvantaRound.h"
#include "shell/PictureHolder.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace table {

namespace {

// The layout keeps the left seat clear of a raised card by the hand's own rise.
static_assert(design::kRaisedCardRise == -rounds::OrvantaRound::kRaisedY);

void place(platform::DisplayObject* object, const ScaledPlace& p) {
    if (!object) return;
    object->setScale(p.scale);
    object->setPosition(p.x, p.y);
}

void place(platform::DisplayObject* object, double x, double y) {
    if (object) object->setPosition(x, y);
}

// Scales an object, each axis on its own, so that it is w x h.
void sizeTo(platform::DisplayObject* object, const Box& box) {
    if (!object) return;
    object->setWidth(box.width);
    object->setHeight(box.height);
    object->setPosition(box.x, box.y);
}

void placeButton(ResizeButton* button, const Box& box) {
    if (!button) return;
    button->resize_btn(box.width, box.height);
    button->setPosition(box.x, box.y);
}

}  // namespace

void Table::resize(double width, double height, double scale) {
    ResetOriginalSize();
    screenWidth = width;
    screenHeight = height;
    setPosition(5, 5);
    // The veil covers the whole screen, whose corner lies at minus the table's own place.
    black_screen->setWidth(width);
    black_screen->setHeight(height);
    black_screen->setPosition(-x(), -y());

    const TableLayout layout = layoutFor(width, height, scale, art_, {.chatVisible = chatVisible});
    screenScaler = layout.screenScaler;
    placeholders = layout.pr;
    cuScaler = layout.cuScaler;
    applyLayout(layout);

    if (!isOffline() && !chatActiveOnce && chatInputBox) {
        chatManage->init(*chatInputBox, *chatOutTxt, app().scaler);
        chatActiveOnce = true;
    }
    chatNotifyMc->resize(width, height);
    updateBuddyScroll();
    updateScoreSheetScroll();
    panel0X = panel0->x();
    panel1X = panel1->x();
    panel2X = panel2->x();
    panel3X = panel3->x();
}

void Table::applyLayout(const TableLayout& l) {
    // Placed from the placeholders.
    place(container_cards.get(), l.container_cards);
    place(container_ad.get(), l.container_ad);
    const std::array<const Box*, 4> seatBoxes{&l.panel0, &l.panel1, &l.panel2, &l.panel3};
    const auto seats = seatPanels();
    for (std::size_t k = 0; k < 4; ++k) {
        seats[k]->setSize(seatBoxes[k]->width, seatBoxes[k]->height);
        seats[k]->setPosition(seatBoxes[k]->x, seatBoxes[k]->y);
    }
    place(play_area_mc.get(), l.play_area_mc);
    play_area_mc->resize_decors(l.playAreaDecor.width, l.playAreaDecor.height);
    place(play_area_mc_cards.get(), l.play_area_mc_cards);
    place(LastTrickContainer.get(), l.LastTrickContainer);
    sizeTo(LastTrickContainerBlackScreen.get(), l.LastTrickContainerBlackScreen);
    panel_dash_call_mc->resize_panel(l.dashPanelBox.width, l.dashPanelBox.height);
    place(panel_dash_call_mc.get(), l.panel_dash_call_mc);
    panel_bid_mc->resize_panel(l.bidPanelBox.width, l.bidPanelBox.height);
    place(panel_bid_mc.get(), l.panel_bid_mc);
    // FIXME: the smiley picker and its masks are sized here once the picker is built (online only).

    // The buttons.
    placeButton(btn_settings_mc.get(), l.btn_settings_mc);
    placeButton(btn_score_mc.get(), l.btn_score_mc);
    placeButton(btn_help_mc.get(), l.btn_help_mc);
    placeButton(btn_Chat.get(), l.btn_Chat);
    placeButton(btn_last_trick_mc.get(), l.btn_last_trick_mc);
    if (l.overUnderForm == OverUnderForm::ByWidth)
        btn_overUnder->resize_btnL(l.btn_overUnder.width);
    else
        btn_overUnder->resize_btnP(l.btn_overUnder.width, l.btn_overUnder.height);
    place(btn_overUnder.get(), l.btn_overUnder.x, l.btn_overUnder.y);
    btn_share_mc->resize_btnP(l.btn_share_mc.width, l.btn_share_mc.height);
    place(btn_share_mc.get(), l.btn_share_mc.x, l.btn_share_mc.y);
    // The menu's labels go to their places first: the menu's size is measured over them.
    placeSettingsLabels();
    sizeTo(SettingsContainer.get(), l.SettingsContainer);

    // Placed by ratios of their own.
    place(home_top_border_mc.get(), l.home_top_border_mc);
    home_top_border_mc->resize_decors(l.screenFrameDecor.width, l.screenFrameDecor.height);
    place(contactScreen.get(), l.contactScreen);
    if (contactScreenAppear) contactScreen->contactInnerResize(cuScaler);
    place(inviteBuddiesC.get(), l.inviteBuddiesC);
    place(chatMc.get(), l.chatMc);
    poseInputNativeTxt(l.chatInputScale);
    if (auto outBg = chatMc->getChildByName("chatOutBg")) {
        chatOutTxt->setWidth(outBg->width() - 60);
        bigChatBoxMc->setPosition(outBg->x() + 30, outBg->y() + 30);
    }
    place(BolaEndMc.get(), l.BolaEndMc);
    // The summary's veil covers the whole screen, whose corner lies at minus the table's own place.
    if (auto* summary = dynamic_cast<BolaEnd*>(BolaEndMc.get()))
        summary->veilArea({-x(), -y(), screenWidth, screenHeight});
    if (l.scoreSheetPlace) {
        _ScoreSheet->setPosition(l.scoreSheetPlace->x, l.scoreSheetPlace->y);
        ScoreScreenBlackScreen->setPosition(l.scoreSheetPlace->x, l.scoreSheetPlace->y);
    }
    _ScoreSheet->resize(screenWidth, screenHeight);
    placeNameFieldsOfScoreSheet();
    ScoreScreenBlackScreen->setWidth(l.scoreSheetBlackSize.width);
    ScoreScreenBlackScreen->setHeight(l.scoreSheetBlackSize.height);
    place(_QuitMessageMc.get(), l._QuitMessageMc);
}

void Table::placeNameFieldsOfScoreSheet() {
    auto* names = dynamic_cast<platform::Container*>(_ScoreSheet->getChildByName("names").get());
    if (!names) return;
    const std::array fields{P1nametxtFieldSS.get(), P2nametxtFieldSS.get(), P3nametxtFieldSS.get(),
                            P4nametxtFieldSS.get()};
    for (std::size_t n = 0; n < fields.size(); ++n) {
        platform::TextField& field = *fields[n];
        if (auto placeholder = names->getChildByName("p" + std::to_string(n + 1) + "name")) {
            field.setPosition(placeholder->x(), placeholder->y());
            field.setWidth(placeholder->width());
            field.setHeight(placeholder->height());
        }
        if (field.parent() != names) names->addChild(field.shared_from_this());
    }
    // The summary's name fields lie over its hidden name placeholders.
    const std::array summary{P1nametxtFieldBE.get(), P2nametxtFieldBE.get(), P3nametxtFieldBE.get(),
                             P4nametxtFieldBE.get()};
    for (std::size_t n = 0; n < summary.size(); ++n) {
        platform::TextField& field = *summary[n];
        if (auto placeholder = BolaEndMc->getChildByName("name" + std::to_string(n + 1))) {
            field.setPosition(placeholder->x(), placeholder->y());
            field.setWidth(placeholder->width());
            field.setHeight(placeholder->height());
        }
        if (field.parent() != BolaEndMc.get()) BolaEndMc->addChild(field.shared_from_this());
    }
}

void Table::placeSettingsLabels() {
    // A button's size is its plate's: the label, still at its natural size and last place, may stick out of it.
    auto plateOf = [](const platform::Container& button) {
        auto bg = button.getChildByName("bg");
        return bg ? bg->getBounds(&button) : button.getBounds();
    };
    auto* back = dynamic_cast<platform::Container*>(_SettingsMenu->getChildByName("back").get());
    if (!back) return;
    const double backWidth = plateOf(*back).width;
    // Each label is centred in its own button, at the button's own scale.
    auto centreIn = [&plateOf](platform::DisplayObject& label, const platform::Container& button) {
        const platform::Rect box = plateOf(button);
        label.setPosition(box.x + (box.width - label.width()) / 2, box.y + (box.height - label.height()) / 2);
    };
    double quitHeight = 0;
    for (auto [buttonName, labelName] : {std::pair{"back", "backtxt"}, {"save", "savetxt"}, {"quit", "quittxt"}}) {
        auto* button = dynamic_cast<platform::Container*>(_SettingsMenu->getChildByName(buttonName).get());
        auto label = button ? button->getChildByName(labelName) : nullptr;
        if (!label || !(label->width() > 0)) continue;
        label->setScale(label->scaleX() * (backWidth / 2) / label->width());
        centreIn(*label, *button);
        if (std::string_view(labelName) == "quittxt") quitHeight = label->height();
    }
    auto* restart = dynamic_cast<platform::Container*>(_SettingsMenu->getChildByName("restart").get());
    auto reset = restart ? restart->getChildByName("resettxt") : nullptr;
    if (reset && reset->height() > 0 && quitHeight > 0) {
        reset->setScale(reset->scaleY() * 0.85 * quitHeight / reset->height());
        centreIn(*reset, *restart);
    }
}

}  // namespace table

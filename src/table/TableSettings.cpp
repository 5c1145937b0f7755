// The table's small overlays and switches: the quit box, the settings menu with its items by game and the
// restart item of the restart vote, the last-trick view, the Dash and bid panels, one-touch play, the smiley
// picker's opening by a seat picture, the language frames of the labelled clips and the design sizes the layout
// starts every pass from.
//
// Index:
//   [SECTION] Helpers
//   [SECTION] Quit box
//   [SECTION] Settings menu
//   [SECTION] Last trick
//   [SECTION] Phase panels
//   [SECTION] One-touch play and the smiley picker
//   [SECTION] Language frames
//   [SECTION] Design sizes

#include <algorithm>
#include <array>
#include <string>

#include "connection/Seats.h"
#include "platform/core/Trace.h"
#include "platform/display/TextField.h"
#include "platform/gsv/GsvClient.h"
#include "platform/library/LanguageFrames.h"
#include "rounds/Rounds.h"
#include "shell/PictureHolder.h"
#include "shell/orvanta_web9.h"
#include "table/Quit.h"
#include "table/Table.h"

namespace table {

namespace {

constexpr std::string_view kArea = "table";
// A control that does not answer now is drawn at half strength.
constexpr double kDimmedAlpha = 0.5;
// The last-trick view's layers fade in: the black layer to 0.8 over 0.8 s, the cards to 1 over 0.5 s.
constexpr double kLastTrickBlackAlpha = 0.8;
constexpr platform::Seconds kLastTrickBlackFade = 0.8;
constexpr platform::Seconds kLastTrickCardsFade = 0.5;

// [SECTION] Helpers

enum class Live { No, Yes };

// A menu item that does not answer is dimmed and takes no press at all: no tap reaches it and it does not shrink,
// so that it cannot look as if it had done something.
void setLive(platform::DisplayObject* item, Live live) {
    if (!item) return;
    item->setAlpha(live == Live::Yes ? 1 : kDimmedAlpha);
    if (auto* button = dynamic_cast<platform::Button*>(item)) button->setEnabled(live == Live::Yes);
}

void showLanguageFrame(platform::DisplayObject* object, int langID) {
    if (auto* clip = dynamic_cast<platform::MovieClip*>(object)) clip->gotoAndStop(langID == 2 ? 2 : 1);
}

platform::DisplayObject* findIn(const platform::Container* root, std::string_view path) {
    return root ? root->find(path) : nullptr;
}

// The variables of the room joined last, when there is one.
std::optional<platform::gsv::GsvObject> joinedRoomVariables() {
    platform::gsv::Client* client = Table::app().gameClient();
    if (!client) return std::nullopt;
    auto room = client->lastJoinedRoom();
    if (!room) return std::nullopt;
    return room->variables;
}

constexpr std::array kSettingsLabels{"back.backtxt", "quit.quittxt", "save.savetxt", "restart.resettxt"};

}  // namespace

bool Table::leaving() const {
    return _Quit && _Quit->leaving();
}

// [SECTION] Quit box

bool Table::quitMessageShown() const {
    return _QuitMessageMc->visible();
}

void Table::QuitMessageActivated() {
    const bool open = !_QuitMessageMc->visible();
    // A leave closes the box on its way; nothing opens it again.
    if (open && leaving()) return;
    quitTaps_.clear();
    if (!open) {
        app().playSound();
        _QuitMessageMc->setVisible(false);
        black_screen->setVisible(false);
        return;
    }
    app().msgSoundPlay();
    black_screen->setWidth(screenWidth);
    black_screen->setHeight(screenHeight);
    black_screen->setVisible(true);
    _QuitMessageMc->setVisible(true);
    // The game being played when the box opens decides the leave its yes starts.
    if (auto yes = _QuitMessageMc->getChildByName("yes"))
        quitTaps_ += yes->on(platform::events::click, [this](platform::Event&) { leaveTable(); });
    if (auto no = _QuitMessageMc->getChildByName("no"))
        quitTaps_ += no->on(platform::events::click, [this](platform::Event&) { QuitMessageActivated(); });
}

void Table::leaveTable() {
    if (isOffline())
        _Quit->QuitGameClickedOFFLINE();
    else
        _Quit->QuitGameClickedONLINE();
}

// [SECTION] Settings menu

void Table::PrepareSettingsContainerMc() {
    // The container keeps an unfilled rectangle of its own beneath the menu.
    SettingsContainer->graphics().lineStyle(0.01, 0x000000, 0);
    SettingsContainer->graphics().drawRect(0, 0, 166.85, 100);
    SettingsContainer->addChild(_SettingsMenu);
    for (std::string_view item : {"back", "quit", "save", "restart"}) {
        if (auto* button = dynamic_cast<platform::Container*>(_SettingsMenu->getChildByName(item).get()))
            button->setButtonMode(true);
        else
            platform::debugTrace(kArea, "the settings menu has no item " + std::string(item));
    }
    SettingsContainer->setVisible(false);
}

void Table::SettingsClicked() {
    const bool open = !SettingsContainer->visible();
    if (open && leaving()) return;
    app().playSound();
    auto restart = _SettingsMenu->getChildByName("restart");
    if (restart) restart->setVisible(true);
    settingsTaps_.clear();
    const bool offline = isOffline();
    const std::array buttons{btn_help_mc.get(), btn_Chat.get(), btn_score_mc.get(), btn_settings_mc.get()};
    if (!open) {
        SettingsContainer->setVisible(false);
        for (auto* button : buttons) button->setVisible(true);
        if (!offline) _ROUNDS->unbindRestart();
        return;
    }

    for (auto* button : buttons) button->setVisible(false);
    SettingsContainer->setVisible(true);
    if (auto back = _SettingsMenu->getChildByName("back"))
        settingsTaps_ += back->on(platform::events::click, [this](platform::Event&) { SettingsClicked(); });
    if (auto quit = _SettingsMenu->getChildByName("quit"))
        settingsTaps_ += quit->on(platform::events::click, [this](platform::Event&) { QuitMessageActivated(); });
    auto save = _SettingsMenu->getChildByName("save");
    if (offline) {
        // Saving and restarting an offline game are not offered: both items show, neither answers.
        if (save) save->setVisible(true);
        setLive(save.get(), Live::No);
        setLive(restart.get(), Live::No);
        return;
    }
    _ROUNDS->unbindRestart();
    setLive(restart.get(), Live::No);
    // The vote is open only once the room's game has started.
    if (auto variables = joinedRoomVariables(); variables && variables->getText("bd2") == "yes")
        _ROUNDS->CheckResetVisible();
    if (save) save->setVisible(false);
}

// [SECTION] Last trick

void Table::LastTrickClicked() {
    if (leaving()) return;
    app().playSound();
    lastTrick_visible = !lastTrick_visible;
    LastTrickContainer->setVisible(lastTrick_visible);
    LastTrickContainerBlackScreen->setVisible(lastTrick_visible);
    // The last trick's cards lie where the current trick's do: the current trick steps aside while they show.
    play_area_mc_cards->setVisible(!lastTrick_visible);
    tweens().killTweensOf(LastTrickContainerBlackScreen.get());
    tweens().killTweensOf(LastTrickContainer.get());
    LastTrickContainerBlackScreen->setAlpha(0);
    LastTrickContainer->setAlpha(0);
    if (lastTrick_visible) {
        tweens().to(LastTrickContainerBlackScreen, kLastTrickBlackFade, {.alpha = kLastTrickBlackAlpha});
        tweens().to(LastTrickContainer, kLastTrickCardsFade, {.alpha = 1});
    }
    // The button stays a toggle while dimmed: its next tap closes the view.
    btn_last_trick_mc->setAlpha(lastTrick_visible ? kDimmedAlpha : 1);
}

// [SECTION] Phase panels

void Table::activate_dash_call(bool show) {
    if (show) {
        if (DashActivated) return;
        DashActivated = true;
        panel_dash_call_mc->setVisible(true);
        dashTaps_.clear();
        // The answers reach whatever Dash controller the round holds at the time of the tap.
        auto bind = [this](std::string_view path, void (rounds::DashRound::*answer)()) {
            auto* button = findIn(panel_dash_call_mc.get(), path);
            if (!button) {
                platform::debugTrace(kArea, "activate_dash_call: the Dash panel has no " + std::string(path));
                return;
            }
            dashTaps_ += button->on(platform::events::click, [answer](platform::Event&) {
                rounds::Rounds* round = currentRounds();
                if (round && round->dash)
                    ((*round->dash).*answer)();
                else
                    platform::debugTrace(kArea, "a Dash answer with no Dash controller to take it");
            });
        };
        bind("panel_content.yes", &rounds::DashRound::dashClicked);
        bind("panel_content.no", &rounds::DashRound::noDashClicked);
        return;
    }
    DashActivated = false;
    panel_dash_call_mc->setVisible(false);
    dashTaps_.clear();
}

void Table::activate_bid(bool show) {
    if (show) {
        panel_bid_mc->setVisible(true);
        if (auto* content = panel_bid_mc->content()) {
            for (std::string_view marker : {"selection_number", "selection_suit"})
                if (auto m = content->getChildByName(marker)) m->setVisible(true);
            showBidStep(*content);
        }
        return;
    }
    panel_bid_mc->setVisible(false);
    if (rounds::Rounds* round = currentRounds(); round && round->bidRound) round->bidRound->clearPanelActions();
}

Table::BidStep Table::bidStep() const {
    const connection::Start_gsv& gsv = *app().gsv_class;
    if (gsv.current_state != "call") return BidStep::Bid;
    return connection::seesTable(gsv.myChair) && gsv.BidWinner == gsv.myChair % 4 + 1 ? BidStep::FinalBid
                                                                                      : BidStep::Call;
}

void Table::showBidStep(platform::Container& content) {
    // The panel serves three steps; its submit button names the one it is open for, in the table's language.
    struct StepLabels {
        const char* english;
        const char* arabic;
    };
    static constexpr std::array<StepLabels, 3> kLabels{{{"Bid", "اطلب"}, {"Final bid", "ثبّت الطلب"}, {"Call", "أعلن"}}};
    const StepLabels& labels = kLabels[static_cast<std::size_t>(bidStep())];
    auto* call = dynamic_cast<platform::Container*>(content.getChildByName("btn_call").get());
    if (!call) return;
    for (const auto& child : call->children()) {
        auto* label = dynamic_cast<platform::TextField*>(child.get());
        if (label && label->name() == "label") label->setText(language() == 2 ? labels.arabic : labels.english);
    }
}

// [SECTION] One-touch play and the smiley picker

void Table::enableOneTouchPlay() {
    if (leaving()) return;
    // A card raised for a second tap must not stay armed under the other way of playing.
    if (rounds::Rounds* round = currentRounds(); round && round->orvantaRound) round->orvantaRound->ResetPlaces();
    OneTouchPLay = !OneTouchPLay;
    if (auto speed = panel0->getChildByName("speedBtn")) speed->setAlpha(OneTouchPLay ? 1 : kDimmedAlpha);
}

void Table::PanelClicked(int panel) {
    if (!container_nudges) return;
    const bool open = !container_nudges->visible();
    // The seat pictures open nothing while the own smiley is under way.
    if (open && (leaving() || !seatPanel(panel) || !_TableSmileIcons->panelTapsOn())) return;
    app().playSound();
    if (open) {
        container_nudges->setVisible(true);
        // The aim is the panel on this screen, not a chair: the smiley goes to whoever that panel shows.
        std::string target = seatPanel(panel)->name();
        if (target.starts_with("panel")) target.erase(0, 5);
        _TableSmileIcons->tempto = target;
        return;
    }
    closeNudges();
}

// [SECTION] Language frames

void Table::langFlip(int langID) {
    for (std::string_view name : {"titleTxt", "yes", "no"})
        showLanguageFrame(_QuitMessageMc->getChildByName(name).get(), langID);
    for (std::string_view path : kSettingsLabels) showLanguageFrame(findIn(_SettingsMenu.get(), path), langID);
    for (std::string_view path : {"panel_content.yes", "panel_content.no", "panel_content.titleTxt"})
        showLanguageFrame(findIn(panel_dash_call_mc.get(), path), langID);
    for (std::string_view path : {"panel_content.btn_call", "panel_content.btn_pass"})
        showLanguageFrame(findIn(panel_bid_mc.get(), path), langID);
    for (std::string_view name : {"closeBtn", "titleMc"})
        showLanguageFrame(inviteBuddiesC->getChildByName(name).get(), langID);
    showLanguageFrame(chatMc->getChildByName("typeHereMc").get(), langID);
    // The overlays drawn in one piece show their own language frame as a whole.
    const std::array<platform::DisplayObject*, 3> wholeClips{_ScoreSheet.get(), BolaEndMc.get(), contactScreen.get()};
    for (auto* clip : wholeClips) showLanguageFrame(clip, langID);
    for (std::string_view name : {"shareBtn", "closeBtn"})
        showLanguageFrame(_ScoreSheet->getChildByName(name).get(), langID);
    for (std::string_view name : {"score", "back"}) showLanguageFrame(BolaEndMc->getChildByName(name).get(), langID);
    // The banner's own art (its logo's subtitle) until a picture covers it.
    if (container_ad)
        platform::showLanguageFrames(*container_ad,
                                     langID == 2 ? platform::Language::Arabic : platform::Language::English);
}

// [SECTION] Design sizes

void Table::SaveOriginalSize() {
    bolaEndSize_ = {BolaEndMc->width(), BolaEndMc->height()};
    quitBoxSize_ = {_QuitMessageMc->width(), _QuitMessageMc->height()};
    for (std::size_t i = 0; i < kSettingsLabels.size(); ++i) {
        if (auto* label = findIn(_SettingsMenu.get(), kSettingsLabels[i]))
            settingsLabelSizes_[i] = {label->width(), label->height()};
    }
    // What the layout scales against.
    art_.adContainerWidth = adContainer ? adContainer->width() : design::kBannerWidth;
    art_.bolaEndWidth = std::max(bolaEndSize_.width, 1.0);
    art_.bolaEndHeight = std::max(bolaEndSize_.height, 1.0);
    art_.quitBoxWidth = std::max(quitBoxSize_.width, 1.0);
    art_.quitBoxHeight = std::max(quitBoxSize_.height, 1.0);
    art_.inviteWidth = std::max(inviteBuddiesC->width(), 1.0);
    auto bg = inviteBuddiesC->getChildByName("bg");
    art_.inviteBgHeight = std::max(bg ? bg->height() : inviteBuddiesC->height(), 1.0);
    art_.chatPanelWidth = std::max(chatMc->width(), 1.0);
    auto border = btn_overUnder->getChildByName("border");
    art_.overUnderBorderHeight = std::max(border ? border->height() : 1.0, 1.0);
}

void Table::ResetOriginalSize() {
    auto restore = [](platform::DisplayObject* object, NaturalSize size) {
        if (!object || !(size.width > 0) || !(size.height > 0)) return;
        object->setWidth(size.width);
        object->setHeight(size.height);
    };
    restore(BolaEndMc.get(), bolaEndSize_);
    restore(_QuitMessageMc.get(), quitBoxSize_);
    for (std::size_t i = 0; i < kSettingsLabels.size(); ++i)
        restore(findIn(_SettingsMenu.get(), kSettingsLabels[i]), settingsLabelSizes_[i]);
}

}  // namespace table

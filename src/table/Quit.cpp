// The ways out of a table. The three leaves share their steps but not their order: offline everything stops
// before anything is touched; online and after a lost connection the queue is emptied and the table released
// before the motion stops, so that nothing the server still sends is dispatched into a table being taken apart.
//
// Index:
//   [SECTION] Steps
//   [SECTION] The leaves
//   [SECTION] Home after an online leave
//   [SECTION] The steps' work

#include "table/Quit.h"

#include <string>

#include "cards/visual/TableDeck.h"
#include "lobby/Home.h"
#include "offline/StartGame.h"
#include "platform/core/Trace.h"
#include "platform/gsv/GsvClient.h"
#include "rounds/Rounds.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace table {

namespace {

constexpr std::string_view kArea = "table";

}  // namespace

// [SECTION] Steps

std::string_view leaveStepName(LeaveStep step) {
    switch (step) {
        case LeaveStep::StopMotion:
            return "StopMotion";
        case LeaveStep::EmptyQueue:
            return "EmptyQueue";
        case LeaveStep::Release:
            return "Release";
        case LeaveStep::CloseOverlays:
            return "CloseOverlays";
        case LeaveStep::RemoveLastTrick:
            return "RemoveLastTrick";
        case LeaveStep::LeaveRoom:
            return "LeaveRoom";
        case LeaveStep::HidePhasePanels:
            return "HidePhasePanels";
        case LeaveStep::StopCountdown:
            return "StopCountdown";
        case LeaveStep::Teardown:
            return "Teardown";
        case LeaveStep::LeaveSeat:
            return "LeaveSeat";
        case LeaveStep::ClearNames:
            return "ClearNames";
        case LeaveStep::ClearRestartVote:
            return "ClearRestartVote";
        case LeaveStep::ResetPoints:
            return "ResetPoints";
        case LeaveStep::KeepKick:
            return "KeepKick";
        case LeaveStep::ResetTrickView:
            return "ResetTrickView";
        case LeaveStep::ScheduleHome:
            return "ScheduleHome";
        case LeaveStep::HomeLayout:
            return "HomeLayout";
        case LeaveStep::SeatReset:
            return "SeatReset";
        case LeaveStep::NextScreen:
            return "NextScreen";
        case LeaveStep::KickMessage:
            return "KickMessage";
    }
    return "?";
}

void Quit::step(LeaveStep s) {
    platform::debugTrace(kArea, "leave: " + std::string(leaveStepName(s)));
    stepStarted.emit(s);
}

bool Quit::beginLeave() {
    if (leaving_) {
        platform::debugTrace(kArea, "a leave is already under way; this way out does nothing");
        return false;
    }
    leaving_ = true;
    // From here on no tap reaches the table and nothing can be typed into it.
    table_.setMouseEnabled(false);
    table_.setMouseChildren(false);
    if (table_.chatInputBox) table_.chatInputBox->setVisible(false);
    return true;
}

// [SECTION] The leaves

void Quit::QuitGameClickedOFFLINE() {
    if (!beginLeave()) return;
    // The offline engine's pending moves are delayed calls: stopping them all first leaves nothing to act.
    step(LeaveStep::StopMotion);
    Table::app().services().tweens().killAll();
    // The offline game sends nothing through the queue; it is emptied all the same, so that no way out of any
    // table leaves a message behind for the next one.
    step(LeaveStep::EmptyQueue);
    emptyQueue();
    step(LeaveStep::CloseOverlays);
    closeOverlays();
    QuitGameOFFLINE();
}

void Quit::QuitGameOFFLINE() {
    shell::orvanta_web9& app = Table::app();
    step(LeaveStep::Release);
    table_.destroy();
    step(LeaveStep::RemoveLastTrick);
    table_._OFFLINEGame->_TrickOffline->RemoveLastTrick();
    step(LeaveStep::ResetPoints);
    table_.ResetPanelScoreText();
    step(LeaveStep::HidePhasePanels);
    hidePhasePanels();
    step(LeaveStep::SeatReset);
    app.gsv_class->myChair = 0;
    step(LeaveStep::Teardown);
    teardown();
    step(LeaveStep::ClearNames);
    table_.ClearPanelsNamesText();
    step(LeaveStep::NextScreen);
    switchTo("Menu");
}

void Quit::QuitGameClickedONLINE(Kicked kicked, std::string Message) {
    if (!beginLeave()) return;
    shell::orvanta_web9& app = Table::app();
    leaveOnlineTable(Room::Leave);
    step(LeaveStep::KeepKick);
    KickedFromTable = kicked == Kicked::Yes;
    KickedFromTableMessage = std::move(Message);
    step(LeaveStep::ResetTrickView);
    if (app.gsv_class->tableDeck) app.gsv_class->tableDeck->reset();
    step(LeaveStep::ScheduleHome);
    // On the loop rather than the tweener: a stray stop of every delayed call must not leave the player on a dead
    // table. The call dies with this object if the table goes another way first.
    app.services().loop().callLater(lifetime_.token(), kHomeDelay, [this] { joinChat(); });
}

void Quit::QuitGameFromNewBolaMc() {
    if (Table::app().gsv_class->IsOffline)
        QuitGameClickedOFFLINE();
    else
        QuitGameClickedONLINE(Kicked::No);
}

void Quit::LostConnectionTableHandler() {
    if (!beginLeave()) return;
    shell::orvanta_web9& app = Table::app();
    // The connection is gone: there is no room to leave.
    leaveOnlineTable(Room::Gone);
    step(LeaveStep::HidePhasePanels);
    hidePhasePanels();
    step(LeaveStep::SeatReset);
    app.gsv_class->myChair = 0;
    step(LeaveStep::NextScreen);
    switchTo("Menu");
}

void Quit::leaveOnlineTable(Room room) {
    shell::orvanta_web9& app = Table::app();
    step(LeaveStep::EmptyQueue);
    emptyQueue();
    step(LeaveStep::Release);
    table_.destroy();
    // This also stops the queue's pump and every pending step of the round.
    step(LeaveStep::StopMotion);
    app.services().tweens().killAll();
    step(LeaveStep::RemoveLastTrick);
    removeOnlineLastTrick();
    if (room == Room::Leave) {
        step(LeaveStep::LeaveRoom);
        platform::gsv::Client* client = app.gameClient();
        if (!client || !client->leaveRoom()) platform::debugTrace(kArea, "online leave: no table room to leave");
    }
    step(LeaveStep::HidePhasePanels);
    hideBidAndDashInPlay();
    step(LeaveStep::StopCountdown);
    stopCountdown();
    step(LeaveStep::CloseOverlays);
    closeOverlays();
    step(LeaveStep::Teardown);
    teardown();
    // Until the next screen opens the table stays on screen, and no seat is drawn from a chair.
    step(LeaveStep::LeaveSeat);
    app.gsv_class->myChair = -1;
    step(LeaveStep::ClearNames);
    table_.ClearPanelsNamesText();
    step(LeaveStep::ClearRestartVote);
    clearRestartVote();
    step(LeaveStep::ResetPoints);
    table_.ResetPanelScoreText();
}

// [SECTION] Home after an online leave

void Quit::joinChat() {
    shell::orvanta_web9& app = Table::app();
    step(LeaveStep::HomeLayout);
    app.current_layout = "home";
    // Replies of the left room that came in meanwhile belong to no table; from now on none is taken in.
    emptyQueue();
    step(LeaveStep::HidePhasePanels);
    hidePhasePanels();
    step(LeaveStep::SeatReset);
    app.gsv_class->myChair = 0;
    const bool kicked = KickedFromTable;
    const std::string message = KickedFromTableMessage;
    step(LeaveStep::NextScreen);
    switchTo("Home");
    if (!kicked) return;
    step(LeaveStep::KickMessage);
    if (auto* home = app.screenAs<lobby::Home>("home")) {
        home->ChangeMessage(message);
        home->ToggleMessageMc();
    } else {
        platform::debugTrace(kArea, "the kick message has no Home screen to show it");
    }
}

// [SECTION] The steps' work

void Quit::emptyQueue() {
    connection::LobbyBase& lobby = *Table::app().gsv_class->_LOBBY;
    lobby.ServerObjectArray = {};
    lobby.ServerCMDArray = {};
}

void Quit::closeOverlays() {
    // Each through its own switch, so that each unbinds what it bound, and only when it is open.
    if (table_.SettingsContainer->visible()) table_.SettingsClicked();
    if (table_._ScoreSheet->visible()) table_.ScoreSheetClicked();
    if (table_.BolaEndMc->visible()) table_.BolaEndMcActivated();
    if (table_.quitMessageShown()) table_.QuitMessageActivated();
}

void Quit::removeOnlineLastTrick() {
    table_._TRICKS->RemoveLastTrick();
}

void Quit::hideBidAndDashInPlay() {
    table_.activate_bid(false);
    shell::orvanta_web9& app = Table::app();
    if (app.gsv_class->current_state == "dashCall" && app.rounds && app.rounds->dash) table_.activate_dash_call(false);
}

void Quit::hidePhasePanels() {
    table_.activate_bid(false);
    table_.activate_dash_call(false);
}

void Quit::stopCountdown() {
    // Stopped, its clip on the idle frame; an answer it had scheduled answers nothing.
    table_.countdown().stopTimer();
}

void Quit::teardown() {
    connection::Start_gsv& gsv = *Table::app().gsv_class;
    gsv._ResetMyVars->Reset(gsv);
}

void Quit::clearRestartVote() {
    table_._ROUNDS->VoteReset = false;
    table_._ROUNDS->CheckResetVisible(true);
}

void Quit::switchTo(std::string_view screenName) {
    shell::orvanta_web9& app = Table::app();
    if (table_.parent() == &app) app.removeChild(&table_);
    app.addScreen(screenName);
}

}  // namespace table

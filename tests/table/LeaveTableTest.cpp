// Leaving a table, on the app with test services: the offline, online and lost-connection leaves and the idle kick
// watched step by step (each step's effect shows exactly when its step has run, never before), the summary's back
// button by game, what is left once a table is gone, a leave that runs once, and the replies of a left room that
// never reach the next table.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] The steps in order
//   [SECTION] The summary's back button
//   [SECTION] Nothing of the table is left
//   [SECTION] A leave runs once
//   [SECTION] Between the online leave and Home

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TableOnScreen.h"
#include "cards/core/Card.h"
#include "cards/visual/TableDeck.h"
#include "cards/visual/VisualCard.h"
#include "connection/Start_gsv.h"
#include "lobby/Home.h"
#include "platform/core/Event.h"
#include "platform/display/TextField.h"
#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "rounds/DashRound.h"
#include "rounds/Rounds.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "table/Quit.h"
#include "table/Table.h"

namespace {

using platform::gsv::GsvObject;
using shelltest::ShellApp;
using table::LeaveStep;
using table::Quit;

constexpr int kTableRoom = tabletest::TableOnScreen::kTableRoom;

// [SECTION] Fixture

// One effect of a leave as a test sees it from outside the quit part, and the step that has it: the effect is
// absent when the step (its `occurrence`-th run in the leave) begins and present when the next one begins. A probe
// with Earlier::Absent is also absent at every step before.
enum class Earlier { Absent, Any };
struct Probe {
    LeaveStep step;
    std::string what;
    std::function<bool()> holds;
    int occurrence = 1;
    Earlier earlier = Earlier::Absent;
};

// The probes' values when a step began, or when the leave's call returned (no step).
struct Snapshot {
    std::optional<LeaveStep> step;
    std::vector<bool> facts;
};

class LeaveTest : public testing::Test {
protected:
    ~LeaveTest() override { steps_.disconnect(); }

    shell::orvanta_web9& app() { return *t.app; }
    connection::Start_gsv& gsv() { return *t.app->gsv_class; }
    connection::LobbyBase& lobby() { return *t.app->gsv_class->_LOBBY; }
    platform::Tweener& tweens() { return t.harness.tweens(); }

    table::Table& openOffline() {
        screen = &on.openOffline();
        return *screen;
    }
    table::Table& openOnline() {
        screen = &on.openOnline();
        gsvClient = on.gsvClient;
        return *screen;
    }

    // Replies of the table's extension waiting in the queue, as the intake leaves them.
    void queueReplies() {
        lobby().ServerObjectArray.push_back(GsvObject{}.putInt("trn", 3));
        lobby().ServerCMDArray.push_back("Card");
        lobby().ServerObjectArray.push_back(GsvObject{});
        lobby().ServerCMDArray.push_back("get_update_panels");
    }
    bool queueEmpty() { return lobby().ServerObjectArray.empty() && lobby().ServerCMDArray.empty(); }

    // A round in `phase` with a Dash controller, as the dispatcher makes one.
    void startRound(const std::string& phase) {
        gsv().current_state = phase;
        gsv()._UserData->CurrentState = phase;
        app().startRound();
        app().rounds->dash =
            std::make_unique<rounds::DashRound>(app().rounds->players, app().rounds->index, *screen, *app().rounds);
    }

    // Puts the table in a state that every step of a leave undoes, so that each step's effect can be seen.
    void fillTheTable() {
        table::Table& s = *screen;
        probeTween = tweens().to(s.btn_help_mc, 5, {.alpha = 0.2});
        probeCall = tweens().delayedCall(5, [this] { ++probeCallRuns; });
        queueReplies();
        online::CardView* last[] = {&s._TRICKS->lastCard1, &s._TRICKS->lastCard2, &s._TRICKS->lastCard3,
                                    &s._TRICKS->lastCard4};
        for (int k = 0; k < 4; ++k)
            *last[k] = std::make_shared<velmora::visual::VisualCard>(velmora::core::Card{10 + k, k});
        s.trickLayer().addChild(gsv().tableDeck);
        s._TRICKS->AddLastTrick();
        gsv().tableDeck->addCard(std::make_shared<velmora::visual::VisualCard>(velmora::core::Card{5, 2}), 1);
        s.activate_bid(true);
        s.activate_dash_call(true);
        countdownClip().gotoAndStop(4);
        for (int k = 0; k < 4; ++k) {
            s.CheckNameTypeFill("Seat " + std::to_string(k), k);
            pointsOf(k).setText("37");
        }
        s._ROUNDS->VoteReset = true;
        gsv().current_round = 4;
        // Every overlay open at once: the menu, the score sheet, the summary and the quit box over them.
        s.SettingsClicked();
        s.ScoreSheetClicked();
        s.BolaEndMcActivated();
        s.QuitMessageActivated();
    }

    platform::MovieClip& countdownClip() {
        return *dynamic_cast<platform::MovieClip*>(screen->panel0->find("player_image.timer_human"));
    }
    platform::TextField& pointsOf(int panel) {
        return *dynamic_cast<platform::TextField*>(screen->seatPanel(panel)->find("panel_score.points"));
    }
    bool overlaysClosed() {
        return !screen->SettingsContainer->visible() && !screen->_ScoreSheet->visible() &&
               !screen->BolaEndMc->visible() && !screen->quitMessageShown() && !screen->black_screen->visible();
    }
    bool namesEmpty() {
        for (auto* field : {screen->P1nametxtField.get(), screen->P2nametxtField.get(), screen->P3nametxtField.get(),
                            screen->P4nametxtField.get()})
            if (!field->text().empty()) return false;
        return true;
    }
    bool pointsZeroInWhite() {
        for (int k = 0; k < 4; ++k)
            if (pointsOf(k).text() != "0" || pointsOf(k).format().color != 0xFFFFFF) return false;
        return true;
    }

    // The probes every leave of an online table shares.
    std::vector<Probe> onlineProbes() {
        table::Table& s = *screen;
        return {
            {LeaveStep::EmptyQueue, "the queue is empty", [this] { return queueEmpty(); }},
            {LeaveStep::Release, "the seat pictures take no taps",
             [&s] { return !s.panel1->playerImage()->hasEventListener(platform::events::click); }},
            {LeaveStep::StopMotion, "no tween or delayed call is left",
             [this] { return !tweens().active(probeTween) && !tweens().active(probeCall); }},
            {LeaveStep::RemoveLastTrick, "the last trick's cards are gone",
             [&s] { return s.LastTrickContainer->numChildren() == 0; }},
            {LeaveStep::StopCountdown, "the own countdown is idle",
             [this] { return countdownClip().currentFrame() == 1; }},
            {LeaveStep::CloseOverlays, "every overlay is closed", [this] { return overlaysClosed(); }},
            {LeaveStep::Teardown, "the game state is back to its start and the round gone",
             [this] { return gsv().current_round == 1 && !app().rounds; }},
            {LeaveStep::LeaveSeat, "no chair is the local one", [this] { return gsv().myChair == -1; }, 1,
             Earlier::Any},
            {LeaveStep::ClearNames, "the seat names are empty", [this] { return namesEmpty(); }},
            {LeaveStep::ClearRestartVote, "the restart vote is cleared", [&s] { return !s._ROUNDS->VoteReset; }},
            {LeaveStep::ResetPoints, "the points read 0 in white", [this] { return pointsZeroInWhite(); }},
        };
    }

    // Records a snapshot of `probes` at the start of every step of the table's leave.
    void watch(std::vector<Probe> probes) {
        probes_ = std::move(probes);
        steps_ = screen->_Quit->stepStarted.connect([this](LeaveStep step) {
            told.push_back(step);
            snapshot(step);
        });
    }
    void snapshot(std::optional<LeaveStep> step) {
        Snapshot shot{step, {}};
        for (const Probe& probe : probes_) shot.facts.push_back(probe.holds());
        snapshots_.push_back(std::move(shot));
    }
    // Each probe's effect is absent when its step begins and present when the next step begins (or the leave's
    // call has returned).
    void expectEachEffectAtItsStep() {
        for (std::size_t p = 0; p < probes_.size(); ++p) {
            const Probe& probe = probes_[p];
            SCOPED_TRACE(std::string(table::leaveStepName(probe.step)) + ": " + probe.what);
            std::optional<std::size_t> at;
            int seen = 0;
            for (std::size_t i = 0; i < snapshots_.size() && !at; ++i)
                if (snapshots_[i].step == probe.step && ++seen == probe.occurrence) at = i;
            ASSERT_TRUE(at.has_value()) << "the step was never taken";
            ASSERT_LT(*at + 1, snapshots_.size()) << "nothing was seen after the step";
            EXPECT_FALSE(snapshots_[*at].facts[p]) << "the effect was there before its step";
            if (probe.earlier == Earlier::Absent) {
                for (std::size_t i = 0; i < *at; ++i)
                    EXPECT_FALSE(snapshots_[i].facts[p])
                        << "the effect was there already at " << table::leaveStepName(*snapshots_[i].step);
            }
            EXPECT_TRUE(snapshots_[*at + 1].facts[p]) << "the step did not have its effect";
        }
    }

    tabletest::TableOnScreen on;
    ShellApp& t = on.t;
    table::Table* screen = nullptr;
    platform::gsv::RecordingClient* gsvClient = nullptr;
    platform::TweenId probeTween = 0;
    platform::TweenId probeCall = 0;
    int probeCallRuns = 0;
    std::vector<LeaveStep> told;

private:
    std::vector<Probe> probes_;
    std::vector<Snapshot> snapshots_;
    platform::Connection steps_;

protected:
    void returned() { snapshot(std::nullopt); }
};

// [SECTION] The steps in order

TEST_F(LeaveTest, OfflineTheQuitBoxStopsEverythingFirstAndEndsAtTheMenu) {
    table::Table& s = openOffline();
    ASSERT_NE(app().rounds, nullptr) << "the offline round is under way";
    fillTheTable();
    watch({
        {LeaveStep::StopMotion, "no tween or delayed call is left",
         [this] { return !tweens().active(probeTween) && !tweens().active(probeCall); }},
        {LeaveStep::CloseOverlays, "every overlay is closed", [this] { return overlaysClosed(); }},
        {LeaveStep::ResetPoints, "the points read 0 in white", [this] { return pointsZeroInWhite(); }},
        {LeaveStep::HidePhasePanels, "the bid and Dash panels are hidden",
         [&s] { return !s.panel_bid_mc->visible() && !s.panel_dash_call_mc->visible(); }},
        {LeaveStep::Teardown, "the game state is back to its start and the round gone",
         [this] { return gsv().current_round == 1 && !app().rounds; }},
        {LeaveStep::ClearNames, "the seat names are empty", [this] { return namesEmpty(); }},
        {LeaveStep::NextScreen, "the Menu is on display", [this] { return app().current_layout == "Menu"; }},
    });
    t.harness.sounds().clear();
    t.harness.tap("_QuitMessageMc.yes");
    returned();
    // The quit box closes last of the overlays, with the click; nothing opens on the way out.
    const auto& played = t.harness.sounds().played();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), "click");
    EXPECT_EQ(std::count(played.begin(), played.end(), "chime"), 0);

    expectEachEffectAtItsStep();
    EXPECT_EQ(told, (std::vector<LeaveStep>{LeaveStep::StopMotion, LeaveStep::EmptyQueue, LeaveStep::CloseOverlays,
                                            LeaveStep::Release, LeaveStep::RemoveLastTrick, LeaveStep::ResetPoints,
                                            LeaveStep::HidePhasePanels, LeaveStep::SeatReset, LeaveStep::Teardown,
                                            LeaveStep::ClearNames, LeaveStep::NextScreen}));
    EXPECT_EQ(gsv().myChair, 0);
    EXPECT_EQ(s.parent(), nullptr) << "the table is off the display";
}

TEST_F(LeaveTest, TheIdleKickLeavesTheRoomInOrderAndHomeShowsTheMessage) {
    table::Table& s = openOnline();
    startRound("dashCall");
    fillTheTable();
    std::vector<Probe> probes = onlineProbes();
    probes.push_back({LeaveStep::LeaveRoom, "the table's room is left", [this] {
                          return gsvClient->sent<platform::gsv::LeaveRoomRequest>() ==
                                 std::vector{platform::gsv::LeaveRoomRequest{kTableRoom}};
                      }});
    probes.push_back({LeaveStep::HidePhasePanels, "in the Dash phase both panels are hidden",
                      [&s] { return !s.panel_bid_mc->visible() && !s.panel_dash_call_mc->visible(); }});
    probes.push_back({LeaveStep::KeepKick, "the kick is kept for Home", [&s] {
                          return s._Quit->KickedFromTable && s._Quit->KickedFromTableMessage == Quit::kIdleKickMessage;
                      }});
    probes.push_back({LeaveStep::ResetTrickView, "the unfinished trick is off the table",
                      [this] { return gsv().tableDeck->numChildren() == 0; }});
    probes.push_back({LeaveStep::HomeLayout, "the layout is Home's and the queue empty",
                      [this] { return app().current_layout == "home" && queueEmpty(); }, 1, Earlier::Any});
    probes.push_back({LeaveStep::SeatReset, "chair 0 again", [this] { return gsv().myChair == 0; }, 1, Earlier::Any});
    probes.push_back({LeaveStep::NextScreen, "Home is on display",
                      [this] { return app().screenAs<lobby::Home>("home") != nullptr; }});
    watch(probes);

    const std::size_t dialogsBefore = t.harness.dialogs().shown().size();
    s._Quit->QuitGameClickedONLINE(Quit::Kicked::Yes, std::string(Quit::kIdleKickMessage));
    returned();
    EXPECT_EQ(app().current_layout, "table") << "the emptied table stays for half a second";
    t.harness.advance(0.25);
    queueReplies();  // replies of the left room that the intake still takes in
    t.harness.advance(0.25);

    expectEachEffectAtItsStep();
    EXPECT_EQ(told,
              (std::vector<LeaveStep>{LeaveStep::EmptyQueue,      LeaveStep::Release,       LeaveStep::StopMotion,
                                      LeaveStep::RemoveLastTrick, LeaveStep::LeaveRoom,     LeaveStep::HidePhasePanels,
                                      LeaveStep::StopCountdown,   LeaveStep::CloseOverlays, LeaveStep::Teardown,
                                      LeaveStep::LeaveSeat,       LeaveStep::ClearNames,    LeaveStep::ClearRestartVote,
                                      LeaveStep::ResetPoints,     LeaveStep::KeepKick,      LeaveStep::ResetTrickView,
                                      LeaveStep::ScheduleHome,    LeaveStep::HomeLayout,    LeaveStep::HidePhasePanels,
                                      LeaveStep::SeatReset,       LeaveStep::NextScreen,    LeaveStep::KickMessage}));
    auto* home = app().screenAs<lobby::Home>("home");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->messageShown());
    EXPECT_EQ(home->messageText(), Quit::kIdleKickMessage);
    EXPECT_EQ(t.harness.dialogs().shown().size(), dialogsBefore) << "Home's own box, not a native dialog";
    EXPECT_TRUE(queueEmpty());
}

TEST_F(LeaveTest, ALostConnectionEndsAtTheMenuWithoutARoomRequestOrAMessage) {
    table::Table& s = openOnline();
    // Outside the Dash phase the Dash panel waits for the second hiding.
    startRound("bid");
    fillTheTable();
    std::vector<Probe> probes = onlineProbes();
    probes.push_back(
        {LeaveStep::HidePhasePanels, "the bid panel is hidden", [&s] { return !s.panel_bid_mc->visible(); }});
    probes.push_back(
        {LeaveStep::HidePhasePanels, "the Dash panel is hidden", [&s] { return !s.panel_dash_call_mc->visible(); }, 2});
    probes.push_back({LeaveStep::SeatReset, "chair 0 again", [this] { return gsv().myChair == 0; }, 1, Earlier::Any});
    probes.push_back(
        {LeaveStep::NextScreen, "the Menu is on display", [this] { return app().current_layout == "Menu"; }});
    watch(probes);

    const std::size_t dialogsBefore = t.harness.dialogs().shown().size();
    s._Quit->LostConnectionTableHandler();
    returned();
    EXPECT_EQ(t.harness.dialogs().shown().size(), dialogsBefore) << "a lost connection shows nothing";

    expectEachEffectAtItsStep();
    EXPECT_EQ(told,
              (std::vector<LeaveStep>{LeaveStep::EmptyQueue, LeaveStep::Release, LeaveStep::StopMotion,
                                      LeaveStep::RemoveLastTrick, LeaveStep::HidePhasePanels, LeaveStep::StopCountdown,
                                      LeaveStep::CloseOverlays, LeaveStep::Teardown, LeaveStep::LeaveSeat,
                                      LeaveStep::ClearNames, LeaveStep::ClearRestartVote, LeaveStep::ResetPoints,
                                      LeaveStep::HidePhasePanels, LeaveStep::SeatReset, LeaveStep::NextScreen}));
    EXPECT_TRUE(gsvClient->sent<platform::gsv::LeaveRoomRequest>().empty());
    t.harness.advance(1);
    EXPECT_EQ(app().current_layout, "Menu");
}

// [SECTION] The summary's back button

struct SummaryCase {
    const char* name;
    bool offline;
    const char* nextLayout;
    std::size_t roomLeaves;
};

void PrintTo(const SummaryCase& c, std::ostream* os) {
    *os << c.name;
}

class SummaryBack : public LeaveTest, public testing::WithParamInterface<SummaryCase> {};

TEST_P(SummaryBack, LeavesTheTableOfTheGameBeingPlayed) {
    const SummaryCase& c = GetParam();
    table::Table& s = c.offline ? openOffline() : openOnline();
    std::vector<LeaveStep> steps;
    auto watching = s._Quit->stepStarted.connect([&steps](LeaveStep step) { steps.push_back(step); });
    s.BolaEndMcActivated();
    t.harness.tap("BolaEndMc.back");
    EXPECT_FALSE(s.BolaEndMc->visible()) << "the summary closes before the table goes";
    t.harness.advance(Quit::kHomeDelay + 0.01);
    EXPECT_EQ(app().current_layout, c.nextLayout);
    if (!c.offline) {
        EXPECT_EQ(gsvClient->sent<platform::gsv::LeaveRoomRequest>().size(), c.roomLeaves);
        auto* home = app().screenAs<lobby::Home>("home");
        ASSERT_NE(home, nullptr);
        EXPECT_FALSE(home->messageShown()) << "the back button is no kick";
    }
    EXPECT_EQ(steps.front(), c.offline ? LeaveStep::StopMotion : LeaveStep::EmptyQueue);
}

INSTANTIATE_TEST_SUITE_P(Leave, SummaryBack,
                         testing::Values(SummaryCase{"Offline", true, "Menu", 0},
                                         SummaryCase{"Online", false, "home", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] Nothing of the table is left

enum class Way { OfflineQuitBox, OfflineSummaryBack, OnlineQuitBox, IdleKick, OnlineSummaryBack, LostConnection };

struct WayCase {
    const char* name;
    Way way;
    const char* nextLayout;
};

void PrintTo(const WayCase& c, std::ostream* os) {
    *os << c.name;
}

class NothingLeft : public LeaveTest, public testing::WithParamInterface<WayCase> {};

TEST_P(NothingLeft, NoTweenDelayedCallListenerOrQueuedReplyOfTheTableIsLeft) {
    const WayCase& c = GetParam();
    const bool offline = c.way == Way::OfflineQuitBox || c.way == Way::OfflineSummaryBack;
    table::Table& s = offline ? openOffline() : openOnline();
    if (!offline) startRound("dashCall");
    // The table in motion: the last-trick view fading in, the chat banner coming down with its hide pending, the
    // offline engine's next moves waiting.
    s.LastTrickClicked();
    s.showChatNotify("", "Sami", "hello");
    fillTheTable();
    ASSERT_GT(tweens().runningCount(), 0);
    std::weak_ptr<shell::Interface> weakTable = app().screensInterface;
    // The table's own native inputs; the next screen may make its own.
    std::weak_ptr<platform::TextInputField> tableInput = t.harness.textInputs().newest();
    if (c.way == Way::OfflineSummaryBack || c.way == Way::OnlineSummaryBack) {
        // The summary's back button lies under the quit box and the score sheet.
        s.QuitMessageActivated();
        s.ScoreSheetClicked();
    }

    switch (c.way) {
        case Way::OfflineQuitBox:
        case Way::OnlineQuitBox:
            t.harness.tap("_QuitMessageMc.yes");
            break;
        case Way::OfflineSummaryBack:
        case Way::OnlineSummaryBack:
            t.harness.tap("BolaEndMc.back");
            break;
        case Way::IdleKick:
            s._Quit->QuitGameClickedONLINE(Quit::Kicked::Yes, std::string(Quit::kIdleKickMessage));
            break;
        case Way::LostConnection:
            s._Quit->LostConnectionTableHandler();
            break;
    }
    EXPECT_EQ(tweens().runningCount(), 0) << "every tween stopped at once";
    EXPECT_TRUE(queueEmpty());
    t.harness.advance(6);

    EXPECT_EQ(app().current_layout, c.nextLayout);
    EXPECT_TRUE(weakTable.expired()) << "the table is gone, and every listener it owned with it";
    EXPECT_EQ(probeCallRuns, 0) << "a pending delayed call never runs";
    EXPECT_EQ(tweens().runningCount(), 0);
    EXPECT_EQ(app().rounds, nullptr);
    EXPECT_TRUE(tableInput.expired()) << "the chat's native input went with the table";
    EXPECT_TRUE(queueEmpty());
}

INSTANTIATE_TEST_SUITE_P(Leave, NothingLeft,
                         testing::Values(WayCase{"OfflineQuitBox", Way::OfflineQuitBox, "Menu"},
                                         WayCase{"OfflineSummaryBack", Way::OfflineSummaryBack, "Menu"},
                                         WayCase{"OnlineQuitBox", Way::OnlineQuitBox, "home"},
                                         WayCase{"IdleKick", Way::IdleKick, "home"},
                                         WayCase{"OnlineSummaryBack", Way::OnlineSummaryBack, "home"},
                                         WayCase{"LostConnection", Way::LostConnection, "Menu"}),
                         [](const auto& info) { return std::string(info.param.name); });

// [SECTION] A leave runs once

TEST_F(LeaveTest, DuringAnOnlineLeaveTheTableTakesNoInputAndNoSecondWayOut) {
    table::Table& s = openOnline();
    const platform::Rect settings = s.btn_settings_mc->getBounds(&t.harness.stage());
    s.QuitMessageActivated();
    t.harness.tap("_QuitMessageMc.yes");
    ASSERT_TRUE(s._Quit->leaving());
    t.harness.advance(0.1);

    // A tap where the settings button is, the back key, a kick and a lost connection: none of them acts.
    t.harness.tapAt(settings.x + settings.width / 2, settings.y + settings.height / 2);
    EXPECT_FALSE(s.SettingsContainer->visible());
    t.harness.pressKey(platform::keys::back);
    EXPECT_FALSE(s.quitMessageShown());
    s.LastTrickClicked();
    EXPECT_FALSE(s.lastTrick_visible);
    s._Quit->QuitGameClickedONLINE(Quit::Kicked::Yes, std::string(Quit::kIdleKickMessage));
    s._Quit->LostConnectionTableHandler();
    s._Quit->QuitGameFromNewBolaMc();
    EXPECT_EQ(app().current_layout, "table");
    EXPECT_FALSE(s._Quit->KickedFromTable);

    t.harness.advance(0.41);
    auto* home = app().screenAs<lobby::Home>("home");
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->messageShown()) << "the kick during the leave was not taken";
    EXPECT_EQ(gsvClient->sent<platform::gsv::LeaveRoomRequest>().size(), 1u);
    const auto shown = app().screensInterface;
    t.harness.advance(2);
    EXPECT_EQ(app().screensInterface, shown) << "Home opened once";
}

TEST_F(LeaveTest, OfflineASecondWayOutAfterTheLeaveDoesNothing) {
    table::Table& s = openOffline();
    s._Quit->QuitGameClickedOFFLINE();
    ASSERT_EQ(app().current_layout, "Menu");
    const auto menu = app().screensInterface;
    int later = 0;
    tweens().delayedCall(0.5, [&later] { ++later; });
    // The left table lives until the next loop turn; its ways out are closed already.
    s._Quit->QuitGameFromNewBolaMc();
    s._Quit->QuitGameClickedOFFLINE();
    EXPECT_EQ(app().screensInterface, menu);
    t.harness.advance(1);
    EXPECT_EQ(later, 1) << "no second stop of every delayed call";
}

// [SECTION] Between the online leave and Home

TEST_F(LeaveTest, TheEmptiedTableShowsNoNamesAndZeroPointsUntilHomeOpens) {
    table::Table& s = openOnline();
    for (int k = 0; k < 4; ++k) {
        s.CheckNameTypeFill("Seat " + std::to_string(k), k);
        pointsOf(k).setText("-12");
    }
    s._Quit->QuitGameClickedONLINE();
    t.harness.advance(0.25);
    EXPECT_EQ(app().current_layout, "table");
    EXPECT_EQ(gsv().myChair, -1);
    EXPECT_TRUE(namesEmpty());
    EXPECT_TRUE(pointsZeroInWhite());
    EXPECT_EQ(s.panelForChair(2), -1) << "no seat is drawn from a chair meanwhile";
    t.harness.advance(0.26);
    EXPECT_EQ(app().current_layout, "home");
    EXPECT_EQ(gsv().myChair, 0);
    auto* home = app().screenAs<lobby::Home>("home");
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->messageShown());
}

TEST_F(LeaveTest, RepliesOfTheLeftRoomNeverReachTheNextTable) {
    table::Table& s = openOnline();
    queueReplies();
    s._Quit->QuitGameClickedONLINE();
    EXPECT_TRUE(queueEmpty());
    t.harness.advance(0.3);
    queueReplies();  // still "table": the intake takes them in
    t.harness.advance(0.3);
    ASSERT_EQ(app().current_layout, "home");
    EXPECT_TRUE(queueEmpty());

    // The next table starts with an empty queue.
    gsv().myChair = 1;
    app().addScreen("Play");
    ASSERT_NE(app().screenAs<table::Table>("table"), nullptr);
    EXPECT_TRUE(queueEmpty());
}

}  // namespace

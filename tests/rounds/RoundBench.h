#pragma once
// The round controllers' test bench: the shared game state, a table double that implements everything the
// controllers reach (a bid panel and a Dash panel of plain tappable controls with the art's instance names, the
// badge drawings, the turn countdown, the offline engine and online trick play, each recorded in one log), the
// game-server client's recording double with a table room joined, and four seats with hands.
//
// The log reads in call order, e.g. "activate_bid true", "StartTimer", "engine CheckState".

#include <memory>
#include <string>
#include <vector>

#include "connection/AppLink.h"
#include "connection/Start_gsv.h"
#include "platform/display/Container.h"
#include "platform/gsv/GsvObject.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "rounds/RoundHost.h"
#include "rounds/Rounds.h"
#include "support/Harness.h"

namespace rounds_test {

using platform::gsv::GsvObject;

class NoTableApp : public connection::AppLink {
public:
    connection::TableParts* displayedTable() override { return nullptr; }
    int chosenAvatar() const override { return 1; }
};

class TableDouble : public rounds::RoundHost,
                    public rounds::PhasePanels,
                    public rounds::RoundBadges,
                    public rounds::TurnCountdown,
                    public rounds::OfflineEngine,
                    public rounds::TrickPlay {
public:
    // Number button n sits at (20 + 60 n, 20), suit button s at (20 + 100 s, 120), each 50 x 50.
    static double numberX(int n) { return 20 + 60.0 * n; }
    static double suitX(int s) { return 20 + 100.0 * s; }
    static constexpr double kNumberY = 20;
    static constexpr double kSuitY = 120;

    TableDouble(support::Harness& harness, connection::Start_gsv& gsv, platform::gsv::RecordingClient& client);

    // RoundHost
    connection::Start_gsv& gsv() override { return gsv_; }
    platform::Tweener& tweens() override { return harness_.tweens(); }
    rounds::PhasePanels& panels() override { return *this; }
    rounds::RoundBadges& badges() override { return *this; }
    rounds::TurnCountdown& countdown() override { return *this; }
    rounds::OfflineEngine* offlineEngine() override { return withEngine ? this : nullptr; }
    rounds::TrickPlay* trickPlay() override { return this; }
    platform::gsv::Client* gameClient() override { return &client_; }

    // PhasePanels
    platform::Container* bidPanelContent() override { return content.get(); }
    void activate_bid(bool show) override;
    void activate_dash_call(bool show) override;
    void showOverUnder(std::optional<std::string> text) override;
    void resetTurnClock() override { log.push_back("resetTurnClock"); }
    bool OneTouchPLay() const override { return oneTouch; }
    void TurnOffGlow() override { log.push_back("TurnOffGlow"); }
    void closeStartVote() override { log.push_back("closeStartVote"); }
    void check_player2() override { log.push_back("check_player2 " + std::to_string(gsv_.who_is_turn)); }

    // RoundBadges
    void GetDashIcons() override { log.push_back("GetDashIcons"); }
    void drawZeroBadge(int player) override { log.push_back("drawZeroBadge " + std::to_string(player)); }
    void CheckAvoid() override { log.push_back("CheckAvoid"); }
    void GetAvoids() override { log.push_back("GetAvoids"); }
    void update_pass_icon() override { log.push_back("update_pass_icon"); }
    void set_final_bid(int call, int suit) override {
        log.push_back("set_final_bid " + std::to_string(call) + " " + std::to_string(suit));
    }

    // TurnCountdown
    void StartTimer() override { log.push_back("StartTimer"); }
    void stopTimer() override { log.push_back("stopTimer"); }
    void setChosenTime(int seconds) override { chosenTime = seconds; }
    void setAutoPlay(bool on) override { autoPlay = on; }

    // OfflineEngine
    void CheckState() override { log.push_back("engine CheckState"); }
    void SwitchTurn() override { log.push_back("engine SwitchTurn"); }
    void countPass() override { ++passCounter; }
    void countCall() override { ++callCounter; }
    void MakeHumanCall() override { log.push_back("engine MakeHumanCall"); }
    void set_final_human_bid() override { log.push_back("engine set_final_human_bid"); }
    void call_nextOFFLINE() override { log.push_back("engine call_nextOFFLINE"); }
    void LastCallerHumanOffline() override { log.push_back("engine LastCallerHumanOffline"); }
    void send_player_card_to_server(int index, rounds::CardView card) override;

    // Whether a log line was written, and the lines that start with `prefix`.
    bool logged(const std::string& line) const;
    std::vector<std::string> linesStartingWith(const std::string& prefix) const;

    // The controls of the bid panel by instance name.
    platform::DisplayObject& control(const std::string& name);
    // Alpha, tap action and pressable look of a control.
    bool live(const std::string& name);

    std::shared_ptr<platform::Container> bidPanel;   // panel_bid_mc
    std::shared_ptr<platform::Container> content;    // its panel_content
    std::shared_ptr<platform::Container> dashPanel;  // panel_dash_call_mc
    // The round whose controllers the panels bind to.
    rounds::Rounds* rounds = nullptr;
    bool withEngine = true;
    bool oneTouch = false;
    int chosenTime = 0;
    bool autoPlay = true;
    int passCounter = 0;
    int callCounter = 0;
    std::optional<std::string> overUnder;
    std::vector<rounds::CardView> cardsSent;
    std::vector<std::string> log;

private:
    support::Harness& harness_;
    connection::Start_gsv& gsv_;
    platform::gsv::RecordingClient& client_;
    platform::Connections dashTaps_;
};

// The whole bench, with the local player in chair 0 and a fresh round in the phase "dashCall".
class RoundBench {
public:
    explicit RoundBench(bool offline = false);

    // The per-round state as a new deal leaves it, with the phase set in both copies.
    void newRound(const std::string& phase);
    // A new round controller on the bench's seats, bound to the table double.
    rounds::Rounds& startRound();
    // Gives seat `player` (1..4) a laid-out hand of these cards (value, suit).
    void deal(int player, const std::vector<std::pair<int, int>>& cards);
    // The extension requests sent, as (command, record).
    std::vector<platform::gsv::ExtensionRequest> sent() const { return client.sent<platform::gsv::ExtensionRequest>(); }

    support::Harness harness;
    NoTableApp app;
    connection::Start_gsv gsv;
    platform::gsv::RecordingClient client{harness.loop()};
    TableDouble table;
    std::unique_ptr<rounds::Rounds> rounds;
};

}  // namespace rounds_test

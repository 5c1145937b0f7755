#pragma once
// The badges' test bench: the shared game state, four seat panels that carry the real badge art (a plain panel
// holding `comboIcon` and `avoidIcon`, as the table's panels do), the game-server client's recording double with a
// table room joined, and the round and trick-play steps of a "Call" reply recorded in order.
//
// `look(panel)` writes what a panel's badge shows in one line, so that tables of cases compare whole badges:
//   "hidden"                         the badge is not on show
//   "mark=spades #7 (word=spades)"   parts that show, then hidden parts in brackets, each with its frame
// The number reads "#n" for frames 1 to 13, "#zero" (frame 14) and "#pass" (frame 16); "ring" is the With ring.

#include <memory>
#include <string>
#include <vector>

#include "badges/CallActions.h"
#include "badges/SeatPanels.h"
#include "badges/TableBadges.h"
#include "connection/AppLink.h"
#include "connection/Start_gsv.h"
#include "platform/display/Container.h"
#include "platform/display/MovieClip.h"
#include "platform/gsv/GsvObject.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "platform/library/Library.h"
#include "support/Harness.h"

namespace badges_test {

using platform::gsv::GsvObject;

class NoTableApp : public connection::AppLink {
public:
    connection::TableParts* displayedTable() override { return nullptr; }
    int chosenAvatar() const override { return 1; }
};

// Four seat panels with the shipped badge and void-marker art; the void markers start hidden.
class PanelsDouble : public badges::SeatPanels {
public:
    explicit PanelsDouble(platform::Library& library) {
        for (int i = 0; i < 4; ++i) {
            auto panel = std::make_shared<platform::Container>();
            panel->setName("panel" + std::to_string(i));
            if (auto badge = library.make("badge_combo_icon")) {
                badge->setName("comboIcon");
                badge->setVisible(false);
                panel->addChild(badge);
            }
            if (auto avoid = library.make("badge_avoid_icon")) {
                avoid->setName("avoidIcon");
                avoid->setVisible(false);
                panel->addChild(avoid);
            }
            panels.push_back(panel);
        }
    }

    platform::Container* seatPanel(int panel) override {
        return panel >= 0 && panel < static_cast<int>(panels.size()) ? panels[static_cast<std::size_t>(panel)].get()
                                                                     : nullptr;
    }
    int language() const override { return lang; }

    platform::MovieClip* part(int panel, const std::string& name) {
        return dynamic_cast<platform::MovieClip*>(seatPanel(panel)->find("comboIcon.icon." + name));
    }
    bool avoidShown(int panel) { return seatPanel(panel)->find("avoidIcon")->visible(); }
    std::vector<bool> avoids() { return {avoidShown(0), avoidShown(1), avoidShown(2), avoidShown(3)}; }

    // What the badge of `panel` shows (see the file's header).
    std::string look(int panel);
    std::vector<std::string> looks() { return {look(0), look(1), look(2), look(3)}; }

    std::vector<std::shared_ptr<platform::Container>> panels;
    int lang = 1;
};

class RecordingActions : public badges::CallActions {
public:
    void UpdateTricksText(int p1, int p2, int p3, int p4) override {
        calls.push_back("UpdateTricksText " + std::to_string(p1) + std::to_string(p2) + std::to_string(p3) +
                        std::to_string(p4));
    }
    void play_call() override { calls.push_back("play_call"); }
    void startOrvantaRound(int index, int trump, int tricks, int countLimit) override {
        calls.push_back("OrvantaRound index " + std::to_string(index) + " trump " + std::to_string(trump) + " tricks " +
                        std::to_string(tricks) + " limit " + std::to_string(countLimit));
    }
    void activateCards() override { calls.push_back("activateCards"); }

    std::vector<std::string> calls;
};

// The whole bench, online by default with the local player in chair 0 and a table room joined.
class BadgeBench {
public:
    BadgeBench();

    // The per-round state as a new deal leaves it, with the phase set.
    void newRound(const std::string& phase = "bid");
    // Player N's stored bid, as a "Bid" reply or the offline engine leaves it.
    void bid(int player, int number, int suit) {
        gsv.bidOf(player) = number;
        gsv.suitOf(player) = suit;
    }

    support::Harness harness;
    NoTableApp app;
    connection::Start_gsv gsv;
    platform::Library library;
    PanelsDouble panels{library};
    platform::gsv::RecordingClient client{harness.loop()};
    platform::gsv::Client* clientInUse = &client;
    RecordingActions actions;
    badges::TableBadges badges;
};

// [SECTION] Records as the server sends them

// A "Bid" reply with a bid of player `pl`, the turn passing to the next player.
GsvObject bidReply(int pl, int number, int suit);
// A "Bid" reply with a pass of player `pl`.
GsvObject passReply(int pl, const std::string& text = "pass");
// A "Call" reply: the four final calls, then the keys of a reply to the bid winner's final bid or to a call.
GsvObject finalBidReply(std::vector<int> calls, int trn, int bw, int fc, int fs, int lc,
                        const std::string& stat = "call");
GsvObject callerReply(std::vector<int> calls, int trn, bool isLastCall);

}  // namespace badges_test

#pragma once
// Test doubles for what the connection object reaches beyond itself: a table screen with four seat panels (each
// with its turn light, countdown, seat badge and picture clip), its trick layer and hand strip, and an app that
// shows it or another screen. The table's teardown calls are recorded in order.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "connection/ARRANGE.h"
#include "connection/AppLink.h"
#include "connection/Start_gsv.h"
#include "connection/TableParts.h"
#include "platform/display/Container.h"
#include "platform/display/MovieClip.h"
#include "support/Harness.h"

namespace connection_test {

// The frames of a seat panel's turn light: at rest on "show", lit while it plays on from there.
inline constexpr int kLightFrames = 12;
inline constexpr int kShowFrame = 3;

inline std::shared_ptr<platform::MovieClip> clip(const std::string& name, int frames, int at = 1) {
    auto c = std::make_shared<platform::MovieClip>();
    c->setName(name);
    c->setTotalFrames(frames);
    c->gotoAndStop(at);
    return c;
}

struct SeatPanel {
    std::shared_ptr<platform::Container> panel = std::make_shared<platform::Container>();
    std::shared_ptr<platform::MovieClip> led = clip("led", kLightFrames, kLightFrames);
    std::shared_ptr<platform::MovieClip> timer = clip("timer_human", 11, 7);
    std::shared_ptr<platform::MovieClip> avatar = clip("avatar", 4, 1);
    std::shared_ptr<platform::Container> badge = std::make_shared<platform::Container>();

    explicit SeatPanel(int index) {
        panel->setName("panel" + std::to_string(index));
        led->addLabel("show", kShowFrame);
        auto picture = std::make_shared<platform::Container>();
        picture->setName("player_image");
        picture->addChild(timer);
        picture->addChild(avatar);
        panel->addChild(picture);
        badge->setName("comboIcon");
        panel->addChild(badge);
        panel->addChild(led);
    }
};

class TableDouble : public connection::TableParts {
public:
    explicit TableDouble(connection::Start_gsv& gsv) : arrange(gsv, *this) {
        for (int i = 0; i < 4; ++i) panels.emplace_back(i);
        trick->setName("play_area_mc_cards");
        strip->setName("container_cards");
    }

    platform::Container* seatPanel(int panel) override {
        return panel >= 0 && panel < 4 ? panels[static_cast<std::size_t>(panel)].panel.get() : nullptr;
    }
    platform::Container& trickLayer() override { return *trick; }
    platform::Container& handStrip() override { return *strip; }
    connection::ARRANGE& dispatcher() override { return arrange; }
    void resetTricksWon() override { calls.push_back("resetTricksWon"); }
    void destroyOfflineGame() override { calls.push_back("destroyOfflineGame"); }
    void clearTableCardLists() override { calls.push_back("clearTableCardLists"); }

    // The online table's hooks, recorded by name.
    bool leaving() const override { return leavingNow; }
    std::vector<connection::CardView>* trickCards() override { return &trickInPlayOrder; }
    void showTricksWon(const std::array<int, 4>& tricks) override {
        calls.push_back("showTricksWon " + std::to_string(tricks[0]) + std::to_string(tricks[1]) +
                        std::to_string(tricks[2]) + std::to_string(tricks[3]));
    }
    void dimStartVote() override { calls.push_back("dimStartVote"); }
    void enableStartVote() override { calls.push_back("enableStartVote"); }
    void GlowPanel(int chair) override { calls.push_back("GlowPanel " + std::to_string(chair)); }
    void TurnOffGlow() override { calls.push_back("TurnOffGlow"); }
    void glowAutoPlayWhenOn() override { calls.push_back("glowAutoPlayWhenOn"); }
    void clearRestartVote() override { calls.push_back("clearRestartVote"); }
    void bidReply(const platform::gsv::GsvObject&) override {
        calls.push_back("bidReply");
        if (bidThrows) throw std::runtime_error("a badge that fails");
    }
    void passReply(const platform::gsv::GsvObject&) override { calls.push_back("passReply"); }
    void callReply(const platform::gsv::GsvObject&) override { calls.push_back("callReply"); }

    // The panel whose light plays, or -1; fails when more than one does.
    int litPanel() const {
        int lit = -1;
        for (int i = 0; i < 4; ++i) {
            if (panels[static_cast<std::size_t>(i)].led->isPlaying()) {
                if (lit != -1) return -2;
                lit = i;
            }
        }
        return lit;
    }

    std::vector<SeatPanel> panels;
    std::shared_ptr<platform::Container> trick = std::make_shared<platform::Container>();
    std::shared_ptr<platform::Container> strip = std::make_shared<platform::Container>();
    std::vector<std::string> calls;
    bool leavingNow = false;
    bool bidThrows = false;
    std::vector<connection::CardView> trickInPlayOrder;
    connection::ARRANGE arrange;
};

class AppDouble : public connection::AppLink {
public:
    connection::TableParts* displayedTable() override { return table; }
    int chosenAvatar() const override { return avatar; }

    connection::TableParts* table = nullptr;
    int avatar = 3;
};

// A connection object on the virtual clock with its table screen displayed.
class GsvFixture {
public:
    explicit GsvFixture(std::uint32_t seed = 7) : gsv(harness.tweens(), app, seed) { app.table = &table; }

    support::Harness harness;
    AppDouble app;
    connection::Start_gsv gsv;
    TableDouble table{gsv};
};

}  // namespace connection_test

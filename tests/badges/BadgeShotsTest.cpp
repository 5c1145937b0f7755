// The badges drawn for real: four seat panels rendered offscreen through the SDL renderer, in the auction and in
// the calls, checked by their colours. With ORVANTA_SHOTS_DIR set, each scene is also written there as
// badges-*.png to be looked at.
//
// Each scene is drawn twice: on the table's own seat panels (player_1_panel .. player_3_panel, skipped while the
// table's art does not define them), and on a plain stand-in panel (a plate, a picture, a name) that embeds the
// badge and void-marker art by class in the same way, so that the badges are checked apart from the table's art.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "BadgeFixture.h"
#include "platform/display/TextField.h"
#include "support/OffscreenTarget.h"

namespace {

using badges_test::NoTableApp;
using badges_test::RecordingActions;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using Pixel = support::Rgba;
constexpr Pixel kGold{0xE8, 0xB9, 0x23};
constexpr Pixel kPassGrey{0x6E, 0x6E, 0x6E};
constexpr Pixel kBadgeGreen{0x1E, 0x6A, 0x40};

constexpr std::string_view kStandInPanel = R"({
  "shot_seat_panel": {
    "children": [
      { "name": "plate", "draw": [{ "rect": [0, 0, 350, 280], "radius": 18, "fill": "#000000", "alpha": 0.55 }] },
      { "name": "player_image", "kind": "container", "children": [
          { "name": "face", "draw": [{ "circle": [120, 118, 92], "fill": "#C98B4A",
                                        "stroke": { "width": 5, "color": "#6B4423" } },
                                      { "circle": [90, 100, 10], "fill": "#1B1B1B" },
                                      { "circle": [150, 100, 10], "fill": "#1B1B1B" },
                                      { "rect": [92, 150, 56, 10], "radius": 5, "fill": "#6B2A1A" }] }
      ] },
      { "name": "player_name", "text": "", "box": [0, 222, 240, 48], "size": 32, "align": "center" },
      { "name": "comboIcon", "class": "badge_combo_icon", "x": 242, "y": 34 },
      { "name": "avoidIcon", "class": "badge_avoid_icon", "x": 236, "y": 196, "visible": false }
    ]
  }
})";

enum class PanelArt { Table, StandIn };

void PrintTo(PanelArt art, std::ostream* os) {
    *os << (art == PanelArt::Table ? "Table" : "StandIn");
}

struct PanelPlace {
    const char* className;
    double x, y, scale;
};

class ShotPanels : public badges::SeatPanels {
public:
    ShotPanels(platform::Library& library, platform::Container& table, PanelArt art) {
        // Own seat at the bottom, then the next chair on the right, the opposite one at the top, the previous on
        // the left; the other seats are drawn at about 0.65 of the own seat, as the table draws them.
        const PanelPlace onTable[4] = {{"player_1_panel", 735, 620, 0.87},
                                       {"player_2_panel", 1590, 330, 0.65},
                                       {"player_3_panel", 814, 20, 0.65},
                                       {"player_2_panel", 38, 330, 0.65}};
        const PanelPlace standIn[4] = {{"shot_seat_panel", 785, 770, 1},
                                       {"shot_seat_panel", 1610, 380, 0.65},
                                       {"shot_seat_panel", 845, 40, 0.65},
                                       {"shot_seat_panel", 80, 380, 0.65}};
        const PanelPlace* places = art == PanelArt::Table ? onTable : standIn;
        const char* names[4] = {"Nour", "El-Ettem", "Zaflat", "El-King"};
        for (int i = 0; i < 4; ++i) {
            auto panel = library.make(places[i].className);
            panel->setName("panel" + std::to_string(i));
            panel->setPosition(places[i].x, places[i].y);
            panel->setScale(places[i].scale);
            if (auto* name = dynamic_cast<platform::TextField*>(panel->find("player_name"))) name->setText(names[i]);
            panel->find("comboIcon")->setVisible(false);
            table.addChild(panel);
            panels.push_back(panel);
        }
    }
    platform::Container* seatPanel(int panel) override {
        return panel >= 0 && panel < 4 ? panels[static_cast<std::size_t>(panel)].get() : nullptr;
    }
    int language() const override { return lang; }

    // The centre of a panel's badge disc on the screen, and the scale the badge is drawn at.
    platform::Point badgeCentre(int panel) const { return badge(panel)->localToGlobal({40, 40}); }
    double badgeScale(int panel) const {
        const platform::Point c = badgeCentre(panel);
        const platform::Point edge = badge(panel)->localToGlobal({80, 40});
        return std::hypot(edge.x - c.x, edge.y - c.y) / 40;
    }

    std::vector<std::shared_ptr<platform::MovieClip>> panels;
    int lang = 1;

private:
    platform::DisplayObject* badge(int panel) const {
        return panels[static_cast<std::size_t>(panel)]->find("comboIcon");
    }
};

class BadgeShotsTest : public ::testing::TestWithParam<PanelArt> {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ok()) << SDL_GetError();
        ASSERT_TRUE(library.addDefinitions(kStandInPanel, "stand-in panel"));
        if (GetParam() == PanelArt::Table && !library.has("player_1_panel"))
            GTEST_SKIP() << "the table's seat panels are not in the art yet";
        platform::Gradient felt;
        felt.kind = platform::Gradient::Kind::Radial;
        felt.colors = {0x1F7A48, 0x0C4A2A};
        felt.alphas = {1, 1};
        felt.ratios = {0, 255};
        auto ground = std::make_shared<platform::Shape>();
        ground->graphics().beginGradientFill(felt);
        ground->graphics().drawRect(0, 0, kWidth, kHeight);
        ground->graphics().endFill();
        table->addChild(ground);
        panels = std::make_unique<ShotPanels>(library, *table, GetParam());
        badges = std::make_unique<badges::TableBadges>(
            gsv, *panels, [] { return nullptr; }, actions);
        gsv.IsOffline = true;
        gsv.myChair = 0;
        gsv.ResetForNewRound();
    }

    // The auction: the local player made the Dash call, players 2 and 4 bid, player 3 bid and then passed; the
    // hands of players 2 and 4 lack a suit.
    void playAuction() {
        gsv._UserData->DashArray = {"true", "false", "false", "false"};
        gsv.player1Call = "pass";
        badges->_DASH.GetDashIcons();
        bid(2, 7, 2);
        bid(3, 6, 0);
        gsv.player3Call = "pass";
        badges->_PASS.update_pass_icon();
        bid(4, 8, 3);
        gsv._UserData->AvoidArray = {false, true, false, true};
        badges->_Avoid.GetAvoids();
    }
    // The calls: player 4 won with 9 Diamonds; player 2's last bid named Diamonds, so it is With at its bid of 7.
    void playCalls() {
        gsv._UserData->DashArray = {"true", "false", "false", "false"};
        gsv.player1Call = "pass";
        badges->_DASH.GetDashIcons();
        bid(2, 7, 1);
        gsv.player2Call = "pass";
        bid(3, 6, 0);
        gsv.player3Call = "pass";
        badges->_PASS.update_pass_icon();
        bid(4, 8, 1);
        gsv.BidWinner = 4;
        gsv.final_call = 9;
        gsv.final_suit = 1;
        badges->_BID.update_bid_winner_icon();
        gsv.player2_final_call = 7;
        badges->_CALL.update_player2_call_icon();
        gsv._UserData->AvoidArray = {false, false, true, false};
        badges->_Avoid.GetAvoids();
    }
    void bid(int player, int number, int suit) {
        gsv.bidOf(player) = number;
        gsv.suitOf(player) = suit;
        badges->_BID.update_bid_icon(player);
    }
    int goldRing(int panel) {
        const auto c = panels->badgeCentre(panel);
        const double s = panels->badgeScale(panel);
        return screen.countInRing(c.x, c.y, 42 * s, 46 * s, kGold);
    }
    int inDisc(int panel, Pixel colour) {
        const auto c = panels->badgeCentre(panel);
        return screen.countInRing(c.x, c.y, 0, 30 * panels->badgeScale(panel), colour, 40);
    }

    // The file name of a scene's shot.
    std::string shot(const std::string& scene) const {
        return std::string(GetParam() == PanelArt::Table ? "badges-table-" : "badges-stand-in-") + scene + ".png";
    }

    support::OffscreenTarget screen{kWidth, kHeight, support::TextLayout::Fonts};
    support::Harness harness;
    NoTableApp app;
    connection::Start_gsv gsv{harness.tweens(), app, 3};
    platform::Library library;
    std::shared_ptr<platform::Container> table = std::make_shared<platform::Container>();
    std::unique_ptr<ShotPanels> panels;
    RecordingActions actions;
    std::unique_ptr<badges::TableBadges> badges;
};

TEST_P(BadgeShotsTest, TheAuctionShowsBidsAPassAndADash) {
    playAuction();
    screen.draw(*table);
    screen.saveShot(shot("auction"));

    EXPECT_GT(inDisc(0, kGold), 1500) << "the Dash seat's zero sits in a gold circle";
    EXPECT_GT(inDisc(2, kPassGrey), 600) << "the pass badge is grey";
    for (int panel : {1, 3}) {
        EXPECT_GT(inDisc(panel, kBadgeGreen), 300) << "panel " << panel << ": a bid shows on the green plate";
        EXPECT_EQ(goldRing(panel), 0) << "panel " << panel << ": no With ring in the auction";
    }
}

TEST_P(BadgeShotsTest, TheCallsShowTheWinnersTrumpAndTheWithRing) {
    playCalls();
    screen.draw(*table);
    screen.saveShot(shot("calls"));

    EXPECT_GT(goldRing(1), 250) << "player 2 is With the bid winner";
    EXPECT_LT(goldRing(3), 60) << "the winner wears no ring";
    EXPECT_LT(goldRing(2), 60) << "a passed seat wears no ring";
}

TEST_P(BadgeShotsTest, TheWordsReadInArabic) {
    panels->lang = 2;
    playCalls();
    screen.draw(*table);
    screen.saveShot(shot("calls-ar"));
    EXPECT_GT(goldRing(1), 250);
}

INSTANTIATE_TEST_SUITE_P(Panels, BadgeShotsTest, ::testing::Values(PanelArt::Table, PanelArt::StandIn),
                         [](const auto& info) { return info.param == PanelArt::Table ? "Table" : "StandIn"; });

}  // namespace

// The offline game in the app, as a player goes through it: the Menu's single-player button opens the table with
// its game already dealt, the local seat plays (LocalSeatDriver, by the computer seats' strategies) to the
// end-of-game summary, the summary's back button leads to the Menu, the points kept between games grow by the
// local seat's place, and the next game starts again at round 1 with every total at 0. The summary and the sheet
// of a whole game are drawn in both orientations (written to ORVANTA_SHOTS_DIR when it is set, to be looked at).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "ShellApp.h"
#include "connection/Start_gsv.h"
#include "offline/LocalSeatDriver.h"
#include "offline/OfflinePoints.h"
#include "offline/Ranking.h"
#include "offline/ScoreOffline.h"
#include "offline/StartGame.h"
#include "platform/display/TextField.h"
#include "rounds/Rounds.h"
#include "shell/Menu.h"
#include "support/OffscreenTarget.h"
#include "table/Table.h"

namespace {

using shelltest::ShellApp;

// A look per frame; a whole game takes at most about 20 minutes of play.
constexpr double kLookSeconds = 1.0 / 60;
constexpr double kMostGameSeconds = 3600;
// The points a game adds for finishing 1st, 2nd, 3rd or 4th, the 5 for finishing included.
constexpr std::array<std::int64_t, 4> kPointsByPlace{105, 85, 65, 55};

class OfflineGameFlow : public testing::Test {
protected:
    // No game-settings document answers: the Menu opens with its offline roads live.
    void SetUp() override {
        t.start();
        t.harness.advance(0.001);
        ASSERT_NE(t.app->screenAs<shell::Menu>("Menu"), nullptr);
    }

    table::Table* table() { return t.app->screenAs<table::Table>("table"); }
    connection::Start_gsv& gsv() { return *t.app->gsv_class; }
    std::optional<std::int64_t> storedPoints() {
        return t.harness.storage().open(offline::StartGame::kStoreName).getInt(offline::StartGame::kPointsKey);
    }

    // From the Menu's single-player button: the table on display with its first round dealt and the Dash question
    // up, before any time has passed.
    table::Table& openTable() {
        t.harness.tap("singlePlayerBtn");
        table::Table* screen = table();
        if (!screen) throw std::runtime_error("the single-player button did not open the table");
        return *screen;
    }

    // Plays until the summary shows; answers whether it did.
    bool playToSummary(table::Table& screen) {
        offline_test::LocalSeatDriver driver(t.harness.stage(), *t.app);
        for (double elapsed = 0; elapsed < kMostGameSeconds && driver.faults().empty(); elapsed += kLookSeconds) {
            if (screen.BolaEndMc->visible()) return true;
            driver.act();
            t.harness.advance(kLookSeconds);
        }
        for (const std::string& fault : driver.faults()) ADD_FAILURE() << fault;
        return false;
    }

    // The local seat's place, 0 for 1st, by the final totals (equal totals go in seat order).
    static int localPlace(const offline::SeatValues& totals) { return offline::CheckKingKooz(totals).placeOfSeat[0]; }

    ShellApp t;
};

TEST_F(OfflineGameFlow, FromTheMenuThroughAWholeGameToTheSummaryAndBackThenANewGameFromRoundOne) {
    table::Table& first = openTable();
    // The Menu starts the engine itself: the deal and the Dash question are up before the loop turns.
    ASSERT_TRUE(first._OFFLINEGame->started());
    EXPECT_EQ(gsv().current_state, "dashCall");
    EXPECT_EQ(gsv().current_round, 1);
    ASSERT_NE(t.app->rounds, nullptr);
    ASSERT_NE(t.harness.find("panel_dash_call_mc.panel_content.no"), nullptr);
    EXPECT_EQ(storedPoints(), offline::kDefaultMyPoints) << "a first game finds the points at 100";

    ASSERT_TRUE(playToSummary(first));
    const offline::SCORE_OFFLINE& scorer = *first._OFFLINEGame->_SCORE_OFFLINE;
    const offline::SeatValues totals = scorer.totals();
    const int rounds = static_cast<int>(scorer.score().rows().size());
    EXPECT_TRUE(rounds == 18 || rounds == 22 || rounds == 26) << rounds << " rounds";
    const int place = localPlace(totals);
    const std::int64_t afterFirst = offline::kDefaultMyPoints + kPointsByPlace[static_cast<std::size_t>(place)];
    EXPECT_EQ(storedPoints(), afterFirst) << "the local seat finished " << place + 1;
    auto* level = dynamic_cast<platform::TextField*>(first.panel0->find("panel_score.level"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->text(), std::to_string(offline::levelFor(afterFirst)));

    // The summary's back button leaves the table for the Menu.
    t.harness.tap("BolaEndMc.back");
    t.harness.advance(0.5);
    EXPECT_EQ(table(), nullptr);
    ASSERT_NE(t.app->screenAs<shell::Menu>("Menu"), nullptr);
    EXPECT_EQ(t.app->rounds, nullptr) << "no round outlives its table";
    EXPECT_EQ(storedPoints(), afterFirst) << "leaving keeps the points";

    // The next game: round 1, every total 0, an empty sheet, and the level from the points kept.
    table::Table& second = openTable();
    ASSERT_TRUE(second._OFFLINEGame->started());
    EXPECT_EQ(gsv().current_round, 1);
    EXPECT_EQ(gsv().current_state, "dashCall");
    EXPECT_EQ(second._OFFLINEGame->_SCORE_OFFLINE->totals(), (offline::SeatValues{0, 0, 0, 0}));
    EXPECT_TRUE(second._OFFLINEGame->_SCORE_OFFLINE->score().rows().empty());
    for (int panel = 0; panel < 4; ++panel) {
        auto* points = dynamic_cast<platform::TextField*>(second.seatPanel(panel)->find("panel_score.points"));
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(points->text(), "0") << "panel " << panel;
    }
    auto* secondLevel = dynamic_cast<platform::TextField*>(second.panel0->find("panel_score.level"));
    ASSERT_NE(secondLevel, nullptr);
    EXPECT_EQ(secondLevel->text(), std::to_string(offline::levelFor(afterFirst)));

    // Played through too, it adds its place's points to what the first game left.
    ASSERT_TRUE(playToSummary(second));
    const offline::SCORE_OFFLINE& secondScorer = *second._OFFLINEGame->_SCORE_OFFLINE;
    // Counted from round 1 again, the second game also lasts 18 rounds at the least.
    EXPECT_GE(secondScorer.score().rows().size(), 18u);
    const int secondPlace = localPlace(secondScorer.totals());
    EXPECT_EQ(storedPoints(), afterFirst + kPointsByPlace[static_cast<std::size_t>(secondPlace)]);
}

// The end of a whole game drawn by the backend's renderer, in each orientation: the summary over the table, then
// the score sheet it opens with a row for every round.
class OfflineGameEndDrawn : public testing::TestWithParam<std::array<int, 2>> {
protected:
    // The fonts are installed before the app is made, so that every text lays out with them.
    support::OffscreenTarget target{GetParam()[0], GetParam()[1], support::TextLayout::Fonts};
    ShellApp t{GetParam()[0], GetParam()[1]};

    std::string shot(const std::string& scene) const {
        return "wholegame-" + scene + "-" + std::to_string(GetParam()[0]) + "x" + std::to_string(GetParam()[1]) +
               ".png";
    }
    // Pixels inside `object`'s box on the stage that differ from the table's felt under it before it showed.
    int drawnInside(const platform::DisplayObject& object, platform::Rgb background) {
        const platform::Rect box = object.getBounds(&t.harness.stage());
        const int x0 = std::max(0, static_cast<int>(box.x)), y0 = std::max(0, static_cast<int>(box.y));
        const int x1 = std::min(target.width(), static_cast<int>(box.x + box.width));
        const int y1 = std::min(target.height(), static_cast<int>(box.y + box.height));
        return target.countNot(background, x0, y0, x1, y1);
    }
};

TEST_P(OfflineGameEndDrawn, TheSummaryAndTheFullSheetAreDrawnOnScreen) {
    ASSERT_TRUE(target.ok());
    t.start();
    t.harness.advance(0.001);
    t.harness.tap("singlePlayerBtn");
    table::Table* screen = t.app->screenAs<table::Table>("table");
    ASSERT_NE(screen, nullptr);
    offline_test::LocalSeatDriver driver(t.harness.stage(), *t.app);
    for (double elapsed = 0; elapsed < kMostGameSeconds && !screen->BolaEndMc->visible(); elapsed += kLookSeconds) {
        driver.act();
        t.harness.advance(kLookSeconds);
    }
    ASSERT_TRUE(driver.faults().empty()) << driver.faults().front();
    ASSERT_TRUE(screen->BolaEndMc->visible());
    t.harness.advance(1);

    constexpr platform::Rgb kBlack = 0x000000;
    target.draw(t.harness.stage(), kBlack);
    target.saveShot(shot("summary"));
    const platform::Rect summary = screen->BolaEndMc->getBounds(&t.harness.stage());
    EXPECT_GE(summary.x, -1);
    EXPECT_GE(summary.y, -1);
    EXPECT_LE(summary.x + summary.width, GetParam()[0] + 1) << "the summary fits the screen";
    EXPECT_LE(summary.y + summary.height, GetParam()[1] + 1);
    const double area = summary.width * summary.height;
    EXPECT_GT(drawnInside(*screen->BolaEndMc, kBlack), area * 0.9) << "the summary is drawn over its whole box";

    t.harness.tap("BolaEndMc.score");
    ASSERT_TRUE(screen->_ScoreSheet->visible());
    t.harness.advance(1);
    target.draw(t.harness.stage(), kBlack);
    target.saveShot(shot("sheet"));
    const std::size_t rounds = screen->_OFFLINEGame->_SCORE_OFFLINE->score().rows().size();
    platform::Container* list = screen->_ScoreSheet->scores();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(static_cast<std::size_t>(list->numChildren()), rounds + 1) << "a row per round after the background";
}

INSTANTIATE_TEST_SUITE_P(Orientations, OfflineGameEndDrawn,
                         testing::Values(std::array<int, 2>{1920, 1080}, std::array<int, 2>{1080, 1920}),
                         [](const auto& info) { return info.param[0] > info.param[1] ? "Landscape" : "Portrait"; });

}  // namespace

// A whole online game in one process: the app, its seat played by taps of the seat driver, and three scripted
// seats against the real zone with the table extension, to the end-of-game summary and back Home.
//
// FIXME: one round over WebSocket against the server binary on 127.0.0.1 is not played here yet: the binary paces
// its table in real time (1.5 s a reply), so a round takes minutes of wall clock, and the scripted seats speak only
// the in-memory transport.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LoopbackTable.h"
#include "cards/core/CardText.h"
#include "cards/visual/TableDeck.h"
#include "online/TableServices.h"
#include "support/OffscreenTarget.h"
#include "support/OnlineSeatDriver.h"
#include "table/LanguageShots.h"

namespace connection_test {
namespace {

// A hand or card text in a reply to `seat` that belongs to another seat and is not hidden.
std::optional<std::string> cardOfAnotherSeat(const gsv::ExtensionResponse& r, int seat) {
    auto shown = [](const std::optional<std::string>& text) {
        return text && !text->empty() && !online::hiddenHandSize(*text);
    };
    for (int n = 1; n <= 4; ++n)
        if (n != seat && shown(r.params.getText("krt" + std::to_string(n))))
            return r.command + " krt" + std::to_string(n) + " to seat " + std::to_string(seat);
    const auto player = r.params.getInt("Pl");
    if (r.command != "Card" && player && *player != seat && shown(r.params.getText("krt")))
        return r.command + " krt of seat " + std::to_string(*player) + " to seat " + std::to_string(seat);
    if (r.command == "Card" && player && *player != seat && shown(r.params.getText("krt")))
        return "Card krt of seat " + std::to_string(*player) + " to seat " + std::to_string(seat);
    return std::nullopt;
}

// Each shape and language of the table's pictures; with ORVANTA_SHOTS_DIR set, a trick, the score sheet and the
// summary are drawn there as online-<scene>-<shape>.png.
class OnlineWholeGame : public LoopbackTable, public ::testing::WithParamInterface<tabletest::LanguageShot> {
protected:
    OnlineWholeGame() : LoopbackTable(GetParam().w, GetParam().h, GetParam().lang) {}

    static bool drawing() { return std::getenv("ORVANTA_SHOTS_DIR") != nullptr; }
    void shoot(const std::string& scene) {
        if (!drawing()) return;
        target->draw(harness.stage());
        target->saveShot("online-" + scene + "-" + GetParam().name + ".png");
    }

    // Watches every reply of the table to `client`, the client of `seat`.
    void watch(gsv::Client& client, int seat, bool app) {
        watching += client.events().extensionResponse.connect([this, seat, app](const gsv::ExtensionResponse& r) {
            if (auto leak = cardOfAnotherSeat(r, seat)) leaks.push_back(*leak);
            if (!app || r.command != "Card") return;
            const auto player = r.params.getInt("Pl");
            const auto value = r.params.getInt("CV");
            const auto suit = r.params.getInt("CS");
            if (player && *player == seat && value && suit) appSeatCards.push_back({*value, *suit});
            if (r.params.getBool("TF").value_or(false)) {
                std::array<int, 4> won{};
                for (int n = 1; n <= 4; ++n) won[n - 1] = r.params.getInt(std::to_string(n) + "T").value_or(-1);
                serverTricks.push_back(won);
            }
            if (r.params.getBool("RF").value_or(false)) lastRoundEnd = r.params;
        });
    }

    std::vector<std::string> leaks;
    std::vector<velmora::core::Card> appSeatCards;
    // The tricks won after every trick, as the server counted them and as the app showed them.
    std::vector<std::array<int, 4>> serverTricks, shownTricks;
    std::optional<gsv::GsvObject> lastRoundEnd;
    platform::Connections watching;
    std::unique_ptr<support::OffscreenTarget> target =
        drawing() ? std::make_unique<support::OffscreenTarget>(GetParam().w, GetParam().h, support::TextLayout::Fonts)
                  : nullptr;
};

TEST_P(OnlineWholeGame, TheAppsSeatPlaysAWholeGameByTapsToTheSummaryAndBackHome) {
    const int room = createTable();
    ASSERT_NE(room, 0);
    watch(*gsv().gsv, 1, true);
    // The other seats play from their own hands as the computer seats do.
    seatThree(room, tabletest::SeatPlayer::Play::Strategies);
    for (std::size_t i = 0; i < seats.size(); ++i) watch(seats[i]->client(), static_cast<int>(i) + 2, false);
    support::OnlineSeatDriver driver(harness.stage(), *app);

    bool trickShot = false;
    constexpr double kStep = 0.05;
    constexpr double kLongestGame = 4 * 3600;
    for (double t = 0; t < kLongestGame; t += kStep) {
        harness.advance(kStep);
        driver.act();
        if (table::Table* screen = table()) {
            const auto& tricks = *screen->_TRICKS;
            const std::array<int, 4> now{tricks.P1TricksWon, tricks.P2TricksWon, tricks.P3TricksWon,
                                         tricks.P4TricksWon};
            if (now != std::array<int, 4>{} && (shownTricks.empty() || shownTricks.back() != now))
                shownTricks.push_back(now);
            // The second round's third trick, whole on the table.
            if (!trickShot && gsv().current_round == 2 && gsv().tableDeck->numChildren() == 4 &&
                now[0] + now[1] + now[2] + now[3] == 2) {
                trickShot = true;
                harness.advance(0.15);
                shoot("trick");
            }
        }
        if (!driver.faults().empty()) break;
        if (table() && table()->BolaEndMc->visible()) break;
    }
    ASSERT_TRUE(driver.faults().empty()) << driver.faults().front();
    ASSERT_NE(table(), nullptr);
    ASSERT_TRUE(table()->BolaEndMc->visible()) << "the game reached its summary";
    EXPECT_TRUE(leaks.empty()) << leaks.front();

    // Every card of the app's seat was the driver's: the server never played for it.
    EXPECT_EQ(appSeatCards, driver.cardsPlayed());
    EXPECT_GT(driver.moves().cards, 0);
    EXPECT_EQ(driver.moves().noDash, gsv().current_round);

    // Every trick's counts and the totals shown are the server's, and so are the score sheet's lists.
    EXPECT_EQ(shownTricks, serverTricks);
    EXPECT_EQ(serverTricks.size(), static_cast<std::size_t>(13 * gsv().current_round));
    ASSERT_TRUE(lastRoundEnd.has_value());
    EXPECT_EQ(gsv()._SCORE->P1Score, lastRoundEnd->getInt("1scr"));
    EXPECT_EQ(gsv()._SCORE->P2Score, lastRoundEnd->getInt("2scr"));
    EXPECT_EQ(gsv()._SCORE->P3Score, lastRoundEnd->getInt("3scr"));
    EXPECT_EQ(gsv()._SCORE->P4Score, lastRoundEnd->getInt("4scr"));
    EXPECT_EQ(gsv()._SCORE->sheetRows().size(), static_cast<std::size_t>(gsv().current_round));
    EXPECT_EQ(gsv()._SCORE->P1ArrayScore.back(), std::to_string(*lastRoundEnd->getInt("1scr")))
        << "the sheet's last row holds the totals";
    int above = 0;
    for (int n = 2; n <= 4; ++n) above += *lastRoundEnd->getInt(std::to_string(n) + "scr") > gsv()._SCORE->P1Score;
    EXPECT_EQ(gsv()._SCORE->myPlace, above + 1) << "the local place by the server's totals";

    harness.advance(0.5);
    shoot("summary");
    table()->ScoreSheetClickedBolaEnd();
    harness.advance(0.5);
    shoot("sheet");
    table()->ScoreSheetClickedBolaEnd();

    // The summary's back button: Home half a second later, no card view left.
    harness.tap("BolaEndMc.back");
    harness.advance(0.4);
    EXPECT_EQ(app->current_layout, "table");
    harness.advance(0.2);
    EXPECT_EQ(app->current_layout, "home");
    EXPECT_EQ(gsv().tableDeck->numChildren(), 0);
    for (const auto& seat : gsv().players) EXPECT_TRUE(!seat || !seat->playerDeck || seat->playerDeck->cards.empty());
}

INSTANTIATE_TEST_SUITE_P(Shapes, OnlineWholeGame, tabletest::kLanguageShots, tabletest::languageShotName);

}  // namespace
}  // namespace connection_test

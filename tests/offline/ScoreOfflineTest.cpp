// The offline scorer on the table screen, on the virtual clock: the round's end in its two steps, what a scored
// round leaves on the panels, the badges, the sheet's rows and the game's summary, the local player's points and
// level at a game's end, and the scorer's delayed calls once the table is gone.
//
// Each round is written into the shared state and the engine's trick counters as the engine leaves them after
// the thirteenth trick; the scorer is then started as the engine starts it.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] The round's end
//   [SECTION] Scored rounds
//   [SECTION] The game's end
//   [SECTION] Leaving the table

#include "offline/ScoreOffline.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numeric>
#include <string>
#include <variant>
#include <vector>

#include "connection/Start_gsv.h"
#include "offline/StartGame.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace {

using offline::SeatValues;

// [SECTION] Fixture

enum class Dash { Yes, No };

// A finished round as the engine leaves it.
struct Round {
    SeatValues calls;
    SeatValues tricks;
    int bidWinner;
    int lastCaller;
    int trump;
    // The seat that is With the bid winner, 0 for none.
    int withSeat = 0;
    Dash localDash = Dash::No;
};

std::string textOf(platform::DisplayObject* field) {
    auto* t = dynamic_cast<platform::TextField*>(field);
    return t ? t->text() : "<no text field>";
}

int frameOf(platform::DisplayObject* clip) {
    auto* c = dynamic_cast<platform::MovieClip*>(clip);
    return c ? c->currentFrame() : -1;
}

// The offline table opened through the app, with its engine started; `beforeStart` may fill the stores first.
class OfflineTable {
public:
    explicit OfflineTable(const std::function<void(platform::MemoryStorage&)>& beforeStart = {}) {
        if (beforeStart) beforeStart(t.harness.storage());
        screen = t.openTable(shelltest::ShellApp::Game::Offline);
        app = t.app.get();
        // The table starts its engine on the next turn of the loop.
        t.harness.advance(0);
    }

    bool ready() const { return screen != nullptr && screen->_OFFLINEGame && screen->_OFFLINEGame->started(); }
    offline::StartGame& engine() { return *screen->_OFFLINEGame; }
    offline::SCORE_OFFLINE& scorer() { return *engine()._SCORE_OFFLINE; }
    connection::Start_gsv& gsv() { return *app->gsv_class; }

    // The round's end as the engine reaches it: the calls, tricks, Dash, With and auction of a round, then the
    // scorer started. Time is the caller's to advance.
    void finish(const Round& r) {
        connection::Start_gsv& g = gsv();
        for (int seat = 1; seat <= 4; ++seat) {
            g.finalCallOf(seat) = r.calls[static_cast<std::size_t>(seat - 1)];
            for (int other = 1; other <= 4; ++other)
                if (other != seat) g.withOf(seat, other) = offline::kNoSuit;
        }
        if (r.withSeat != 0) g.withOf(r.withSeat, r.bidWinner) = r.trump;
        g.player1Dash = r.localDash == Dash::Yes ? "true" : "false";
        g.BidWinner = r.bidWinner;
        g.last_caller = r.lastCaller;
        g.final_suit = r.trump;
        g.current_state = "PLAYING";
        offline::StartGame& e = engine();
        e.P1TricksWon = r.tricks[0];
        e.P2TricksWon = r.tricks[1];
        e.P3TricksWon = r.tricks[2];
        e.P4TricksWon = r.tricks[3];
        scorer().GetScoreData();
    }

    // A whole round's end, both steps and the hand-over.
    void play(const Round& r) {
        finish(r);
        t.harness.advance(0.25);
    }

    std::string points(int panel) { return textOf(screen->seatPanel(panel)->find("panel_score.points")); }
    std::string level(int panel) { return textOf(screen->seatPanel(panel)->find("panel_score.level")); }
    int badge(int panel) { return frameOf(screen->seatPanel(panel)->find("tarteb")); }
    SeatValues gsvBadges() { return {gsv().P1tarteb, gsv().P2tarteb, gsv().P3tarteb, gsv().P4tarteb}; }

    shelltest::ShellApp t;
    shell::orvanta_web9* app = nullptr;
    table::Table* screen = nullptr;
};

// Seats 1 and 2 make 4 each (the bid winner and the seat With it, 24 each), seat 3 makes 3 and seat 4 is the only
// one to miss: 24, 24, 13, -11.
const Round kTiedLead{{4, 4, 3, 1}, {4, 4, 3, 2}, 1, 4, 2, 2};
// Every seat misses: nothing scored, and the next scored round counts double.
const Round kNobodyMade{{3, 2, 5, 4}, {4, 1, 6, 2}, 3, 2, 0};
// Three seats make 3, 3 and 2, the bid winner (seat 4) is the only one to miss: 13, 13, 12, -21.
const Round kBidWinnerAlone{{3, 3, 2, 4}, {3, 3, 2, 5}, 4, 3, 4};
// The local seat makes its Dash call in a round under 13 (40) and seat 2, the last caller, takes the calls to 11
// and is the only one to miss (-21); the bid winner (seat 3) makes 5 and seat 4 makes 3: 40, -21, 25, 13.
const Round kDashAndRisk{{0, 3, 5, 3}, {0, 5, 5, 3}, 3, 2, 1, 0, Dash::Yes};
// The same round without a last caller scores no risk: 40, -11, 25, 13.
const Round kNoLastCaller{{0, 3, 5, 3}, {0, 5, 5, 3}, 3, 0, 1, 0, Dash::Yes};

class ScoreOffline : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(table.ready()); }
    OfflineTable table;
};

// [SECTION] The round's end

TEST_F(ScoreOffline, TheRoundIsScoredATenthOfASecondAfterItIsReadAndOnlyOnce) {
    table.finish(kTiedLead);
    EXPECT_EQ(table.gsv().total_call_tricks, 12) << "the calls are added up as the round is read";
    EXPECT_EQ(table.scorer().totals(), (SeatValues{0, 0, 0, 0}));
    EXPECT_EQ(table.scorer().lastRound(), nullptr);
    // A second start of the same round's scoring must not count it twice.
    table.scorer().GetScoreData();

    table.t.harness.advance(0.09);
    EXPECT_EQ(table.scorer().totals(), (SeatValues{0, 0, 0, 0})) << "the scoring waits 0.1 s";
    EXPECT_EQ(table.points(0), "0");

    table.t.harness.advance(0.02);
    EXPECT_EQ(table.scorer().totals(), (SeatValues{24, 24, 13, -11}));
    EXPECT_EQ(table.points(1), "24");
    ASSERT_NE(table.scorer().lastRound(), nullptr);
    EXPECT_TRUE(table.scorer().lastRound()->flags.OnlyLoser);
    EXPECT_EQ(table.gsv().total_call_tricks, 12) << "the round's end waits another 0.1 s";

    table.t.harness.advance(1);
    EXPECT_EQ(table.scorer().totals(), (SeatValues{24, 24, 13, -11}));
    EXPECT_EQ(table.scorer().score().rows().size(), 1u);
}

TEST_F(ScoreOffline, TheEnginesRoundEndFollowsATenthOfASecondAfterTheScoring) {
    table.finish(kTiedLead);
    table.t.harness.advance(0.19);
    ASSERT_EQ(table.scorer().score().rows().size(), 1u);
    EXPECT_EQ(table.gsv().total_call_tricks, 12) << "the round's end waits 0.1 s after the scoring";
    table.t.harness.advance(0.02);
    // The round's end clears the round for the next deal, beginning with the scorer's flags.
    EXPECT_EQ(table.gsv().total_call_tricks, 0) << "the engine's RoundFinished ran";
    ASSERT_NE(table.scorer().lastRound(), nullptr);
    EXPECT_FALSE(table.scorer().lastRound()->flags.OnlyLoser) << "the round's end clears the scorer's flags";
    EXPECT_EQ(table.scorer().totals(), (SeatValues{24, 24, 13, -11})) << "the totals stay for the game";
}

// [SECTION] Scored rounds

TEST_F(ScoreOffline, EveryScoredRoundRedrawsTheTotalsTheBadgesAndTheSheet) {
    struct Step {
        Round round;
        SeatValues totals;
        SeatValues frames;  // panels 0 to 3
        bool within14;
    };
    // Equal totals take their places in seat order; a round nobody made leaves everything as it was.
    const Step steps[] = {
        {kTiedLead, {24, 24, 13, -11}, {2, 6, 11, 14}, true},
        {kNobodyMade, {24, 24, 13, -11}, {2, 6, 11, 14}, true},
        {kBidWinnerAlone, {50, 50, 37, -53}, {2, 6, 11, 14}, true},
        {kDashAndRisk, {90, 29, 62, -40}, {2, 11, 6, 14}, false},
        {kNoLastCaller, {130, 18, 87, -27}, {2, 11, 6, 14}, false},
    };
    for (const Step& step : steps) {
        table.play(step.round);
        SCOPED_TRACE("round " + std::to_string(table.scorer().score().rows().size()));
        EXPECT_EQ(table.scorer().totals(), step.totals);
        for (int panel = 0; panel < 4; ++panel) {
            EXPECT_EQ(table.points(panel), std::to_string(step.totals[static_cast<std::size_t>(panel)]));
            EXPECT_EQ(table.badge(panel), step.frames[static_cast<std::size_t>(panel)]) << "panel " << panel;
        }
        EXPECT_EQ(table.gsvBadges(), step.frames);
        EXPECT_EQ(table.scorer().Check14PointsDiff(), step.within14);
    }
    EXPECT_EQ(table.scorer().FinalScoreArray(), (SeatValues{130, 87, 18, -27}));

    // The rows handed to the sheet, one per round and numbered from 1, the round nobody made included.
    const std::vector<table::ScoreRowValues> rows = offline::sheetRows(table.scorer().score());
    ASSERT_EQ(rows.size(), std::size(steps));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Round& r = steps[i].round;
        EXPECT_EQ(rows[i].round, static_cast<int>(i) + 1);
        EXPECT_EQ(rows[i].totals, steps[i].totals);
        EXPECT_EQ(rows[i].calls, r.calls);
        EXPECT_EQ(rows[i].tricks, r.tricks);
        EXPECT_EQ(rows[i].trump, r.trump);
        EXPECT_EQ(rows[i].bidWinner, r.bidWinner);
        EXPECT_EQ(rows[i].overUnder, std::accumulate(r.calls.begin(), r.calls.end(), 0) - 13);
    }
    EXPECT_EQ(rows[1].overUnder, 1);
    EXPECT_EQ(rows[3].overUnder, -2);
}

// [SECTION] The game's end

TEST(ScoreOfflineGameEnd, ThePointsAreStoredAndFlushedAndTheSummaryIsFilledByPlace) {
    using Stored = std::variant<std::monostate, std::int64_t, double, std::string>;
    struct Case {
        const char* name;
        Stored stored;
        Round round;
        std::int64_t points;
        const char* levelBefore;
        const char* levelAfter;
        SeatValues seatAtPlace;
    };
    // Seat 2 makes 5 as the bid winner (25) and seat 1 its 4 (14): the local player is second.
    const Round second{{4, 5, 3, 2}, {4, 5, 2, 2}, 2, 4, 1};
    // Seats 4 and 2 share the lead at 24, the local player is third at 13.
    const Round third{{3, 4, 1, 4}, {3, 4, 2, 4}, 4, 3, 3, 2};
    const Case cases[] = {
        {"first game, tied first", {}, kTiedLead, 205, "1", "2", {1, 2, 3, 4}},
        {"first game, second", {}, second, 185, "1", "1", {2, 1, 4, 3}},
        {"first game, third behind a shared lead", {}, third, 165, "1", "1", {2, 4, 1, 3}},
        {"stored text", std::string("abc"), second, 185, "1", "1", {2, 1, 4, 3}},
        {"stored negative", std::int64_t{-5}, kTiedLead, 205, "1", "2", {1, 2, 3, 4}},
        {"stored fraction", 1.5, kTiedLead, 205, "1", "2", {1, 2, 3, 4}},
        {"stored whole real", 250.0, second, 335, "2", "3", {2, 1, 4, 3}},
        {"stored count", std::int64_t{250}, kTiedLead, 355, "2", "3", {1, 2, 3, 4}},
    };
    const std::string names[] = {"Ann", "Bob", "Cid", "Dee"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfflineTable table([&](platform::MemoryStorage& storage) {
            platform::KeyValueStore& store = storage.open(offline::StartGame::kStoreName);
            if (auto* v = std::get_if<std::int64_t>(&c.stored)) store.setInt(offline::StartGame::kPointsKey, *v);
            if (auto* v = std::get_if<double>(&c.stored)) store.setReal(offline::StartGame::kPointsKey, *v);
            if (auto* v = std::get_if<std::string>(&c.stored)) store.setText(offline::StartGame::kPointsKey, *v);
        });
        ASSERT_TRUE(table.ready());
        platform::MemoryStore* store = table.t.harness.storage().find(offline::StartGame::kStoreName);
        ASSERT_NE(store, nullptr);
        offline::SCORE_OFFLINE& scorer = table.scorer();
        offline::StartGame& engine = table.engine();
        engine.P1Name = names[0];
        engine.P2Name = names[1];
        engine.P3Name = names[2];
        engine.P4Name = names[3];

        scorer.UpdateMyLevelTextOffline();
        EXPECT_EQ(table.level(0), c.levelBefore);
        table.play(c.round);
        const int flushes = store->flushCount();
        scorer.ManageMyLevelOffline();
        EXPECT_EQ(store->getInt(offline::StartGame::kPointsKey), c.points);
        EXPECT_EQ(store->flushCount(), flushes + 1) << "the points are written to disk at once";
        EXPECT_EQ(table.level(0), c.levelAfter);
        auto* level = dynamic_cast<platform::TextField*>(table.screen->seatPanel(0)->find("panel_score.level"));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->format().color, 0xFFFFFFu);
        for (int panel = 1; panel < 4; ++panel) EXPECT_EQ(table.level(panel), "") << "computer seats have no level";

        scorer.UpdateBolaEndKingKooz();
        table::Table& screen = *table.screen;
        const std::array nameFields{screen.P1nametxtFieldBE.get(), screen.P2nametxtFieldBE.get(),
                                    screen.P3nametxtFieldBE.get(), screen.P4nametxtFieldBE.get()};
        const SeatValues& totals = scorer.totals();
        for (std::size_t place = 0; place < 4; ++place) {
            const int seat = c.seatAtPlace[place];
            const auto slot = static_cast<std::size_t>(seat - 1);
            EXPECT_EQ(textOf(screen.BolaEndMc->find("score" + std::to_string(place))), std::to_string(totals[slot]))
                << "place " << place;
            EXPECT_EQ(frameOf(screen.BolaEndMc->find("tarteb" + std::to_string(place + 1))),
                      offline::kStandingFrames[place]);
            EXPECT_EQ(nameFields[place]->text(), names[slot]) << "place " << place;
        }
    }
}

// [SECTION] Leaving the table

TEST(ScoreOfflineLeaving, NoStepOfTheRoundsEndRunsOnceTheTableIsGone) {
    // Left while the scoring waits, and while the hand-over waits.
    for (const double leaveAt : {0.05, 0.15}) {
        SCOPED_TRACE(leaveAt);
        OfflineTable table;
        ASSERT_TRUE(table.ready());
        table.finish(kTiedLead);
        table.t.harness.advance(leaveAt);
        connection::Start_gsv& gsv = table.gsv();
        table.app->addScreen("Menu");
        table.t.harness.advance(0);
        ASSERT_EQ(table.app->screenAs<table::Table>("table"), nullptr);
        // The shared state outlives the table: what a late step would write there shows it ran.
        gsv.P1tarteb = 0;
        gsv.total_call_tricks = 99;
        table.t.harness.advance(1);
        EXPECT_EQ(gsv.P1tarteb, 0) << "no scoring after the table is gone";
        EXPECT_EQ(gsv.total_call_tricks, 99) << "no round end after the table is gone";
    }
}

}  // namespace

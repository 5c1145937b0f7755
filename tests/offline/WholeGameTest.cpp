// A whole offline game played headless on the virtual clock, the local seat by LocalSeatDriver (the computer
// seats' own strategies, tapped on the panels and in the hand strip): the same seeded deal gives the same score
// sheet every run, and every round of it keeps the rules of a round.
//
// Index:
//   [SECTION] Watching a game
//   [SECTION] Playing a game
//   [SECTION] The golden game
//   [SECTION] Tests

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cards/core/Card.h"
#include "cards/visual/VisualCard.h"
#include "connection/Start_gsv.h"
#include "offline/GameLength.h"
#include "offline/GameScore.h"
#include "offline/LocalSeatDriver.h"
#include "offline/OfflinePoints.h"
#include "offline/ScoreOffline.h"
#include "offline/StartGame.h"
#include "offline/TrickRules.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace {

using velmora::core::Card;
using Seats = std::array<int, 4>;

constexpr int kSeats = 4;
constexpr int kTricks = 13;
// One look at the table per frame, so that no card of the trick goes by unseen (cards come 0.5 s apart).
constexpr double kLookSeconds = 1.0 / 60;
// The longest game, 26 rounds, takes about 20 minutes of play; past an hour the game has stalled.
constexpr double kMostGameSeconds = 3600;

// [SECTION] Watching a game

// One round as the watcher saw it on the table, independently of the scorer.
struct RoundSeen {
    int round = 0;
    int bidWinner = 0;
    int trump = 0;
    int lastCaller = 0;
    Seats calls{};
    std::array<bool, 4> dash{};
    std::array<bool, 4> with{};
    // The tricks each seat won, by the trick rule applied to the cards seen.
    Seats tricks{};
    int tricksSeen = 0;
    std::array<int, 4> cardsBySeat{};
    std::set<std::pair<int, int>> cards;  // (suit, value) of every card played
    // Every card of the round in the order played, as seat * 100 + suit * 20 + value, for comparing two runs.
    std::vector<int> plays;
    bool playStarted = false;
};

// Looks at the shared state once a frame and checks, card by card, what a round must keep: each card comes from
// the hand of the seat whose turn it is, follows suit, is played once, and the trick goes to the seat the trick
// rule names, which leads the next one.
class GameWatch {
public:
    void look(shell::orvanta_web9& app) {
        table::Table* screen = app.screenAs<table::Table>("table");
        if (!screen || !screen->_OFFLINEGame) return;
        connection::Start_gsv& gsv = *app.gsv_class;
        offline::StartGame& engine = *screen->_OFFLINEGame;

        if (rounds.empty() || rounds.back().round != gsv.current_round) {
            rounds.push_back({});
            rounds.back().round = gsv.current_round;
            trick_.clear();
        }
        RoundSeen& r = rounds.back();

        const auto& played = engine._CPU->tempCardsTableArray;
        if (played.size() < trick_.size()) trick_.clear();  // collected
        if (!played.empty() && !r.playStarted) startPlay(gsv, r);
        for (std::size_t k = trick_.size(); k < played.size(); ++k) {
            if (!played[k]) {
                fault(r, "an empty place in the trick");
                continue;
            }
            cardPlayed(r, played[k]->card());
        }
        snapshotHands(gsv);
    }

    std::vector<RoundSeen> rounds;
    std::vector<std::string> faults;

private:
    void startPlay(connection::Start_gsv& gsv, RoundSeen& r) {
        r.playStarted = true;
        r.bidWinner = gsv.BidWinner;
        r.trump = gsv.final_suit;
        r.lastCaller = gsv.last_caller;
        for (int seat = 1; seat <= kSeats; ++seat) {
            const auto i = static_cast<std::size_t>(seat - 1);
            r.calls[i] = gsv.finalCallOf(seat);
            r.dash[i] = gsv.dashOf(seat) == "true";
            for (int other = 1; other <= kSeats; ++other)
                if (other != seat && gsv.withOf(seat, other) != offline::kNoSuit) r.with[i] = true;
        }
        leader_ = r.bidWinner;
    }

    void cardPlayed(RoundSeen& r, const Card& card) {
        // The seat to play is the leader's k-th follower; its hand as last seen must hold the card.
        const int seat = (leader_ - 1 + static_cast<int>(trick_.size())) % kSeats + 1;
        const auto i = static_cast<std::size_t>(seat - 1);
        const std::vector<Card>& hand = hands_[i];
        if (std::find(hand.begin(), hand.end(), card) == hand.end()) {
            fault(r, "seat " + std::to_string(seat) + " played " + card.toString() + ", which it did not hold");
        } else {
            const std::optional<int> led = trick_.empty() ? std::nullopt : std::optional<int>(trick_.front().suit);
            if (!offline::validateCard(card, hand, led))
                fault(r, "seat " + std::to_string(seat) + " played " + card.toString() + " against follow suit");
        }
        if (!r.cards.insert({card.suit, card.value}).second)
            fault(r, card.toString() + " was played twice in the round");
        ++r.cardsBySeat[i];
        r.plays.push_back(seat * 100 + card.suit * 20 + card.value);
        trick_.push_back(card);
        if (trick_.size() < kSeats) return;

        std::array<Card, kSeats> bySeat{};
        for (int k = 0; k < kSeats; ++k)
            bySeat[static_cast<std::size_t>((leader_ - 1 + k) % kSeats)] = trick_[static_cast<std::size_t>(k)];
        const std::optional<int> winner = offline::trickWinner(bySeat, trick_.front().suit, r.trump);
        if (!winner) {
            fault(r, "a trick without a winner");
            return;
        }
        ++r.tricks[static_cast<std::size_t>(*winner - 1)];
        ++r.tricksSeen;
        leader_ = *winner;
    }

    void snapshotHands(connection::Start_gsv& gsv) {
        for (std::size_t i = 0; i < hands_.size(); ++i) {
            hands_[i].clear();
            if (i >= gsv.players.size() || !gsv.players[i] || !gsv.players[i]->playerDeck) continue;
            for (const auto& view : gsv.players[i]->playerDeck->cards)
                if (view) hands_[i].push_back(view->card());
        }
    }

    void fault(const RoundSeen& r, const std::string& what) {
        faults.push_back("round " + std::to_string(r.round) + ": " + what);
    }

    std::vector<Card> trick_;
    int leader_ = 1;
    std::array<std::vector<Card>, kSeats> hands_;
};

// [SECTION] Playing a game

struct GameRow {
    int round = 0;
    Seats totals{};
    Seats tricks{};
    Seats calls{};
    int bidWinner = 0;
    int trump = 0;
    friend bool operator==(const GameRow&, const GameRow&) = default;
};

std::ostream& operator<<(std::ostream& out, const Seats& s) {
    return out << "{" << s[0] << ", " << s[1] << ", " << s[2] << ", " << s[3] << "}";
}

// The row as it would be written into the table below.
std::ostream& operator<<(std::ostream& out, const GameRow& r) {
    return out << "{" << r.round << ", " << r.totals << ", " << r.tricks << ", " << r.calls << ", " << r.bidWinner
               << ", " << r.trump << "}";
}

struct PlayedGame {
    std::vector<GameRow> rows;
    std::vector<offline::RoundScore> scores;  // as GameScore scores the rounds seen, one per row
    std::vector<RoundSeen> rounds;
    std::vector<std::string> faults;
    std::vector<Card> localCards;
    offline_test::LocalMoveCounts localMoves;
    bool summaryShown = false;
    std::optional<std::int64_t> myPoints;
    Seats finalOrder{};  // FinalScoreArray at the end
};

// Opens the offline table as the Menu does (the screen, then its engine started at once) on a fresh app whose
// dealer has the ShellApp's seed, and plays until the summary shows.
PlayedGame playWholeGame() {
    shelltest::ShellApp t;
    shell::orvanta_web9& app = t.start();
    t.harness.advance(0);
    app.gsv_class->IsOffline = true;
    app.addScreen("Play");
    table::Table* screen = app.screenAs<table::Table>("table");
    PlayedGame game;
    if (!screen) {
        game.faults.push_back("no table screen");
        return game;
    }
    screen->_OFFLINEGame->Start();

    offline_test::LocalSeatDriver driver(t.harness.stage(), app);
    GameWatch watch;
    double elapsed = 0;
    while (elapsed < kMostGameSeconds && !screen->BolaEndMc->visible() && driver.faults().empty()) {
        driver.act();
        t.harness.advance(kLookSeconds);
        elapsed += kLookSeconds;
        watch.look(app);
    }
    game.summaryShown = screen->BolaEndMc->visible();
    game.faults = driver.faults();
    game.faults.insert(game.faults.end(), watch.faults.begin(), watch.faults.end());
    game.localCards = driver.cardsPlayed();
    game.localMoves = driver.moves();
    game.rounds = watch.rounds;

    const offline::SCORE_OFFLINE& scorer = *screen->_OFFLINEGame->_SCORE_OFFLINE;
    for (const table::ScoreRowValues& v : offline::sheetRows(scorer.score()))
        game.rows.push_back({v.round, v.totals, v.tricks, v.calls, v.bidWinner, v.trump});
    game.finalOrder = scorer.FinalScoreArray();
    const platform::KeyValueStore& store = t.harness.storage().open(offline::StartGame::kStoreName);
    if (auto points = store.getInt(offline::StartGame::kPointsKey)) game.myPoints = *points;

    // The rounds seen, scored again by the pure rules: what the scorer should have read off the table.
    offline::GameScore again;
    for (const RoundSeen& r : game.rounds) {
        if (!r.playStarted) continue;
        offline::RoundResult result;
        for (std::size_t i = 0; i < kSeats; ++i) {
            result.finalCalls[i] = r.calls[i];
            result.tricksWon[i] = r.tricks[i];
            result.dashCall[i] = r.dash[i];
            result.with[i] = r.with[i];
        }
        result.bidWinner = r.bidWinner;
        result.lastCaller = offline::isSeat(r.lastCaller) ? r.lastCaller : offline::kNoSeat;
        result.trump = r.trump;
        game.scores.push_back(again.CalculateScore(result));
    }
    return game;
}

std::string listOf(const std::vector<GameRow>& rows) {
    std::ostringstream out;
    for (const GameRow& r : rows) out << "    " << r << ",\n";
    return out.str();
}

// [SECTION] The golden game

// The seeded game (the ShellApp's seed 7), as its score sheet shows it, one row per round: {round, the four
// totals after it, the tricks won, the final calls, the bid winner, the trump (0 Clubs .. 3 Spades)}, seat 1 the
// local seat.
//
// The game runs 22 rounds. After round 18 seat 1 leads seat 2 by 84 to 76, less than 14, so the game goes on to
// 22; after round 22 it leads by 124 to 101 and the game ends there, seat 1 first, then seats 2, 4 and 3, and the
// local points go from 100 to 205. Rounds worth checking by hand: in round 1 the bid winner, seat 3, wins 8 on a
// call of 5 and is the only loser (-1, -10 as bid winner, -10 as only loser: -21) while the three others make
// their calls (10 plus the call); in round 2 no seat makes its call, so nothing is scored and round 3 counts
// double: there seat 1, the last caller, brings the calls to 11 and makes its 3 (10 + 3 + 10 for the risk, times
// 2: +46), and the bid winner, seat 2, wins 8 on 5 (-11 times 2).
//
// It was taken once from a run and checked against the scoring table as above; a change to it is a change of
// the rules, of a strategy, of the dealer or of the order of the engine's steps, and must be one on purpose.
const std::vector<GameRow> kGoldenGame = {
    {1, {12, 11, -21, 12}, {2, 1, 8, 2}, {2, 1, 5, 2}, 3, 0},
    {2, {12, 11, -21, 12}, {3, 5, 1, 4}, {1, 3, 2, 5}, 4, 3},
    {3, {58, -11, -23, 36}, {3, 8, 0, 2}, {3, 5, 1, 2}, 2, 1},
    {4, {57, 22, -34, 35}, {4, 3, 3, 3}, {1, 3, 5, 2}, 3, 1},
    {5, {46, 21, 6, 14}, {4, 4, 0, 5}, {5, 1, 0, 3}, 1, 3},
    {6, {35, 42, 5, 3}, {4, 1, 3, 5}, {5, 1, 1, 4}, 1, 3},
    {7, {24, 64, 4, -18}, {6, 2, 3, 2}, {5, 2, 1, 1}, 1, 1},
    {8, {36, 53, -7, -7}, {2, 3, 7, 1}, {2, 2, 6, 1}, 3, 0},
    {9, {49, 42, 14, 19}, {3, 3, 1, 6}, {3, 1, 1, 6}, 4, 2},
    {10, {48, 31, 49, 18}, {2, 3, 5, 3}, {1, 4, 5, 1}, 3, 2},
    {11, {71, 30, 38, 7}, {3, 2, 4, 4}, {3, 1, 2, 5}, 4, 2},
    {12, {93, 19, 37, 6}, {2, 7, 3, 1}, {2, 6, 4, 2}, 2, 0},
    {13, {116, 18, 26, 5}, {3, 3, 3, 4}, {3, 4, 5, 2}, 3, 3},
    {14, {115, 7, 48, 4}, {5, 4, 2, 2}, {4, 5, 2, 3}, 2, 2},
    {15, {136, 6, 37, 3}, {1, 2, 5, 5}, {1, 4, 6, 3}, 3, 1},
    {16, {125, 5, 49, 14}, {8, 2, 2, 1}, {6, 3, 2, 1}, 1, 1},
    {17, {95, 41, 48, 13}, {3, 6, 1, 3}, {0, 6, 2, 2}, 2, 2},
    {18, {84, 76, 18, 12}, {2, 5, 3, 3}, {4, 5, 0, 2}, 2, 2},
    {19, {96, 65, 43, 11}, {2, 4, 5, 2}, {2, 3, 5, 1}, 3, 3},
    {20, {95, 76, 32, 36}, {3, 1, 4, 5}, {2, 1, 3, 5}, 4, 0},
    {21, {125, 75, 21, 35}, {0, 5, 5, 3}, {0, 4, 6, 4}, 3, 0},
    {22, {124, 101, 20, 47}, {5, 6, 0, 2}, {1, 6, 1, 2}, 2, 1},
};
constexpr std::int64_t kGoldenMyPoints = 205;

// [SECTION] Tests

class WholeGame : public testing::Test {
protected:
    static void SetUpTestSuite() { game_ = new PlayedGame(playWholeGame()); }
    static void TearDownTestSuite() {
        delete game_;
        game_ = nullptr;
    }
    static const PlayedGame& game() { return *game_; }

    // Every test reads the one game, played once for the suite; a game that went wrong fails each of them.
    void SetUp() override {
        ASSERT_TRUE(game().faults.empty()) << game().faults.size() << " faults, the first: " << game().faults.front();
        ASSERT_TRUE(game().summaryShown) << "the game did not end in " << kMostGameSeconds << " s; rows:\n"
                                         << listOf(game().rows);
    }

private:
    static PlayedGame* game_;
};

PlayedGame* WholeGame::game_ = nullptr;

TEST_F(WholeGame, TheSeededGameGivesTheGoldenScoreSheet) {
    EXPECT_EQ(game().rows, kGoldenGame) << "the score sheet played:\n" << listOf(game().rows);
    EXPECT_EQ(game().myPoints, kGoldenMyPoints);
}

TEST_F(WholeGame, EveryRoundPlaysThirteenTricksWithEveryCardOnceAndTheSheetShowsWhatWasPlayed) {
    const PlayedGame& g = game();
    ASSERT_EQ(g.rounds.size(), g.rows.size()) << "every round dealt was scored, and only those";
    for (std::size_t k = 0; k < g.rows.size(); ++k) {
        const RoundSeen& seen = g.rounds[k];
        const GameRow& row = g.rows[k];
        SCOPED_TRACE("round " + std::to_string(row.round));
        EXPECT_EQ(seen.round, row.round);
        EXPECT_EQ(seen.tricksSeen, kTricks);
        EXPECT_EQ(seen.cards.size(), 52u) << "every card of the deck played once";
        EXPECT_EQ(seen.cardsBySeat, (Seats{13, 13, 13, 13}));
        int tricks = 0;
        for (int t : row.tricks) tricks += t;
        EXPECT_EQ(tricks, kTricks);
        // The sheet's tricks are the trick rule's verdicts on the cards seen, and its calls those the table fixed.
        EXPECT_EQ(row.tricks, seen.tricks);
        EXPECT_EQ(row.calls, seen.calls);
        EXPECT_EQ(row.bidWinner, seen.bidWinner);
        EXPECT_EQ(row.trump, seen.trump);
        for (int call : row.calls) {
            EXPECT_GE(call, 0);
            EXPECT_LE(call, kTricks);
        }
        // The last caller never brings the four calls to 13.
        if (offline::isSeat(seen.lastCaller)) {
            int total = 0;
            for (int call : row.calls) total += call;
            EXPECT_NE(total, kTricks);
        }
    }
}

TEST_F(WholeGame, TheTotalsAreTheSumsOfTheRoundsScoredByTheRules) {
    const PlayedGame& g = game();
    ASSERT_EQ(g.scores.size(), g.rows.size());
    Seats sums{};
    for (std::size_t k = 0; k < g.rows.size(); ++k) {
        SCOPED_TRACE("round " + std::to_string(g.rows[k].round));
        for (std::size_t i = 0; i < kSeats; ++i) sums[i] += g.scores[k].amounts[i];
        EXPECT_EQ(g.rows[k].totals, sums);
    }
}

TEST_F(WholeGame, TheGameEndsAtTheFirstOf18_22Or26RoundsWithALeadOf14AndThePointsAreKept) {
    const PlayedGame& g = game();
    for (std::size_t k = 0; k < g.rows.size(); ++k) {
        const offline::AfterRound expected =
            k + 1 == g.rows.size() ? offline::AfterRound::GameEnds : offline::AfterRound::NextRound;
        EXPECT_EQ(offline::afterRound(g.rows[k].round, g.rows[k].totals), expected) << "after round " << k + 1;
    }
    const Seats& totals = g.rows.back().totals;
    Seats order = totals;
    std::sort(order.begin(), order.end(), std::greater<>());
    EXPECT_EQ(g.finalOrder, order);
    // A first game starts from 100 points: 5 for finishing, and 100, 80, 60 or 50 by the local seat's place.
    EXPECT_EQ(g.myPoints, offline::pointsAfterGame(offline::kDefaultMyPoints, totals[0], order));
}

TEST_F(WholeGame, TheLocalSeatAnsweredEveryPromptOfEveryRound) {
    const PlayedGame& g = game();
    const int rounds = static_cast<int>(g.rows.size());
    EXPECT_EQ(g.localMoves.noDash, rounds);
    EXPECT_EQ(g.localMoves.cards, 13 * rounds);
    EXPECT_EQ(g.localCards.size(), static_cast<std::size_t>(13 * rounds));
    // The local seat fixed the final bid of every auction it won, on the panel.
    const auto won = std::count_if(g.rows.begin(), g.rows.end(), [](const GameRow& r) { return r.bidWinner == 1; });
    EXPECT_EQ(g.localMoves.finalBids, won);
    EXPECT_GT(won, 0) << "the seeded game has auctions won by the local seat";
    EXPECT_GT(g.localMoves.bids, 0) << "the seeded game has local bids";
    EXPECT_GT(g.localMoves.passes, 0);
    EXPECT_GT(g.localMoves.calls + g.localMoves.lastCalls, 0);
}

TEST_F(WholeGame, AFreshAppWithTheSameSeedPlaysTheSameGameCardForCard) {
    const PlayedGame again = playWholeGame();
    ASSERT_TRUE(again.faults.empty()) << again.faults.front();
    EXPECT_EQ(again.rows, game().rows);
    ASSERT_EQ(again.rounds.size(), game().rounds.size());
    for (std::size_t k = 0; k < again.rounds.size(); ++k)
        EXPECT_EQ(again.rounds[k].plays, game().rounds[k].plays) << "round " << k + 1;
    EXPECT_EQ(again.localCards, game().localCards);
}

}  // namespace

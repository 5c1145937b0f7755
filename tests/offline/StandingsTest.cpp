/*
 * Checks whether a game goes on after a round, how four totals become places, and how a place
 * becomes points and a level. The game-length and ranking tests run tables of totals. The points
 * test hands the ranking's sorted totals to pointsAfterGame and the result to levelFor, and the
 * last test reads back a stored number that may be missing or unusable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "offline/GameLength.h"
#include "offline/OfflinePoints.h"
#include "offline/Ranking.h"

using offline::AfterRound;
using offline::SeatValues;

namespace {

TEST(StandingsTest, GameLength) {
    struct Case {
        int round;
        SeatValues totals;
        AfterRound next;
    };
    const auto Next = AfterRound::NextRound, Ends = AfterRound::GameEnds;
    // The leads are the gap between the two best totals: 120 - 107 = 13, 121 - 107 = 14, 157 - 107
    // = 50. In the cases, rounds 18 and 22 end the game only on a gap above 13, round 26 ends it
    // even on a tie, and the other rounds play on despite a gap of 50.
    const SeatValues lead13{120, 107, 90, 40}, lead14{121, 107, 90, 40}, lead50{40, 90, 157, 107}, tied{60, 90, 90, 10};
    const Case cases[] = {
        {1, lead50, Next},
        {17, lead50, Next},
        {18, lead13, Next},
        {18, lead14, Ends},
        {18, lead50, Ends},
        {18, tied, Next},
        {19, lead50, Next},
        {21, lead50, Next},
        {22, lead13, Next},
        {22, lead14, Ends},
        {22, tied, Next},
        {23, lead50, Next},
        {25, lead50, Next},
        {26, tied, Ends},
        {26, lead13, Ends},
        {18, {-5, -20, -30, -40}, Ends},  // negative totals: a lead of 15
        {18, {-20, -7, -30, -40}, Next},  // the leader need not be seat 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(offline::afterRound(c.round, c.totals), c.next)
            << "round " << c.round << ", totals " << c.totals[0] << " " << c.totals[1] << " " << c.totals[2] << " "
            << c.totals[3];
    }
}

TEST(StandingsTest, RankingWithTies) {
    struct Case {
        SeatValues totals;
        SeatValues frames;       // seats 1 to 4
        SeatValues seatAtPlace;  // 1st to 4th
    };
    // No place is shared: equal totals go to the lower seat first. With 10, 50, 30, 50, seat 2
    // comes before seat 4, then seats 3 and 1. Places 1 to 4 take frames 2, 6, 11 and 14.
    const Case cases[] = {
        {{50, 50, 30, 10}, {2, 6, 11, 14}, {1, 2, 3, 4}}, {{10, 50, 30, 50}, {14, 2, 11, 6}, {2, 4, 3, 1}},
        {{0, 0, 0, 0}, {2, 6, 11, 14}, {1, 2, 3, 4}},     {{-5, 0, -5, 0}, {11, 2, 14, 6}, {2, 4, 1, 3}},
        {{7, 20, 20, 20}, {14, 2, 6, 11}, {2, 3, 4, 1}},
    };
    for (const Case& c : cases) {
        const auto r = offline::CheckKingKooz(c.totals);
        for (int seat = 1; seat <= 4; ++seat) EXPECT_EQ(r.frameOf(seat), c.frames[seat - 1]) << "seat " << seat;
        EXPECT_EQ(r.seatAtPlace, c.seatAtPlace);
        for (std::size_t place = 0; place < 4; ++place) {
            EXPECT_EQ(r.FinalScoreArray[place], c.totals[static_cast<std::size_t>(c.seatAtPlace[place] - 1)]);
        }
    }
}

TEST(StandingsTest, PointsAndLevelAfterAGame) {
    const std::int64_t first = offline::readMyPoints(std::nullopt);
    EXPECT_EQ(first, 100);
    EXPECT_EQ(offline::levelFor(first), 1) << "the level at the first game";

    const SeatValues totals{50, 80, 30, 10};
    const auto ranking = offline::CheckKingKooz(totals);
    // The sorted totals are 80, 50, 30, 10, so 50 is second and adds 85.
    const auto second = offline::pointsAfterGame(first, totals[0], ranking.FinalScoreArray);
    EXPECT_EQ(second, 185);
    EXPECT_EQ(offline::levelFor(second), 1);
    // Starts again from the first 100 points, not from the 185, so that the gains of the places
    // can be compared.
    const auto won = offline::pointsAfterGame(first, 80, ranking.FinalScoreArray);
    EXPECT_EQ(won, 205);
    EXPECT_EQ(offline::levelFor(won), 2);
    EXPECT_EQ(offline::pointsAfterGame(first, 30, ranking.FinalScoreArray), 165);
    EXPECT_EQ(offline::pointsAfterGame(first, 10, ranking.FinalScoreArray), 155);
    EXPECT_EQ(offline::pointsAfterGame(first, 50, SeatValues{50, 50, 30, 10}), 205)
        << "tied, the local player gets the best of the tied places";
}

TEST(StandingsTest, StoredPointsThatAreNoCountReadAsTheDefault) {
    const double inf = std::numeric_limits<double>::infinity();
    // A stored 0 is a real count and is kept. The last value is 2 to the power 53, up to which a
    // double holds every whole number exactly.
    const std::pair<std::optional<double>, std::int64_t> cases[] = {
        {std::nullopt, 100}, {250.0, 250}, {0.0, 0},    {-5.0, 100},  {12.5, 100},
        {std::nan(""), 100}, {inf, 100},   {-inf, 100}, {1e300, 100}, {9007199254740992.0, 9007199254740992},
    };
    for (const auto& [stored, points] : cases) {
        EXPECT_EQ(offline::readMyPoints(stored), points) << (stored ? std::to_string(*stored) : "missing");
    }
    // Levels round down, so 99 points are still level 0.
    EXPECT_EQ(offline::levelFor(99), 0);
    EXPECT_EQ(offline::levelFor(1999), 19);
}

}  // namespace

// Computer seats: named by seat, moving by the offline strategies, always within the rules, through whole games;
// rewards by place at the end, ties sharing the better place.

#include <gtest/gtest.h>

#include "offline/AuctionRules.h"
#include "offline/TrickRules.h"
#include "server/table/TableHarness.h"

using namespace tabletest;
using server::table::Occupant;

// These tests let the server play the computer seats and hold the outcome against the offline
// rules and the score. Two of them keep a human in seat 1, while the others that run a game let
// member 1 leave, which hands its seat to a computer and makes a table of four. Those games run
// with pacing off and from a fixed seed, so that whole games pass quickly and can be repeated.
// Moves are judged by comparing a copy of the table taken before the move with the table after it.
TEST(TableComputers, FillTheSeatsAfterTheVoteUnderTheirNames) {
    Harness h;
    h.startWithComputers();
    const Params done = h.to(1, "FT").back().params;
    EXPECT_EQ(done.getBool("on"), false);
    EXPECT_EQ(done.getText("bd2"), "yes");
    // Index 0 belongs to seat 1, which the loops skip, so names[s - 1] gives seat 2 the entry at
    // index 1.
    const char* names[] = {"", "El-Ettem", "Zaflat", "El-King"};
    for (int s = 2; s <= 4; ++s) EXPECT_EQ(h.table.seat(s).occupant, Occupant::Computer);
    for (const auto& v : h.table.roomVariables()) {
        for (int s = 2; s <= 4; ++s) {
            if (v.name == std::to_string(s) + "nm") {
                EXPECT_EQ(v.value, server::table::RoomValue(names[s - 1]));
            }
            // A computer's seat still reads "Empty" here; only its name variable shows who plays
            // it, while a member's seat holds its position.
            if (v.name == std::to_string(s) + "ch") {
                EXPECT_EQ(v.value, server::table::RoomValue("Empty"));
            }
        }
        if (v.name == "bd2") {
            EXPECT_EQ(v.value, server::table::RoomValue("yes"));
        }
        if (v.name == "1ch") {
            EXPECT_EQ(v.value, server::table::RoomValue("position1"));
        }
    }
    const Params panels = h.last(1, "get_update_panels").params;
    EXPECT_EQ(panels.getText("1nm"), "Player 1");
    // The panels differ from the room variables: seat 3 reads "Empty" here although its room
    // variable holds the computer's name.
    EXPECT_EQ(panels.getText("3nm"), "Empty");
    // The computers' Dash answers are in; the human's is awaited.
    EXPECT_EQ(h.table.seat(2).dash, "false");
    EXPECT_EQ(h.table.seat(1).dash, "empty");
}

TEST(TableComputers, OneHumanAndThreeComputersPlayToTheEndAndTheHumanIsRewarded) {
    Harness h(3);
    h.startWithComputers();
    h.playToEnd({1});
    ASSERT_TRUE(h.table.ended());
    const Params last = h.last(1, "Card").params;
    EXPECT_EQ(last.getBool("BE"), true);
    EXPECT_FALSE(last.has("krt1")) << "no next deal after the game's end";
    // One entry only: the three computers finish in places too but are not rewarded.
    ASSERT_EQ(h.rewards.size(), 1u);
    const auto places = server::table::placesByTotal(h.table.score().totals());
    EXPECT_EQ(h.rewards[0].user, "user1");
    EXPECT_EQ(h.rewards[0].place, places[0]);
    // Places count from 1 and the reward table from 0, so place 1 takes entry 0.
    EXPECT_EQ(h.rewards[0].points, server::table::kPlaceRewards[static_cast<std::size_t>(places[0] - 1)]);
    bool endSet = false;
    for (const auto& v : h.table.roomVariables())
        endSet = endSet || (v.name == "end" && v.value == server::table::RoomValue(1));
    EXPECT_TRUE(endSet);
    h.send(1, "Card", card({2, 0}));
    EXPECT_EQ(h.last(1).cmd, "Refused");
    EXPECT_FALSE(h.table.nextDue()) << "a finished game schedules nothing";
}

TEST(TableComputers, PlacesShareTheBetterPlaceOnEqualTotals) {
    struct Case {
        offline::SeatValues totals;
        offline::SeatValues places;
    };
    // A place is one more than the number of strictly higher totals: in 10, 20, 20, 5 both 20s are
    // first and the 10 is third, since two seats are above it, and no one is second.
    const Case cases[] = {
        {{60, 60, 40, 20}, {1, 1, 3, 4}}, {{10, 20, 20, 5}, {3, 1, 1, 4}},  {{7, 7, 7, 7}, {1, 1, 1, 1}},
        {{9, 10, -5, 0}, {2, 1, 4, 3}},   {{-3, -3, -8, -8}, {1, 1, 3, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(server::table::placesByTotal(c.totals), c.places);
}

// Steps a table of four computers one move at a time and checks every move against the rules as they stood.
TEST(TableComputers, EveryComputerMoveKeepsToTheRules) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        Harness h(seed, server::table::Pacing::Off);
        h.startWithComputers();
        h.leave(1);
        int cards = 0;
        for (int i = 0; i < 20000 && !h.table.ended(); ++i) {
            // A full copy, because advance() changes the table and the rules have to be asked
            // about the state the computer saw.
            const TableState before = h.table;
            const int s = before.turn();
            h.take(h.table.advance(h.now, 1));
            const auto& was = before.seat(s);
            const auto& is = h.table.seat(s);
            switch (before.phase()) {
                case Phase::Auction:
                    // A pass has no bid to check, so only real bids are held against the minimum.
                    if (!is.passed) {
                        EXPECT_TRUE(offline::CheckTrueBid({is.bid.number, is.bid.suit}, before.minimum()));
                    }
                    break;
                case Phase::FinalBid:
                    EXPECT_TRUE(offline::finalBidAllowed(h.table.finalBid(), before.minimum()));
                    break;
                case Phase::Calls: {
                    offline::SeatValues calls{};
                    for (int k = 1; k <= 4; ++k)
                        calls[static_cast<std::size_t>(k - 1)] = std::max(0, before.seat(k).finalCall);
                    const int banned =
                        s == before.lastCaller() ? offline::forbiddenCall(calls, s) : offline::kNothingForbidden;
                    EXPECT_TRUE(offline::callAllowed(is.finalCall, before.finalBid().tricks, banned))
                        << "seed " << seed << " seat " << s << " called " << is.finalCall;
                    break;
                }
                case Phase::Tricks: {
                    // The card that ends a round also brings the next deal, so the old and new
                    // hands can no longer be compared and that card is left out.
                    if (before.round() != h.table.round() || h.table.ended()) break;
                    ASSERT_EQ(is.hand.size() + 1, was.hand.size());
                    Card played{};
                    // The card played is the one in the old hand that is gone from the new one.
                    for (const auto& c : was.hand)
                        if (std::find(is.hand.begin(), is.hand.end(), c) == is.hand.end()) played = c;
                    const auto trick = before.trickCards();
                    // An empty trick means this seat leads, and with no suit led any card of the
                    // hand may be played.
                    const std::optional<int> led =
                        trick.empty() ? std::nullopt : std::optional<int>(trick.front().suit);
                    EXPECT_TRUE(offline::validateCard(played, was.hand, led)) << "seed " << seed << " seat " << s;
                    ++cards;
                    break;
                }
                default:
                    break;
            }
            // EXPECT does not stop the test, so this leaves at the first bad move before later
            // ones bury its message.
            if (HasFailure()) return;
        }
        ASSERT_TRUE(h.table.ended()) << "seed " << seed;
        // A round adds at most 52 cards, fewer as its last is skipped above, so 17 rounds cannot
        // pass 884 and the game must have gone on beyond them.
        EXPECT_GT(cards, 17 * 52);
        int tricks = 0;
        for (int s = 1; s <= 4; ++s) tricks += h.table.score().rows().back().tricks[static_cast<std::size_t>(s - 1)];
        // 52 cards among four seats make 13 tricks, each won by one seat.
        EXPECT_EQ(tricks, 13);
    }
}

TEST(TableComputers, TheSameSeedPlaysTheSameGame) {
    auto play = [](std::uint64_t seed) {
        Harness h(seed, server::table::Pacing::Off);
        h.startWithComputers();
        h.leave(1);
        // A time far beyond any game's length, so the run stops because the game is over.
        h.runUntil(1e9);
        return h.table.score().totals();
    };
    EXPECT_EQ(play(21), play(21));
    // Shows that the seed really steers the game. The totals of two seeds could also match by
    // chance, so a change to the deal or the strategies may call for another pair.
    EXPECT_NE(play(21), play(22));
}

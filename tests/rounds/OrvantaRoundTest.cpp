// The local hand in trick play: activation and the cards the follow-suit rule dims, raise-then-play on the
// virtual clock, one-touch play, the hand-over of the card played, and the follow-suit rule of the seat records.

#include "rounds/OrvantaRound.h"

#include <gtest/gtest.h>

#include "RoundBench.h"
#include "cards/visual/VisualCard.h"
#include "platform/core/Trace.h"

namespace {

using rounds_test::RoundBench;

// The hand order C, D, S, H is not the numeric order: Spades (3) are laid out before Hearts (2).
constexpr int kClubs = 0, kDiamonds = 1, kHearts = 2, kSpades = 3;

// The event goes straight to the card without a screen position, so a test can tap a dimmed or
// overlapped card too.
void click(const rounds::CardView& card) {
    platform::Event e;
    e.type = std::string(platform::events::click);
    card->notify(e);
}

// Every test begins in trick play with seat 0 holding five cards, two of them Hearts, and with an
// empty log. Followed suit is Hearts in most tests, which leaves two legal cards and three
// forbidden ones.
class HandTest : public ::testing::Test {
protected:
    HandTest() {
        bench.newRound("PLAYING");
        // Two Hearts, a Club, a Spade and a Diamond; laid out in hand order: C, D, S, H.
        bench.deal(1, {{10, kHearts}, {3, kClubs}, {12, kSpades}, {5, kHearts}, {9, kDiamonds}});
        // The calls must be in place before startOrvantaRound, which shows their sum less 13: 5 +
        // 3 + 4 + 0 = 12 gives "-1".
        bench.gsv.player1_final_call = 5;
        bench.gsv.player2_final_call = 3;
        bench.gsv.player3_final_call = 4;
        bench.gsv.player4_final_call = 0;
        bench.startRound().startOrvantaRound(0, kSpades, 5, 10);
        // A borrowed pointer, since the round owns the controller. After another startOrvantaRound
        // it may no longer point at the current one, so fetch it again before use.
        hand = bench.rounds->orvantaRound.get();
        bench.table.log.clear();
    }
    // This is the live hand, not a copy: a played card disappears from it.
    const std::vector<rounds::CardView>& cards() { return bench.gsv.player1->playerDeck->cards; }
    // Gives null when the hand lacks the card, and click would then dereference null. The shared
    // pointer returned keeps a card usable after it has left the hand.
    rounds::CardView card(int value, int suit) {
        for (const auto& c : cards())
            if (c->card().value == value && c->card().suit == suit) return c;
        return nullptr;
    }
    // Values come in hand order: 1 for a playable card, 0.3 for a dimmed one.
    std::vector<double> alphas() {
        std::vector<double> out;
        for (const auto& c : cards()) out.push_back(c->alpha());
        return out;
    }
    // A card at rest has y 0 and a raised one -30, as up is negative.
    std::vector<double> ys() {
        std::vector<double> out;
        for (const auto& c : cards()) out.push_back(c->y());
        return out;
    }
    // Another seat led a card of `suit`.
    void followTo(int suit) {
        // A count above zero means that a card has been led, so trick_suit binds. At zero the seat
        // leads and trick_suit is ignored.
        bench.gsv.trick_count = 1;
        bench.gsv.trick_suit = suit;
    }

    RoundBench bench;
    rounds::OrvantaRound* hand = nullptr;
};

TEST_F(HandTest, OverUnderShowsTheCallsAddedMinusThirteen) {
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(bench.table.overUnder, "-1");
    bench.gsv.player1_final_call = 6;
    bench.gsv.player2_final_call = 4;
    bench.gsv.player3_final_call = 2;
    bench.gsv.player4_final_call = 3;
    // 6 + 4 + 2 + 3 = 15, and 15 - 13 = 2, so this covers the positive side.
    bench.rounds->startOrvantaRound(0, kHearts, 6, 10);
    EXPECT_EQ(bench.table.overUnder, "2");
}

TEST_F(HandTest, LeadingAnyCardIsPlayableAndTheCardPlayedSetsTheLedSuit) {
    bench.gsv.trick_count = 0;
    // A led suit left from before. If it still counted, only the Club would stay at full alpha.
    bench.gsv.trick_suit = kClubs;
    hand->activateCards();
    EXPECT_EQ(alphas(), (std::vector<double>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(hand->allowCPU);
    EXPECT_EQ(bench.table.log, (std::vector<std::string>{"StartTimer"}));
    const auto spade = card(12, kSpades);
    click(spade);
    // The clock does not move between the taps, so the second one plays even though the raise has
    // not finished.
    click(spade);
    // The led suit is kept in the shared state, in the hand and in its trickRole, and leading a
    // card must set all three.
    EXPECT_EQ(bench.gsv.trick_suit, kSpades);
    EXPECT_EQ(hand->suit, kSpades);
    EXPECT_EQ(hand->trickRole.suit, kSpades);
    EXPECT_EQ(bench.table.cardsSent, (std::vector<rounds::CardView>{spade}));
}

TEST_F(HandTest, FollowingDimsEveryCardOutsideTheLedSuit) {
    followTo(kHearts);
    hand->activateCards();
    // Hand order: 3C, 9D, QS, 5H, 10H.
    EXPECT_EQ(alphas(), (std::vector<double>{0.3, 0.3, 0.3, 1, 1}));
}

TEST_F(HandTest, VoidInTheLedSuitLeavesEveryCardPlayable) {
    // The fixture's hand holds Hearts, so a void seat needs a bench and a deal of its own.
    RoundBench b;
    b.newRound("PLAYING");
    b.deal(1, {{3, kClubs}, {12, kSpades}, {9, kDiamonds}});
    b.startRound().startOrvantaRound(0, kSpades, 0, 10);
    b.gsv.trick_count = 2;
    b.gsv.trick_suit = kHearts;
    b.rounds->activateCards();
    for (const auto& c : b.gsv.player1->playerDeck->cards) EXPECT_EQ(c->alpha(), 1);
    const auto trump = b.gsv.player1->playerDeck->cards[1];
    click(trump);
    click(trump);
    EXPECT_EQ(b.table.cardsSent.size(), 1u) << "a void seat may trump";
}

TEST_F(HandTest, TapRaisesThenASecondTapPlays) {
    followTo(kHearts);
    hand->activateCards();
    const auto five = card(5, kHearts);
    click(five);
    // The raise runs on the virtual clock: at 0.05 the card is still moving, and at 0.11 in total
    // it rests at -30.
    bench.harness.advance(0.05);
    EXPECT_LT(five->y(), 0);
    EXPECT_GT(five->y(), -30) << "on its way up";
    bench.harness.advance(0.06);
    EXPECT_EQ(five->y(), -30);
    EXPECT_TRUE(bench.table.cardsSent.empty()) << "the first tap only raises";
    EXPECT_EQ(hand->raisedCard(), five);

    click(five);
    ASSERT_EQ(bench.table.cardsSent.size(), 1u);
    EXPECT_EQ(bench.table.cardsSent[0], five);
    // The last line reads seat index 0, value 5, suit 2 (Hearts). The countdown stops before the
    // card is handed over.
    EXPECT_EQ(bench.table.log, (std::vector<std::string>{"StartTimer", "stopTimer", "trick card 0 5/2"}));
    EXPECT_EQ(cards().size(), 4u) << "the card is out of the hand";
    EXPECT_FALSE(hand->cards_activatedNew);
    EXPECT_FALSE(hand->allowCPU);
    EXPECT_EQ(alphas(), (std::vector<double>{1, 1, 1, 1})) << "the rest back at full alpha";
    // With the listeners gone, a late tap cannot play a second card into the same trick.
    for (const auto& c : cards()) EXPECT_FALSE(c->hasEventListener(platform::events::click));
}

TEST_F(HandTest, TapOnAnotherLegalCardMovesTheRaise) {
    followTo(kHearts);
    hand->activateCards();
    const auto five = card(5, kHearts), ten = card(10, kHearts);
    click(five);
    // Long enough for the raise to end, so that the positions read later are resting ones.
    bench.harness.advance(0.2);
    click(ten);
    bench.harness.advance(0.2);
    EXPECT_EQ(five->y(), 0);
    EXPECT_EQ(ten->y(), -30);
    EXPECT_TRUE(bench.table.cardsSent.empty());
}

TEST_F(HandTest, TapOnADimmedCardLowersTheRaisedOneAndRaisesNothing) {
    followTo(kHearts);
    hand->activateCards();
    const auto five = card(5, kHearts), club = card(3, kClubs);
    click(five);
    bench.harness.advance(0.2);
    click(club);
    bench.harness.advance(0.2);
    EXPECT_EQ(ys(), (std::vector<double>{0, 0, 0, 0, 0}));
    EXPECT_EQ(hand->raisedCard(), nullptr);
    // On a legal card a second tap would play. Here the first tap armed nothing, so the second has
    // nothing to play.
    click(club);
    EXPECT_TRUE(bench.table.cardsSent.empty()) << "a forbidden card is never played";
}

TEST_F(HandTest, OneTouchPlaysAtTheFirstTap) {
    bench.table.oneTouch = true;
    followTo(kHearts);
    hand->activateCards();
    click(card(10, kHearts));
    ASSERT_EQ(bench.table.cardsSent.size(), 1u);
    // Compared by value and suit, since the test keeps no pointer to the card.
    EXPECT_EQ(bench.table.cardsSent[0]->card(), (velmora::core::Card{10, kHearts}));
}

TEST_F(HandTest, ResetPlacesLowersARaisedCardAndDisarmsIt) {
    followTo(kHearts);
    hand->activateCards();
    const auto five = card(5, kHearts);
    click(five);
    bench.harness.advance(0.2);
    hand->ResetPlaces();  // what toggling one-touch play does
    bench.harness.advance(0.2);
    EXPECT_EQ(five->y(), 0);
    EXPECT_EQ(hand->raisedCard(), nullptr);
    // Lowering the card is not enough: if it stayed armed, this tap would play it.
    click(five);
    EXPECT_TRUE(bench.table.cardsSent.empty()) << "the next tap raises again rather than plays";
}

TEST_F(HandTest, SecondActivationAddsNoSecondHandler) {
    bench.table.oneTouch = true;
    followTo(kHearts);
    hand->activateCards();
    // The repeat must do nothing while the hand is active. A second listener would send the card
    // twice on one tap, and a second StartTimer would restart the countdown.
    hand->activateCards();
    EXPECT_EQ(bench.table.linesStartingWith("StartTimer").size(), 1u);
    click(card(10, kHearts));
    EXPECT_EQ(bench.table.cardsSent.size(), 1u) << "one tap, one card";
}

TEST_F(HandTest, SpectatorAndMissingHandGetNoActiveHand) {
    bench.gsv._LOBBY->IamSpectator = true;
    hand->activateCards();
    EXPECT_FALSE(hand->cards_activatedNew);
    // The flag is put back so that the next activation can fail only for want of a hand.
    bench.gsv._LOBBY->IamSpectator = false;
    // From here on cards() must not be called, because it reads through this pointer.
    bench.gsv.player1->playerDeck.reset();
    hand->activateCards();
    EXPECT_FALSE(hand->cards_activatedNew);
    EXPECT_TRUE(bench.table.log.empty());
}

TEST_F(HandTest, PlayedCardGoesToTheEngineOffline) {
    // The fixture's bench is online, so the offline path gets its own. The double writes "engine
    // card" instead of "trick card" when IsOffline is set.
    RoundBench b(true);
    b.newRound("PLAYING");
    b.deal(1, {{3, kClubs}, {12, kSpades}});
    b.startRound().startOrvantaRound(0, kSpades, 0, 10);
    EXPECT_TRUE(b.table.logged("GetDashIcons")) << "offline the Dash badges are redrawn";
    b.table.oneTouch = true;
    b.gsv.trick_count = 0;
    b.rounds->activateCards();
    click(b.gsv.player1->playerDeck->cards[0]);
    EXPECT_TRUE(b.table.logged("engine card 0 3/0"));
    EXPECT_FALSE(b.table.logged("StartTimer"));
}

// Seats count from zero here. Seat 0 holds Hearts and must follow, seat 1 was dealt nothing and so
// is void, and seat 7 does not exist, so even a Heart is refused there.
TEST_F(HandTest, ValidateCardFollowsTheLedSuitOfTheSharedState) {
    const auto& players = bench.gsv.players;
    const auto heart = card(5, kHearts), club = card(3, kClubs);
    EXPECT_TRUE(rounds::TrickRole::validateCard(heart, 0, players, kHearts));
    EXPECT_FALSE(rounds::TrickRole::validateCard(club, 0, players, kHearts));
    EXPECT_FALSE(rounds::TrickRole::validateCard(nullptr, 0, players, kHearts)) << "missing card, holding Hearts";
    EXPECT_TRUE(rounds::TrickRole::validateCard(nullptr, 1, players, kHearts)) << "missing card, void seat";
    EXPECT_FALSE(rounds::TrickRole::validateCard(heart, 7, players, kHearts)) << "no such seat";
}

TEST(HandBadInput, TrumpOutOfRangeMakesNoHandController) {
    RoundBench bench;
    bench.newRound("PLAYING");
    bench.startRound();
    platform::TraceCapture traces;
    // The first call has 5 where the fixture passes the trump, and the second has 4 where the
    // other calls pass 0. After both, no controller may exist.
    bench.rounds->startOrvantaRound(0, 5, 3, 10);
    bench.rounds->startOrvantaRound(4, 2, 3, 10);
    EXPECT_EQ(bench.rounds->orvantaRound, nullptr);
    EXPECT_TRUE(traces.contains("no hand controller"));
    // Without a controller the call must leave a trace instead of going through a null pointer.
    bench.rounds->activateCards();
    EXPECT_TRUE(traces.contains("activateCards: the round has no hand controller"));
}

}  // namespace

// The local seat's automatic moves at an online table, case by case: the hand estimate put into the call panel, the
// last caller's call as sent (never bringing the four calls to 13), the bid test on the panel's selection, and the
// automatic card under follow suit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CountdownTable.h"
#include "offline/TrickRules.h"

namespace {

using onlinetest::Card;
using onlinetest::CountdownTable;

constexpr int C = 0, D = 1, H = 2, S = 3;

std::vector<Card> cards(std::initializer_list<std::pair<int, int>> list) {
    std::vector<Card> out;
    for (const auto& [value, suit] : list) out.push_back(Card{value, suit});
    return out;
}

// Two Aces, one King, three Queens and six Hearts.
std::vector<Card> sixHearts() {
    return cards({{14, H},
                  {13, H},
                  {12, H},
                  {10, H},
                  {9, H},
                  {8, H},
                  {14, S},
                  {12, C},
                  {12, D},
                  {2, C},
                  {3, C},
                  {2, D},
                  {3, D}});
}

// `n` Hearts from the two up, the rest Clubs from the two up.
std::vector<Card> longHearts(int n) {
    std::vector<Card> hand;
    for (int v = 2; v < 2 + n; ++v) hand.push_back(Card{v, H});
    for (int v = 2; hand.size() < 13; ++v) hand.push_back(Card{v, C});
    return hand;
}

// Two Aces and two Kings, nothing else worth a trick.
std::vector<Card> fourHonours() {
    return cards(
        {{14, S}, {2, S}, {3, S}, {14, H}, {2, H}, {3, H}, {13, D}, {2, D}, {3, D}, {4, D}, {13, C}, {2, C}, {3, C}});
}

// Nothing worth a trick.
std::vector<Card> nothing() {
    return cards(
        {{2, S}, {3, S}, {4, S}, {2, H}, {3, H}, {4, H}, {2, D}, {3, D}, {4, D}, {5, D}, {2, C}, {3, C}, {4, C}});
}

TEST(AutoPlayRules, TheHandEstimateGoesIntoTheCallPanelCappedAtTheWinningBid) {
    struct Case {
        const char* name;
        std::vector<Card> hand;
        int bidTricks;
        int bidSuit;
        int call;
    };
    const std::vector<Case> cases{
        {"2 + 1 + 1 + 2 under 7 Hearts", sixHearts(), 7, H, 6},
        {"the same capped at 5 Hearts", sixHearts(), 5, H, 5},
        {"the same under Sans: no length bonus", sixHearts(), 7, 4, 4},
        {"the same under Spades: the winning bid's suit counts", sixHearts(), 7, S, 4},
        {"eleven Hearts add nothing", longHearts(11), 13, H, 0},
        {"twelve Hearts add 7 (and a King)", longHearts(12), 13, H, 8},
        {"thirteen Hearts add 8 (and an Ace and a King)", longHearts(13), 13, H, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountdownTable t;
        t.open({}, onlinetest::dealWith(2, c.hand));
        t.openCall(false);
        t.gsv().minimumCall = c.bidTricks;
        t.gsv().minimumSuit = c.bidSuit;
        t.computer().CalculateCallTricks(2);
        EXPECT_EQ(t.round().bidRound->callTricks, c.call);
    }
}

TEST(AutoPlayRules, TheLastCallersCallNeverMakesThirteen) {
    struct Case {
        const char* name;
        std::vector<Card> hand;
        std::array<int, 4> others;  // player 3 is the local last caller
        int sent;
    };
    const std::vector<Case> cases{
        {"f = 4, estimate 4: one less", fourHonours(), {4, 3, -1, 2}, 3},
        {"f = 1, estimate 0: stepped up to 1, then down to 0", nothing(), {5, 4, -1, 3}, 0},
        {"f = 0, estimate 0: 1", nothing(), {5, 5, -1, 3}, 1},
        {"f = 6, estimate 4: as estimated", fourHonours(), {3, 2, -1, 2}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountdownTable t;
        t.open({}, onlinetest::dealWith(2, c.hand));
        t.openCall(true, c.others);
        t.computer().PlayAutoCall();
        const auto sent = t.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, "Call");
        EXPECT_EQ(sent[0].params.getBool("IsLC"), true);
        EXPECT_EQ(sent[0].params.getInt("FC"), c.sent);
        EXPECT_EQ(sent[0].params.getInt("Pl"), 3);
        int total = c.sent;
        for (int call : c.others) total += call > 0 ? call : 0;
        EXPECT_NE(total, 13);
        EXPECT_FALSE(t.computer().running()) << "the call stops the countdown";
    }
}

TEST(AutoPlayRules, TheBidTestMeasuresTheSelectionAgainstTheMinimum) {
    struct Case {
        int tricks;
        int suit;
        bool passes;
    };
    const std::vector<Case> cases{{5, S, true}, {5, H, true}, {5, D, false}, {6, C, true}, {4, 4, false}};
    CountdownTable t;
    t.open();
    t.openBid(5, H);
    for (const Case& c : cases) {
        t.round().bidRound->callTricks = c.tricks;
        t.round().bidRound->callTrump = c.suit;
        EXPECT_EQ(t.computer().CheckTrueBid(), c.passes) << c.tricks << " of suit " << c.suit;
    }
}

TEST(AutoPlayRules, TheAutomaticCardFollowsSuit) {
    struct Case {
        const char* name;
        std::optional<Card> led;
        int trump;
    };
    // Eight Spades, two Hearts, three Clubs; no Diamonds.
    const std::vector<Case> cases{
        {"leading", std::nullopt, S},
        {"following Clubs", Card{9, C}, S},
        {"following Hearts under Sans", Card{2, H}, 4},
        {"void in Diamonds", Card{9, D}, H},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountdownTable t;
        t.open({}, onlinetest::dealWith(2, onlinetest::strongHand()));
        t.openCard(c.led, c.trump);
        const auto before = t.localHand();
        t.computer().PlayRandomCard();
        ASSERT_NE(t.computer().addedCard, nullptr);
        const Card played = t.computer().addedCard->card();
        const std::optional<int> led = c.led ? std::optional<int>(c.led->suit) : std::nullopt;
        EXPECT_TRUE(offline::validateCard(played, before, led));
        EXPECT_EQ(t.localHand().size(), before.size() - 1);
        // A second call on the same turn plays nothing more.
        t.computer().PlayRandomCard();
        EXPECT_EQ(t.localHand().size(), before.size() - 1);
    }
}

}  // namespace

/*
 * Checks which card the offline play AI picks, with no table or engine behind it: a test fills a
 * PlayView by hand, builds a PlayAI on it and reads the answer. Four tests are tables of cases,
 * for leading and following with each aim, and go through runCases, which turns the card texts
 * into cards and picks calls that produce the aim. The other two check the aim itself and the
 * order of suits by strength that the choices lean on. Cases share no state, so rows can be added
 * in any order.
 */
#include "offline/PlayAI.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "StrategyCards.h"

using offline::PlayAI;
using offline::PlayAim;
using offline::PlayView;
using strategy_test::card;
using strategy_test::hand;
using strategy_test::trick;

namespace {

constexpr int C = 0, D = 1, H = 2, S = 3, SANS = 4;

struct Case {
    const char* name;
    const char* hand;
    int trump;
    const char* table;   // the trick so far; the seat leads when it is empty
    const char* chosen;  // "" for no card
    // Last, with a default, so that rows with cards on the table can leave it out.
    int trickSuit = C;   // read while the trick is empty
};

// Runs a table of cases for one aim: a seat that still wants tricks, or one that has made its call.
void runCases(const Case* begin, const Case* end, PlayAim aim) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        const auto cards = hand(c->hand);
        const auto table = trick(c->table);
        PlayView view;
        view.hand = cards;
        // The aim is not set directly but follows from calls less tricks: 4 - 2 leaves two tricks
        // wanted (Win), 2 - 2 leaves none (Lose).
        view.bids = aim == PlayAim::Win ? 4 : 2;
        view.tricks = 2;
        view.trump = c->trump;
        view.tableCards = table;
        view.trickSuit = c->trickSuit;
        // The second argument is how many have played before this seat: "TS 3S" gives 2, so the
        // seat plays third.
        const PlayAI ai(view, static_cast<int>(table.size()));
        // A wrong aim returns from runCases and skips the remaining rows, while a wrong card below
        // fails its own row alone.
        ASSERT_EQ(ai.status(), aim);
        const std::string chosen = c->chosen;
        if (chosen.empty()) {
            EXPECT_EQ(ai.validCard(), std::nullopt);
        } else {
            // Comparing optionals makes a missing card an ordinary failure instead of a read of an
            // empty value.
            EXPECT_EQ(ai.validCard(), std::optional(card(chosen)));
        }
    }
}

TEST(PlayAITest, AimFollowsTheTricksStillWanted) {
    const struct {
        int bids;
        int tricks;
        PlayAim aim;
    } cases[] = {
        {0, 0, PlayAim::Lose}, {3, 3, PlayAim::Lose}, {3, 4, PlayAim::Lose}, {3, 2, PlayAim::Win}, {1, 0, PlayAim::Win},
    };
    const auto cards = hand("C:2 D:3");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bids << " called, " << c.tricks << " won");
        PlayView view;
        view.hand = cards;
        view.bids = c.bids;
        view.tricks = c.tricks;
        const PlayAI ai(view, 0);
        EXPECT_EQ(ai.status(), c.aim);
        // Tricks over the call give a negative count, not 0: 3 called and 4 won is -1.
        EXPECT_EQ(ai.desiredTricks(), c.bids - c.tricks);
    }
}

TEST(PlayAITest, StrengthOrderWeakestFirst) {
    // Clubs and Hearts both sum 14: Hearts has fewer cards and is weaker.
    const auto cards = hand("C:Q2 D:K2 H:A");
    PlayView view;
    view.hand = cards;
    const PlayAI ai(view, 0);
    // The sums are Spades 0, Hearts 14, Clubs 12 + 2 = 14 and Diamonds 13 + 2 = 15, weakest at
    // index 0.
    const int order[] = {S, H, C, D};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ai.power()[i].suit, order[i]);
    EXPECT_EQ(ai.power()[3].HTricks, 3);
    EXPECT_EQ(ai.power()[2].HTricks, 2);
}

TEST(PlayAITest, LeadToWin) {
    const Case cases[] = {
        {"after a Hearts trick, the King of Hearts", "H:K2 C:3 D:4 S:5", S, "", "KH", H},
        {"no honour of the suit led last: the strongest suit's highest", "H:92 C:3 D:A4 S:5", S, "", "AD", H},
        {"the suit led last is the weakest: its Jack is kept", "H:J C:KQ D:A4 S:AK", C, "", "AS", H},
        {"the honours are tried from the Ace down", "H:QJ3 C:A2 D:K9", S, "", "QH", H},
        {"an empty hand has no card", "", S, "", "", H},
    };
    runCases(std::begin(cases), std::end(cases), PlayAim::Win);
}

// With several winning cards, the place in the trick decides: over the TS, J, Q and K give the
// King second, the Queen third and the Jack fourth. Overtrumping keeps to this: above the 5D lie
// 9, J and K, and the third player takes the Jack.
TEST(PlayAITest, FollowToWin) {
    const Case cases[] = {
        {"second to play: the highest above the 10", "S:JQK C:234 D:2", H, "TS", "KS"},
        {"third to play: the middle one", "S:JQK C:234 D:2", H, "TS 3S", "QS"},
        {"fourth to play: the lowest that beats", "S:JQK C:234 D:2", H, "TS 3S 4S", "JS"},
        {"third with J and K above: the lower middle", "S:JK C:234", H, "TS 3S", "JS"},
        {"nothing above the table's highest: the lowest of the suit", "S:258 C:A", H, "TS", "2S"},
        {"already trumped: the lowest of the suit led", "S:AK3 C:2", H, "TS 2H", "3S"},
        {"trumps led: beat the highest trump on the table", "H:5JK C:2", H, "9H", "KH"},
        {"void, overtrumping from the trumps above", "D:29JK C:3", D, "TS 5D", "JD"},
        {"void, trumped with the Ace: the low Club, Clubs being weaker than Hearts", "D:25 C:3 H:35", D, "TS AD", "3C"},
        {"void, cannot overtrump and no low card: a trump all the same", "D:235 C:J H:Q", D, "TS AD", "3D"},
        {"void, nothing trumped, second to play: the highest trump", "D:259 C:3", D, "TS", "9D"},
        {"void, nothing trumped, third to play: the middle trump", "D:259 C:3", D, "TS 3S", "5D"},
        {"void, nothing trumped, fourth to play: the lowest trump", "D:259 C:3", D, "TS 3S 4S", "2D"},
        {"Sans, void: the low card search", "D:K9 S:5 H:3", SANS, "TC", "3H"},
        {"void, no trump, only honours: no card", "D:JQ H:K", C, "TS", ""},
    };
    runCases(std::begin(cases), std::end(cases), PlayAim::Win);
}

// A null answer is possible with cards in hand, as in the second row. In the third, Hearts sum
// lowest at 2, yet the Jack of Clubs (11) is led because the trump is left out.
TEST(PlayAITest, LeadToLose) {
    const Case cases[] = {
        {"the lowest card to the 10 outside the trump, from the weaker suit", "C:9K D:5A S:5 H:2", H, "", "5S"},
        {"no low card and a void suit: no card", "C:JQ S:K H:23", H, "", ""},
        {"no low card and no void suit: the weakest suit's lowest", "C:J D:Q S:K H:2", H, "", "JC"},
        {"Sans: no suit is left out", "C:9K D:5A S:5 H:2", SANS, "", "2H"},
    };
    runCases(std::begin(cases), std::end(cases), PlayAim::Lose);
}

// The aim is to shed the highest card that still loses, so 9S goes under the Queen. When no card
// can stay below, the rows differ: the highest goes in a plain suit or when overtrumping, the
// lowest when trumps are led. A void seat holding trumps plays one even here: 3H, not 2C.
TEST(PlayAITest, FollowToLose) {
    const Case cases[] = {
        {"under the Queen: the highest card below it", "S:59K C:2", H, "QS", "9S"},
        {"only cards above: the highest", "S:KA C:2", H, "QS", "AS"},
        {"trumped, the suit led not trump: its highest card", "S:AK3 C:2", H, "TS 2H", "AS"},
        {"trumps led: the highest trump below the table's", "H:3TQ C:2", H, "JH", "TH"},
        {"trumps led, every trump above: the lowest", "H:QK C:2", H, "JH", "QH"},
        {"void, nothing trumped: the lowest trump", "H:39 C:2", H, "TS", "3H"},
        {"void, trumped with the 9: the highest trump below it", "H:5T C:2", H, "TS 9H", "5H"},
        {"void, trumped with the 9, every trump above: the highest", "H:TK C:2", H, "TS 9H", "KH"},
        {"void, no trump: the first suit in hand order", "D:8 S:5 H:4", C, "TC", "8D"},
        {"void, no trump: a Heart no higher than the Spade replaces it", "S:5 H:4", C, "TC", "4H"},
        {"void, no trump: a higher Heart does not", "S:5 H:6", C, "TC", "5S"},
        {"Sans, void: the first suit in hand order", "D:K9 S:5 H:3", SANS, "TC", "9D"},
    };
    runCases(std::begin(cases), std::end(cases), PlayAim::Lose);
}

}  // namespace

// Online card play on the real app and table screen: the local card out to the server, every relayed card onto
// the table, the sweep to the trick's winner, the tricks texts and the last trick, the round's and the game's end,
// a new round from the server's deal, and the leave in the middle of a trick. Time is the virtual clock; replies
// are handed to the table's dispatcher at a known instant.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] Cards in and out
//   [SECTION] Sweep and turn
//   [SECTION] Round and game end
//   [SECTION] Bad replies
//   [SECTION] Tricks texts and last trick
//   [SECTION] New round
//   [SECTION] Leaving mid-trick

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "cards/core/CardText.h"
#include "cards/visual/TableDeck.h"
#include "connection/ResumedTable.h"
#include "connection/TableRecords.h"
#include "online/RewardPoints.h"
#include "online/TableServices.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/storage/KeyValueStore.h"
#include "rounds/Rounds.h"
#include "table/Quit.h"

namespace {

using connection_test::getVars;
using connection_test::hand;
using connection_test::hidden;
using connection_test::ResumedTable;
using platform::gsv::GsvObject;
using CardView = std::shared_ptr<velmora::visual::VisualCard>;

// [SECTION] Fixture

// The trick-play phase of a round, the local player in `chair`, seat `turn` to move, hearts trump; every seat has
// called 3 but seat 1 (called 4, the bid winner).
GsvObject playing(int chair, int turn) {
    // The chair counts from 0 but the turn and the seats count from 1, so playing(2, 3) has the
    // local player to move and playing(2, 2) the seat before.
    auto p = getVars(chair, "PLAYING", turn);
    p.putInt("FS", 2).putInt("BW", 1).putInt("FC", 4);
    for (int n = 1; n <= 4; ++n) p.putInt(std::to_string(n) + "FC", n == 1 ? 4 : 3);
    return p;
}

// A "Card" reply: `player` put `card` down as the trick's `count`-th card, seat `turn` to move next.
GsvObject cardReply(int player, const char* card, int count, int turn, std::string rest) {
    // The text is value, then suit: "12$1" gives CV 12 and CS 1. It must be a readable card, since
    // the result is used unchecked. `rest` is the player's hand after the card has left it.
    const auto c = velmora::core::readCard(card);
    GsvObject p;
    p.putInt("trn", turn).putInt("TC", count).putInt("CS", c->suit).putInt("CV", c->value).putInt("Pl", player);
    p.putText("krt", std::move(rest)).putBool("TF", false);
    return p;
}

// The same reply completing a trick that `winner` won, with the tricks won so far.
GsvObject trickEnd(GsvObject p, int winner, std::array<int, 4> tricks = {0, 0, 0, 0}) {
    // Takes the reply by value and returns it, so it can be wrapped round cardReply. RF stays
    // false until roundEnd sets it, and tricks[0] goes out as "1T", seat 1's count.
    p.putBool("TF", true).putInt("TW", winner).putBool("RF", false);
    for (int n = 1; n <= 4; ++n) p.putInt(std::to_string(n) + "T", tricks[static_cast<std::size_t>(n - 1)]);
    return p;
}

// The next deal's keys of a round's start ("ResetGame" or a round-ending "Card"), local hand for `chair`.
GsvObject& withDeal(GsvObject& p, int round, int chair, const std::string& own = hand({"4$0", "9$3", "14$2"})) {
    // Changes `p` itself and returns it for use in a call. Only the local seat gets readable
    // cards, and the default hand differs from the one dealt before, so a test can tell the new
    // deal from the old. Only seat 2 has its "Av" flag set.
    p.putInt("round", round);
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        p.putText("krt" + s, n == chair + 1 ? own : hidden(3));
        p.putBool(s + "Av", n == 2);
    }
    return p;
}

// The trick's end that also ends the round, with totals; with `gameOver` the game's end.
GsvObject roundEnd(GsvObject p, bool gameOver, int chair) {
    // The totals are 10, 20, 30 and 40 for seats 1 to 4, so a mix-up of seats shows. A game's end
    // carries no next deal.
    p.putBool("RF", true).putBool("BE", gameOver);
    for (int n = 1; n <= 4; ++n) p.putInt(std::to_string(n) + "scr", 10 * n);
    p.putText("OUarr", "empty");
    if (!gameOver) withDeal(p, 2, chair);
    return p;
}

// Three cards down already, the fourth to come from the seat before the local one; hearts led by the first.
GsvObject threeDown(int chair) {
    // With chair 2 the local seat is 3 and `last` is 2. The loop then visits seats 3, 4 and 1,
    // which get "8$2", "9$2" and "6$2", and skips seat 2.
    const int last = (chair + 3) % 4 + 1;
    auto p = playing(chair, last);
    int count = 0;
    for (int step = 0; step < 4; ++step) {
        const int seat = (last + step) % 4 + 1;  // the seat after `last` led
        if (seat == last) continue;
        p.putText(std::to_string(seat) + "CARD", std::to_string(seat + 5) + "$2");
        ++count;
    }
    // The local seat is among the three that have played, so its hand is down to two cards.
    p.putInt("TC", count).putInt("TS", 2);
    p.putText("krt" + std::to_string(chair + 1), hand({"2$0", "5$1"}));
    return p;
}

// Searches the seat's dealt list by card and not by view. Null means that the card is not there,
// or is still face down and unknown.
CardView dealtCard(connection::Start_gsv& g, int player, const char* text) {
    const auto c = velmora::core::readCard(text);
    for (const auto& v : g.krootOf(player))
        if (v->card() == *c) return v;
    return nullptr;
}

// False also when there is no round, or one that has not reached card play, so a false does not
// prove that a hand exists.
bool handActive(ResumedTable& r) {
    auto* round = r.app().rounds.get();
    return round && round->orvantaRound && round->orvantaRound->cards_activatedNew;
}

// Counts the card views of a seat's hand, which are kept apart from its hand text; 0 stands for a
// seat or a deck that is missing too.
std::size_t handSize(connection::Start_gsv& g, int player) {
    const auto& seat = g.playerOf(player);
    return seat && seat->playerDeck ? seat->playerDeck->cards.size() : 0;
}

// [SECTION] Cards in and out

TEST(OnlineCards, ATrickGoesRoundTheTableFromHiddenHandsAndTheLocalHand) {
    // One trick is followed through the three ways a card can come: relayed from a hidden hand,
    // played from the local hand, and echoed back by the server after the local play.
    ResumedTable r;
    r.reply("GetVars", playing(2, 2));  // local seat 3; seat 2 leads
    connection::Start_gsv& g = r.gsv();
    ASSERT_EQ(handSize(g, 2), 3u) << "one face-down card for every \"x\"";
    for (const auto& c : g.playerOf(2)->playerDeck->cards) EXPECT_TRUE(c->isDown());

    // Seat 2 leads the queen of diamonds: one face-down card leaves its hand, the queen shows face up.
    r.handle("Card", cardReply(2, "12$1", 1, 3, hidden(2)));
    EXPECT_EQ(g.trick_suit, 1);
    EXPECT_EQ(handSize(g, 2), 2u);
    EXPECT_EQ(g.handTextOf(2), hidden(2));
    const CardView queen = g.tableDeck->playerCard2;
    ASSERT_NE(queen, nullptr);
    EXPECT_EQ(queen->card(), (velmora::core::Card{12, 1}));
    EXPECT_FALSE(queen->isDown());
    EXPECT_EQ(queen->parent(), g.tableDeck.get());
    // The face-down card's place in the dealt list now holds the queen, and it is the same view
    // that lies on the table, not a second one.
    EXPECT_EQ(dealtCard(g, 2, "12$1"), queen);
    // The two lists are ordered differently: array_trick_cards goes by seat, so seat 2 is at index
    // 1, while tempCardsTableArray goes by order of play, so the lead is at index 0.
    EXPECT_EQ(g.array_trick_cards[1], queen);
    ASSERT_EQ(r.table()->_TRICKS->tempCardsTableArray.size(), 1u);
    EXPECT_EQ(r.table()->_TRICKS->tempCardsTableArray[0], queen);

    // The local turn: the hand wakes 0.1 s later, not before.
    r.t.harness.advance(0.05);
    EXPECT_FALSE(handActive(r));
    r.t.harness.advance(0.1);
    ASSERT_TRUE(handActive(r));

    // The local five of diamonds: out of the hand text, on the table at once, and to the server.
    const CardView five = dealtCard(g, 3, "5$1");
    // The pointer is handed to the round next, so a missing card must stop the test here.
    ASSERT_NE(five, nullptr);
    r.app().rounds->orvantaRound->selectedCard(five);
    EXPECT_EQ(g.handTextOf(3), hand({"2$0", "12$2"}));
    EXPECT_EQ(five->parent(), g.tableDeck.get());
    const auto sent = r.client->sent<platform::gsv::ExtensionRequest>();
    ASSERT_FALSE(sent.empty());
    const auto& request = sent.back();
    EXPECT_EQ(request.command, "Card");
    EXPECT_EQ(request.params.getInt("CV"), 5);
    EXPECT_EQ(request.params.getInt("CS"), 1);
    EXPECT_EQ(request.params.getInt("Pl"), 3);
    EXPECT_EQ(request.params.getText("krt"), hand({"2$0", "12$2"}));
    r.t.harness.advance(0.2);
    // Taken after 0.2 s, when the card has come to rest, so that any movement caused by the echo
    // would show as a difference.
    const double x = five->x(), y = five->y();

    // The server's echo sets the trick lists but moves nothing.
    r.handle("Card", cardReply(3, "5$1", 2, 4, hand({"2$0", "12$2"})));
    EXPECT_EQ(g.array_trick_cards[2], five);
    EXPECT_EQ(r.table()->_TRICKS->tempCardsTableArray[1], five);
    r.t.harness.advance(0.2);
    EXPECT_EQ(five->x(), x);
    EXPECT_EQ(five->y(), y);
    EXPECT_EQ(five->parent(), g.tableDeck.get());
    EXPECT_FALSE(handActive(r)) << "seat 4 moves next";

    // Only the trick's first card sets the suit led.
    r.handle("Card", cardReply(4, "3$0", 3, 1, hidden(2)));
    EXPECT_EQ(g.trick_suit, 1);
    EXPECT_EQ(g.tableDeck->numChildren(), 3);
}

// Seat 3 holds "2$0", "5$1" and "12$2", so a reply that it played "13$3" finds no view to move.
// The turn and the hand text still follow the reply.
TEST(OnlineCards, ACardTheLocalSeatDoesNotHoldMovesNothing) {
    ResumedTable r;
    r.reply("GetVars", playing(2, 3));
    connection::Start_gsv& g = r.gsv();
    r.handle("Card", cardReply(3, "13$3", 1, 4, hand({"2$0", "5$1"})));
    EXPECT_EQ(g.tableDeck->numChildren(), 0);
    EXPECT_EQ(g.who_is_turn, 4);
    EXPECT_EQ(g.handTextOf(3), hand({"2$0", "5$1"})) << "the hand text is the server's";
    EXPECT_TRUE(r.table()->_TRICKS->tempCardsTableArray.empty());
}

// [SECTION] Sweep and turn

TEST(OnlineSweep, TheTrickGoesToItsWinnersSideAfterTheSidesDelay) {
    // All four chairs are combined with all four sides, 16 fresh tables, because the sweep's
    // direction depends on where the local player sees the winner and not on the seat number.
    struct Case {
        int side;  // where the local player sees the winner
        double x, y;
        double delay;
    };
    // Sides 1 and 3 start 0.3 s later than sides 0 and 2, and their cards travel across while the
    // others leave downwards or upwards.
    const Case cases[] = {{0, 580, 560, 0}, {1, 1920, 120, 0.3}, {2, 630, -220, 0}, {3, -400, 120, 0.3}};
    for (int chair = 0; chair < 4; ++chair) {
        for (const Case& c : cases) {
            // With chair 2 and side 3, (2 + 3) % 4 + 1 gives seat 2 as the winner.
            const int winner = (chair + c.side) % 4 + 1;
            SCOPED_TRACE("local chair " + std::to_string(chair) + ", winner " + std::to_string(winner));
            ResumedTable r;
            r.reply("GetVars", threeDown(chair));
            connection::Start_gsv& g = r.gsv();
            const int last = (chair + 3) % 4 + 1;
            r.handle("Card", trickEnd(cardReply(last, "13$2", 4, winner, hidden(2)), winner));
            r.t.harness.advance(0.2);  // the last card has landed
            // The views are kept here because the table lets go of them in the sweep, and their
            // end points are checked after that.
            std::vector<CardView> trick;
            std::vector<platform::Point> resting;
            for (int k = 0; k < 4; ++k) {
                trick.push_back(g.tableDeck->playerCardOf(k));
                ASSERT_NE(trick.back(), nullptr);
                resting.push_back({trick.back()->x(), trick.back()->y()});
            }
            // Just before its sweep starts, nothing has moved.
            r.t.harness.advance(0.3 + c.delay - 0.2 - 0.01);
            // The clock stands at 0.29 s, or at 0.59 s for the sides with the delay, 0.01 s before
            // the cards set off.
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(trick[k]->x(), resting[k].x);
                EXPECT_EQ(trick[k]->y(), resting[k].y);
            }
            EXPECT_EQ(g.array_trick_cards.size(), 4u);
            // Once it has ended (0.5 s or 0.8 s), the cards lie at the winner's point, off the table, and the
            // trick state is empty before the next trick at 1 s.
            r.t.harness.advance(0.2 + 0.06);
            // The clock is now at 0.55 s or 0.85 s, shortly after the sweep's end.
            for (const auto& card : trick) {
                EXPECT_DOUBLE_EQ(card->x(), c.x);
                EXPECT_DOUBLE_EQ(card->y(), c.y);
                EXPECT_EQ(card->parent(), nullptr);
            }
            EXPECT_TRUE(g.array_trick_cards.empty());
            EXPECT_TRUE(r.table()->_TRICKS->tempCardsTableArray.empty());
            EXPECT_EQ(g.trick_count, 0);
            EXPECT_EQ(g.tableDeck->numChildren(), 0);
            EXPECT_EQ(online::TRICKS::sweepDelay(c.side), c.delay);
        }
    }
}

// The local seat is 3. Leader 3 must wake its hand and leader 4 must not, and the times 0.95 s and
// 1.05 s enclose the one second.
TEST(OnlineSweep, TheNextLeaderIsWokenAfterOneSecondAndOnlyTheLocalOne) {
    for (const int leader : {3, 4}) {
        SCOPED_TRACE(leader);
        ResumedTable r;
        r.reply("GetVars", threeDown(2));
        r.handle("Card", trickEnd(cardReply(2, "13$2", 4, leader, hidden(2)), leader));
        r.t.harness.advance(0.95);
        EXPECT_FALSE(handActive(r));
        EXPECT_EQ(r.gsv().trick_count, 0);
        r.t.harness.advance(0.1);
        EXPECT_EQ(handActive(r), leader == 3);
    }
}

TEST(OnlineSweep, ATrickTheLocalCardCompletesEnds) {
    ResumedTable r;
    // threeDown(1) leaves seat 1 to play and puts seat 2's card down, so the record is turned
    // round: seat 1 gets its card, seat 2's is emptied, the turn goes to 2 and "10$2" is back in
    // the local hand.
    auto record = threeDown(1);  // local seat 2; seats 3, 4 and 1 are down, the local seat completes the trick
    record.putInt("trn", 2).putText("1CARD", "6$2").putText("3CARD", "8$2").putText("4CARD", "9$2");
    record.putText("2CARD", "empty").putInt("TC", 3).putText("krt2", hand({"2$0", "10$2"}));
    r.reply("GetVars", record);
    ASSERT_TRUE(handActive(r));
    connection::Start_gsv& g = r.gsv();
    const CardView ten = dealtCard(g, 2, "10$2");
    r.app().rounds->orvantaRound->selectedCard(ten);
    r.handle("Card", trickEnd(cardReply(2, "10$2", 4, 2, hand({"2$0"})), 2, {0, 1, 0, 0}));
    // The winner is the local side, whose sweep has no delay and is over at 0.5 s.
    r.t.harness.advance(0.6);
    EXPECT_EQ(ten->parent(), nullptr) << "swept down to the local seat";
    EXPECT_DOUBLE_EQ(ten->y(), 560);
    // This brings the clock to 1.1 s, past the second after which the winner may lead.
    r.t.harness.advance(0.5);
    EXPECT_TRUE(handActive(r)) << "the winner leads";
}

// [SECTION] Round and game end

TEST(OnlineRoundEnd, TotalsAtOnceThenTheNextDealsDashQuestionOneSecondLater) {
    ResumedTable r;
    r.reply("GetVars", threeDown(2));
    connection::Start_gsv& g = r.gsv();
    // Kept only to compare addresses: the same pointer means that the old round is still in place.
    rounds::Rounds* finished = r.app().rounds.get();
    // The hand is empty after the round's last card, and the tricks 4, 3, 3 and 3 add up to the 13
    // of a full round. The reply also brings round 2's deal.
    auto reply = roundEnd(trickEnd(cardReply(2, "13$2", 4, 1, ""), 1, {4, 3, 3, 3}), false, 2);
    // Each list holds one entry, for the one round played, so the score sheet must come out with
    // one row.
    reply.putText("OUarr", "0,").putText("CLRarr", "1,").putText("BIDarr", "1,");
    r.handle("Card", reply);
    EXPECT_EQ(g._SCORE->P1Score, 10);
    EXPECT_EQ(g._SCORE->P4Score, 40);
    EXPECT_EQ(g._SCORE->sheetRows().size(), 1u) << "the score sheet is rebuilt from the lists";
    // At 0.95 s the totals are new but the old round still stands, and at 1.05 s the next one has
    // replaced it.
    r.t.harness.advance(0.95);
    EXPECT_EQ(r.app().rounds.get(), finished);
    EXPECT_FALSE(r.table()->panel_dash_call_mc->visible());
    r.t.harness.advance(0.1);
    ASSERT_NE(r.app().rounds, nullptr);
    EXPECT_NE(r.app().rounds->dash, nullptr);
    EXPECT_TRUE(r.table()->panel_dash_call_mc->visible());
    // Round 2 is opened by seat 2, so both numbers move on together.
    EXPECT_EQ(g.current_round, 2);
    EXPECT_EQ(g.first_caller, 2);
    EXPECT_EQ(g.handTextOf(3), hand({"4$0", "9$3", "14$2"}));
    EXPECT_NE(dealtCard(g, 3, "14$2"), nullptr) << "the local hand is the reply's own deal";
    EXPECT_EQ(handSize(g, 1), 3u);
    // Index 1 is seat 2, the one seat whose "Av" flag withDeal sets.
    EXPECT_TRUE(g._UserData->AvoidArray[1]);
    EXPECT_FALSE(handActive(r));
    for (int panel = 0; panel < 4; ++panel)
        EXPECT_FALSE(r.table()->seatPanel(panel)->find("comboIcon")->visible()) << panel;
}

// The same game end is delivered twice, as a repeated reply would be, and the second must neither
// hide the summary nor fix the place again.
TEST(OnlineRoundEnd, TheGamesEndShowsTheSummaryOnceAndStartsNoRound) {
    ResumedTable r;
    r.reply("GetVars", threeDown(2));
    connection::Start_gsv& g = r.gsv();
    rounds::Rounds* last = r.app().rounds.get();
    int placesFixed = 0;
    // The assignment takes the place of any handler set before, so in this test a fixed place is
    // only counted.
    g._SCORE->onMyPlaceFixed = [&placesFixed](std::optional<int>) { ++placesFixed; };
    const auto reply = roundEnd(trickEnd(cardReply(2, "13$2", 4, 1, ""), 1), true, 2);
    r.handle("Card", reply);
    EXPECT_TRUE(r.table()->BolaEndMc->visible());
    // Longer than the second after which a next round would begin, so a round started by mistake
    // would be seen.
    r.t.harness.advance(1.5);
    r.handle("Card", reply);
    r.t.harness.advance(1.5);
    EXPECT_TRUE(r.table()->BolaEndMc->visible()) << "a second game end does not hide it";
    EXPECT_EQ(placesFixed, 1) << "the reward points count once";
    EXPECT_EQ(r.app().rounds.get(), last);
    EXPECT_FALSE(r.table()->panel_dash_call_mc->visible());
}

// [SECTION] Bad replies

TEST(OnlineBadReplies, ACardReplyLackingWhatItMustCarryChangesNothing) {
    // Each case damages one thing in a reply that is otherwise good, so that nothing else can be
    // the reason for dropping it. A dropped reply must leave the turn, the hand and the table as
    // they were.
    struct Case {
        const char* what;
        std::function<void(GsvObject&)> spoil;
    };
    // The same lead of the queen of diamonds that is accepted in the first test of the cards.
    const auto base = cardReply(2, "12$1", 1, 3, hidden(2));
    const Case cases[] = {
        {"no trn",
         [](GsvObject& p) {
             // Built anew with the same card and count but no "trn", instead of removing the key.
             p = GsvObject{}
                     .putInt("TC", 1)
                     .putInt("CS", 1)
                     .putInt("CV", 12)
                     .putInt("Pl", 2)
                     .putText("krt", "x,x,")
                     .putBool("TF", false);
         }},
        {"TC as text", [](GsvObject& p) { p.putText("TC", "1"); }},
        {"krt no hand", [](GsvObject& p) { p.putText("krt", "12$1,y,"); }},
        {"TF absent",
         [](GsvObject& p) {
             // trickEnd first adds a valid winner. Then TF is put as the text "true", which must
             // not pass for the flag.
             p = trickEnd(p, 2);
             p.putText("TF", "true");
         }},
        {"trick end without TW",
         [](GsvObject& p) {
             // A number sent as text does not count as a winner, even though "2" could be read as
             // one.
             p = trickEnd(p, 2);
             p.putText("TW", "2");
         }},
        {"round end without BE",
         [](GsvObject& p) {
             // The round's end and its totals are there, but nothing says whether the game is over
             // too.
             p = trickEnd(p, 2);
             p.putBool("RF", true);
             for (int n = 1; n <= 4; ++n) p.putInt(std::to_string(n) + "scr", 1);
         }},
        {"round end without the next deal",
         [](GsvObject& p) {
             // The hands of the next deal are complete; only the round number 0 makes it unusable.
             p = roundEnd(trickEnd(p, 2), false, 2);
             p.putInt("round", 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResumedTable r;
        r.reply("GetVars", playing(2, 2));
        connection::Start_gsv& g = r.gsv();
        auto params = base;
        c.spoil(params);
        r.handle("Card", params);
        // Long enough for the hand's waking at 0.1 s and the next trick at 1 s, so an effect that
        // comes late would be caught as well.
        r.t.harness.advance(1.2);
        EXPECT_EQ(g.who_is_turn, 2);
        EXPECT_EQ(g.handTextOf(2), hidden(3));
        EXPECT_EQ(handSize(g, 2), 3u);
        EXPECT_EQ(g.tableDeck->numChildren(), 0);
        EXPECT_FALSE(handActive(r));
    }
}

// A deal is taken as a whole or not at all: without its round number, or without the local hand,
// the old round and the old cards stay.
TEST(OnlineBadReplies, AResetGameWithoutItsDealIsDropped) {
    for (const char* missing : {"round", "krt3", "round 0"}) {
        SCOPED_TRACE(missing);
        ResumedTable r;
        r.reply("GetVars", playing(2, 2));
        rounds::Rounds* round = r.app().rounds.get();
        GsvObject deal;
        withDeal(deal, 5, 2);
        GsvObject params;
        // "round 0" is no key, so in that case the whole deal is copied and its round number is
        // overwritten afterwards.
        for (const auto& key : deal.keys())
            if (key != missing) params.copyMember(deal, key);
        if (std::string(missing) == "round 0") params.putInt("round", 0);
        r.handle("ResetGame", params);
        EXPECT_EQ(r.app().rounds.get(), round);
        EXPECT_EQ(r.gsv().handTextOf(3), hand({"2$0", "5$1", "12$2"}));
    }
}

// [SECTION] Tricks texts and last trick

TEST(OnlineTricksTexts, EachPanelShowsWonOverCalledInItsColourRotatedByTheLocalChair) {
    // Fresh tables at two chairs go through the same six cases, since the text belongs to a player
    // but its panel depends on where the local player sits.
    struct Case {
        int call, won;
        const char* text;
        platform::Rgb colour;
    };
    // A call of -1 means none yet and shows as "-". White stands for that or for fewer tricks than
    // called, 0x99FF00 for exactly the call and 0xFF0000 for more. A call of 0 with no trick won
    // is therefore already met.
    const Case cases[] = {{-1, 0, "0/-", 0xFFFFFF}, {0, 0, "0/0", 0x99FF00}, {0, 1, "1/0", 0xFF0000},
                          {5, 3, "3/5", 0xFFFFFF},  {5, 5, "5/5", 0x99FF00}, {5, 6, "6/5", 0xFF0000}};
    for (int chair : {0, 2}) {
        ResumedTable r;
        r.reply("GetVars", playing(chair, 1));
        connection::Start_gsv& g = r.gsv();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " at chair " + std::to_string(chair));
            // Player 2's text, on the panel where the local player sees chair 1.
            g.player2_final_call = c.call;
            r.table()->_TRICKS->UpdateTricksText(0, c.won, 0, 0);
            // Seat 2 is chair 1: at chair 0 it is shown on panel 1, at chair 2 on (1 - 2 + 4) % 4,
            // which is panel 3.
            const int panel = (1 - chair + 4) % 4;
            auto* text = dynamic_cast<platform::TextField*>(r.table()->seatPanel(panel)->find("panel_score.tricks"));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text(), c.text);
            EXPECT_EQ(text->format().color, c.colour);
            if (c.call >= 0) {
                EXPECT_EQ(g.player2->bids, c.call);
                EXPECT_EQ(g.player2->tricks, c.won);
            }
        }
    }
}

// The copies appear between 0.15 s and 0.25 s, before the sweep starts at 0.3 s, so the trick's
// own cards are still listed and can be compared with them.
TEST(OnlineLastTrick, EmptyBeforeTheFirstTrickThenItsCopiesRestRotated) {
    for (int chair : {0, 3}) {
        SCOPED_TRACE(chair);
        ResumedTable r;
        r.reply("GetVars", threeDown(chair));
        connection::Start_gsv& g = r.gsv();
        platform::Container& layer = *r.table()->LastTrickContainer;
        const int last = (chair + 3) % 4 + 1;
        r.handle("Card", trickEnd(cardReply(last, "13$2", 4, 1, hidden(2)), 1));
        r.t.harness.advance(0.15);
        EXPECT_EQ(layer.numChildren(), 0);
        r.t.harness.advance(0.1);
        ASSERT_EQ(layer.numChildren(), 4);
        const auto& tricks = *r.table()->_TRICKS;
        const CardView copies[] = {tricks.lastCard1, tricks.lastCard2, tricks.lastCard3, tricks.lastCard4};
        for (int k = 0; k < 4; ++k) {
            // Seat index 0 seen from chair 3 gives (0 - 3 + 4) % 4, side 1; adding 4 keeps the
            // remainder from going negative.
            const auto side = static_cast<velmora::visual::TableSide>((k - chair + 4) % 4);
            const platform::Point rest = g.tableDeck->restingPlace(side);
            EXPECT_EQ(copies[k]->parent(), &layer);
            EXPECT_NE(copies[k], g.array_trick_cards[static_cast<std::size_t>(k)]) << "a copy, not the card swept";
            EXPECT_EQ(copies[k]->card(), g.array_trick_cards[static_cast<std::size_t>(k)]->card());
            EXPECT_FALSE(copies[k]->isDown());
            EXPECT_EQ(copies[k]->x(), rest.x);
            EXPECT_EQ(copies[k]->y(), rest.y);
        }
    }
}

// [SECTION] New round

TEST(OnlineNewRound, TheFirstCallerFollowsTheRoundNumber) {
    ResumedTable r;
    r.reply("GetVars", playing(2, 2));
    // The opener goes round with the number, (round - 1) % 4 + 1: round 6 gives 2 and round 31
    // gives 3. Round 32 still has an opener here, 4, while a "Get_Load_Game" with "dor" 32 leaves
    // nobody on turn.
    const std::pair<int, int> cases[] = {{1, 1}, {4, 4}, {6, 2}, {31, 3}, {32, 4}};
    for (const auto& [round, caller] : cases) {
        // All resets go to the same table one after the other, so each also has to replace what
        // the one before set.
        SCOPED_TRACE(round);
        GsvObject deal;
        r.handle("ResetGame", withDeal(deal, round, 2));
        EXPECT_EQ(r.gsv().current_round, round);
        EXPECT_EQ(r.gsv().first_caller, caller);
        EXPECT_EQ(r.gsv().who_is_turn, caller);
    }
}

// The table is first put into a state with a card down, the bid panel open and a restart vote
// sent, so that the reset has something of each to clear.
TEST(OnlineNewRound, AResetGameClosesTheBidPanelClearsTheTrickAndClearsTheVote) {
    ResumedTable r;
    auto record = playing(2, 3);
    record.putText("2CARD", "12$1").putInt("TC", 1).putInt("TS", 1);
    r.reply("GetVars", record);
    connection::Start_gsv& g = r.gsv();
    table::Table& screen = *r.table();
    ASSERT_EQ(g.tableDeck->numChildren(), 1);
    screen.activate_bid(true);
    screen._ROUNDS->SendRestartRound();
    r.t.harness.tap("btn_settings_mc");
    platform::DisplayObject& restart = *screen._SettingsMenu->getChildByName("restart");
    // The sent vote dims the button to half; the reset has to bring back both its full alpha and
    // its click listener.
    EXPECT_DOUBLE_EQ(restart.alpha(), 0.5);

    GsvObject deal;
    // Round 3 is opened by seat 3, the local one, which is why the dash call panel must be visible
    // afterwards.
    r.handle("ResetGame", withDeal(deal, 3, 2));
    EXPECT_FALSE(screen.panel_bid_mc->visible());
    EXPECT_EQ(g.tableDeck->numChildren(), 0);
    EXPECT_TRUE(g.array_trick_cards.empty());
    EXPECT_TRUE(screen._TRICKS->tempCardsTableArray.empty());
    EXPECT_FALSE(screen._ROUNDS->VoteReset);
    EXPECT_DOUBLE_EQ(restart.alpha(), 1);
    EXPECT_TRUE(restart.hasEventListener(platform::events::click));
    EXPECT_TRUE(screen.panel_dash_call_mc->visible());
    // The strip has a single child, not one for each card; the three cards are counted in the
    // dealt list on the next line.
    EXPECT_EQ(screen.handStrip().numChildren(), 1);
    EXPECT_EQ(g.krootOf(3).size(), 3u);
    for (int panel = 0; panel < 4; ++panel) {
        auto* text = dynamic_cast<platform::TextField*>(screen.seatPanel(panel)->find("panel_score.tricks"));
        ASSERT_NE(text, nullptr);
        // The record had given each seat a call of 3 or 4, so the "-" shows that the calls of the
        // old round are gone too.
        EXPECT_EQ(text->text(), "0/-");
    }
}

// [SECTION] Leaving mid-trick

TEST(OnlineLeave, LeavingMidTrickLeavesNothingOnTheTableAndTheSavedGameOff) {
    // Seats 2 and 3 have played and seat 4 is to move, so the leave comes with two cards down and
    // two places of the trick still empty.
    ResumedTable r;
    auto record = playing(2, 4);
    record.putText("2CARD", "12$1").putText("3CARD", "5$1").putInt("TC", 2).putInt("TS", 1);
    record.putText("krt3", hand({"2$0", "12$2"}));
    r.reply("GetVars", record);
    connection::Start_gsv& g = r.gsv();
    table::Table& screen = *r.table();
    ASSERT_EQ(g.tableDeck->numChildren(), 2);
    ASSERT_EQ(g.array_trick_cards[0], nullptr) << "a seat that has not played stays empty";
    // The counter and, below, the panels' frame 11 are set to values that the leave must undo, to
    // 0 and to frame 2. Without this, a leave that did nothing could pass.
    screen._Computer->IdleCounter = 2;
    for (int panel = 0; panel < 4; ++panel)
        dynamic_cast<platform::MovieClip*>(screen.seatPanel(panel)->find("tarteb"))->gotoAndStop(11);
    platform::KeyValueStore& saved = r.app().services().storage().open("MySavedDataOnline");
    // Set to true first, so that the false found afterwards can only come from the leave.
    saved.setBool("LoadGame", true);

    screen._Quit->QuitGameClickedONLINE();
    // The clock has not moved since the click, so the table, the round and the hands must be
    // cleared at once and not only when the screen changes.
    EXPECT_EQ(g.tableDeck->numChildren(), 0);
    EXPECT_EQ(r.app().rounds, nullptr);
    // A seat may be gone altogether or stay without a deck; either way it holds no cards.
    for (const auto& seat : g.players) EXPECT_TRUE(!seat || !seat->playerDeck);
    for (int panel = 0; panel < 4; ++panel)
        EXPECT_EQ(dynamic_cast<platform::MovieClip*>(screen.seatPanel(panel)->find("tarteb"))->currentFrame(), 2);
    EXPECT_EQ(screen._Computer->IdleCounter, 0);
    EXPECT_EQ(saved.getBool("LoadGame"), false);
    EXPECT_EQ(screen.handStrip().numChildren(), 0);
    // The change to the home layout is checked after 0.6 s, unlike the clearing above.
    r.t.harness.advance(0.6);
    EXPECT_EQ(r.app().current_layout, "home");
}

}  // namespace

// The offline round from the first card to the next deal: trick play with the computer seats' cards and the
// local seat's taps, the trick's winner, its sweep and the last-trick view, the hand texts and tricks texts, the
// round's end with what follows it, and nothing of it once the table is gone.
//
// The whole round is played through the app on the virtual clock with the app's seeded deal: the local seat's
// choices are tapped on the Dash panel, the bid panel and the hand strip, the computer seats play by the
// strategies, and a recorder notes, step by step, when each card, decision, sweep, collection, last-trick view and
// scoring happened.
//
// Index:
//   [SECTION] Recorder
//   [SECTION] A whole round
//   [SECTION] Hand texts and follow suit
//   [SECTION] Computer cards
//   [SECTION] Sweep, last trick and tricks texts
//   [SECTION] What follows a round
//   [SECTION] Leaving the table

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/core/CardText.h"
#include "cards/visual/TableDeck.h"
#include "cards/visual/VisualCard.h"
#include "connection/Start_gsv.h"
#include "offline/OfflineTable.h"
#include "offline/StrategyCards.h"
#include "offline/TrickRules.h"
#include "offline/WithRule.h"
#include "platform/storage/MemoryStorage.h"
#include "rounds/Rounds.h"
#include "table/Quit.h"

namespace {

using velmora::core::Card;
using CardView = rounds::CardView;

constexpr platform::Rgb kWhite = 0xFFFFFF, kGreen = 0x99FF00, kRed = 0xFF0000;
// The recorder looks at the table this often; every delay below is checked to within a step and a frame.
constexpr double kStep = 0.01;
constexpr double kFrame = 1.0 / 60;

// [SECTION] Recorder

struct PlayedCard {
    double at = 0;
    int seat = 0;
    Card card;
    // The seat's hand text right after the card.
    std::string handText;
};

struct TrickRecord {
    std::vector<PlayedCard> cards;
    // The seat to move at the fourth card, the turn change after it, and the winner standing then.
    int turnAtFourth = 0;
    double decided = -1;
    int winnerWhenDecided = 0;
    // The first step at which a card of the trick left its resting place.
    double sweepStarted = -1;
    double collected = -1;
    int winner = 0;
    // When the last-trick layer showed this trick's four cards, and where.
    double shownAsLast = -1;
    std::array<platform::Point, 4> lastTrickPlaces{};
    // Each seat's tricks text and its colour right after the collection.
    std::array<std::string, 4> tricksTexts;
    std::array<platform::Rgb, 4> tricksColours{};
    std::array<int, 4> tricksWon{};
};

struct RoundRecord {
    int bidWinner = 0;
    int trump = 0;
    std::array<int, 4> calls{};
    // Each seat's hand in deal order, as its hand text first read.
    std::array<std::vector<Card>, 4> dealt;
    std::vector<TrickRecord> tricks;
    // The scorer read the round (it adds up the calls), wrote its scores, and the next round was dealt.
    double scoringAsked = -1;
    double scored = -1;
    double nextDeal = -1;
    int localCardsTapped = 0;
    int localBids = 0, localPasses = 0, localCalls = 0;
};

class OfflineRound : public offline_test::OfflineTableTest {
public:
    // Plays round 1 to its end, the local seat answering every question on the panels and tapping the first card
    // it may play, until round 2 is dealt (or 60 virtual seconds pass). With the app's seeded deal the local seat
    // bids, passes, then calls under a computer bid winner.
    RoundRecord playRound() {
        RoundRecord round;
        for (int seat = 1; seat <= 4; ++seat) {
            const auto dealt = velmora::core::readHand(gsv().handTextOf(seat));
            if (dealt) round.dealt[static_cast<std::size_t>(seat - 1)] = *dealt;
        }
        seen_ = {};
        const double end = now() + 60;
        while (now() < end && gsv().current_round == 1) {
            observe(round);
            if (actForLocalSeat(round)) observe(round);
            t.harness.advance(kStep);
        }
        observe(round);
        return round;
    }

private:
    struct Seen {
        int trickCount = 0;
        int currentTrick = 0;
    };

    bool actForLocalSeat(RoundRecord& round) {
        connection::Start_gsv& g = gsv();
        if (dashPanelShown() && app->rounds && app->rounds->dash) {
            t.harness.tap("panel_dash_call_mc.panel_content.no");
            return true;
        }
        if (bidPanelShown() && g.current_state == "bid") {
            if (round.localBids == 0) {
                // The first bid turn bids the standing number in Sans, which outranks every suit (so the seat is
                // never With a suit's bid winner and calls); every later turn passes.
                t.harness.tap("panel_bid_mc.panel_content.type4");
                t.harness.tap("panel_bid_mc.panel_content.btn" + std::to_string(g.minimumCall));
                t.harness.tap("panel_bid_mc.panel_content.btn_call");
                ++round.localBids;
            } else {
                t.harness.tap("panel_bid_mc.panel_content.btn_pass");
                ++round.localPasses;
            }
            return true;
        }
        if (bidPanelShown() && g.current_state == "call") {
            if (g.BidWinner != 1) {
                // A call of 0, or 1 where 0 would bring the four calls to 13.
                int forbidden = offline::kNothingForbidden;
                if (g.last_caller == 1) {
                    forbidden = offline::forbiddenCall(
                        {g.player1_final_call, g.player2_final_call, g.player3_final_call, g.player4_final_call}, 1);
                }
                t.harness.tap("panel_bid_mc.panel_content.btn" + std::to_string(forbidden == 0 ? 1 : 0));
            }
            // The auction's winner confirms the winning bid the panel is preset to.
            t.harness.tap("panel_bid_mc.panel_content.btn_call");
            ++round.localCalls;
            return true;
        }
        rounds::OrvantaRound* hand = app->rounds ? app->rounds->orvantaRound.get() : nullptr;
        if (g.current_state == "PLAYING" && hand && hand->cards_activatedNew) {
            const std::vector<Card> cards = handNow(1);
            const std::optional<int> led = g.trick_count == 0 ? std::nullopt : std::optional<int>(g.trick_suit);
            const auto at = offline::firstLegalCard(cards, led);
            if (!at) {
                ADD_FAILURE() << "the local hand is active with no card to play";
                return false;
            }
            const CardView card = g.player1->playerDeck->cards[*at];
            // The first tap raises the card, the second plays it.
            tapCard(card);
            tapCard(card);
            ++round.localCardsTapped;
            return true;
        }
        return false;
    }

    void observe(RoundRecord& round) {
        connection::Start_gsv& g = gsv();
        if (g.current_state == "PLAYING" && round.bidWinner == 0) {
            round.bidWinner = g.BidWinner;
            round.trump = g.final_suit;
            for (int seat = 1; seat <= 4; ++seat) round.calls[static_cast<std::size_t>(seat - 1)] = g.finalCallOf(seat);
        }
        if (g.current_trick > seen_.currentTrick && !round.tricks.empty()) {
            TrickRecord& trick = round.tricks.back();
            trick.collected = now();
            trick.winner = g.who_is_turn;
            for (int seat = 1; seat <= 4; ++seat) {
                const auto i = static_cast<std::size_t>(seat - 1);
                trick.tricksTexts[i] = tricksText(seat)->text();
                trick.tricksColours[i] = tricksText(seat)->format().color;
                trick.tricksWon[i] = engine().tricksWonOf(seat);
            }
            seen_.trickCount = 0;
        }
        seen_.currentTrick = g.current_trick;
        if (g.current_state == "PLAYING") {
            for (int k = seen_.trickCount; k < g.trick_count; ++k) {
                if (round.tricks.empty() || round.tricks.back().cards.size() == 4) round.tricks.emplace_back();
                const CardView& card = engine()._CPU->tempCardsTableArray[static_cast<std::size_t>(k)];
                int seat = 0;
                for (std::size_t chair = 0; chair < g.array_trick_cards.size(); ++chair)
                    if (g.array_trick_cards[chair] == card) seat = static_cast<int>(chair) + 1;
                round.tricks.back().cards.push_back({now(), seat, card->card(), g.handTextOf(seat)});
            }
            seen_.trickCount = g.trick_count;
        }
        if (!round.tricks.empty()) {
            TrickRecord& trick = round.tricks.back();
            if (trick.cards.size() == 4 && trick.collected < 0) {
                if (trick.turnAtFourth == 0) trick.turnAtFourth = g.who_is_turn;
                if (trick.decided < 0 && g.who_is_turn != trick.turnAtFourth) {
                    trick.decided = now();
                    trick.winnerWhenDecided = g.trick_winner;
                }
                // Once decided every card has long come to rest; the first to leave its place starts the sweep.
                if (trick.decided >= 0 && trick.sweepStarted < 0 && anyTrickCardMoved()) trick.sweepStarted = now();
            }
        }
        // The last-trick view of the trick before the one in play, or of the last one collected.
        for (TrickRecord& trick : round.tricks) {
            if (trick.collected < 0 || trick.shownAsLast >= 0 || !layerHolds(trick)) continue;
            trick.shownAsLast = now();
            for (std::size_t i = 0; i < 4; ++i) {
                const auto& child = screen->LastTrickContainer->getChildAt(static_cast<int>(i));
                trick.lastTrickPlaces[seatOfLast(trick, child.get()) - 1] = {child->x(), child->y()};
            }
        }
        if (round.scoringAsked < 0 && g.current_round == 1 && g.total_call_tricks != 0) round.scoringAsked = now();
        if (round.scored < 0 && engine()._SCORE_OFFLINE->lastRound()) round.scored = now();
        if (round.nextDeal < 0 && g.current_round == 2) round.nextDeal = now();
    }

    bool anyTrickCardMoved() {
        velmora::visual::TableDeck& deck = *gsv().tableDeck;
        for (int chair = 0; chair < 4; ++chair) {
            const CardView& card = deck.playerCardOf(chair);
            if (!card) continue;
            const platform::Point rest = deck.restingPlace(static_cast<velmora::visual::TableSide>(chair));
            if (card->x() != rest.x || card->y() != rest.y) return true;
        }
        return false;
    }

    bool layerHolds(const TrickRecord& trick) {
        const platform::Container& layer = *screen->LastTrickContainer;
        if (layer.numChildren() != 4) return false;
        for (const auto& child : layer.children()) {
            if (seatOfLast(trick, child.get()) == 0) return false;
        }
        return true;
    }

    static int seatOfLast(const TrickRecord& trick, platform::DisplayObject* child) {
        auto* card = dynamic_cast<velmora::visual::VisualCard*>(child);
        if (!card) return 0;
        for (const PlayedCard& played : trick.cards)
            if (played.card == card->card()) return played.seat;
        return 0;
    }

    Seen seen_;
};

// Each seat's hand at the start of every trick, rebuilt from the deal and the cards played before it.
std::array<std::vector<Card>, 4> handsBefore(const RoundRecord& round, std::size_t trickIndex) {
    std::array<std::vector<Card>, 4> hands = round.dealt;
    for (std::size_t k = 0; k < trickIndex; ++k)
        for (const PlayedCard& played : round.tricks[k].cards)
            std::erase(hands[static_cast<std::size_t>(played.seat - 1)], played.card);
    return hands;
}

// [SECTION] A whole round

TEST_F(OfflineRound, AWholeRoundGoesRoundTheTableTrickByTrickAndEachTrickToItsWinner) {
    const RoundRecord round = playRound();
    ASSERT_EQ(round.tricks.size(), 13u);
    EXPECT_EQ(round.localBids, 1) << "the local seat bid on the panel";
    EXPECT_EQ(round.localCalls, 1) << "and called, or fixed its final bid, on the call panel";
    EXPECT_EQ(round.localCardsTapped, 13) << "the local seat tapped each of its cards";
    ASSERT_TRUE(offline::isSeat(round.bidWinner));

    std::array<int, 4> won{};
    int leader = round.bidWinner;
    for (std::size_t k = 0; k < round.tricks.size(); ++k) {
        SCOPED_TRACE("trick " + std::to_string(k + 1));
        const TrickRecord& trick = round.tricks[k];
        ASSERT_EQ(trick.cards.size(), 4u);
        std::array<Card, 4> bySeat{};
        int seat = leader;
        for (const PlayedCard& played : trick.cards) {
            EXPECT_EQ(played.seat, seat) << "the seats play in turn from the leader";
            bySeat[static_cast<std::size_t>(played.seat - 1)] = played.card;
            seat = offline::nextSeat(seat);
        }
        const auto winner = offline::trickWinner(bySeat, trick.cards.front().card.suit, round.trump);
        ASSERT_TRUE(winner);
        EXPECT_EQ(trick.winner, *winner) << "the winner leads the next trick";
        ++won[static_cast<std::size_t>(*winner - 1)];
        EXPECT_EQ(trick.tricksWon, won) << "the trick is counted for its winner";
        leader = *winner;
    }
    EXPECT_EQ(won[0] + won[1] + won[2] + won[3], 13);
}

TEST_F(OfflineRound, EveryWaitOfTheRoundKeepsItsDelay) {
    const RoundRecord round = playRound();
    ASSERT_EQ(round.tricks.size(), 13u);
    const double late = kStep + kFrame + 1e-9;
    for (std::size_t k = 0; k < round.tricks.size(); ++k) {
        SCOPED_TRACE("trick " + std::to_string(k + 1));
        const TrickRecord& trick = round.tricks[k];
        ASSERT_EQ(trick.cards.size(), 4u);
        for (std::size_t c = 1; c < 4; ++c)
            EXPECT_NEAR(trick.cards[c].at - trick.cards[c - 1].at, 0.5, kStep + 1e-9)
                << "the next seat 0.5 s after a card";
        const double fourth = trick.cards[3].at;
        EXPECT_NEAR(trick.decided - fourth, 0.5, kStep + 1e-9) << "the trick is decided 0.5 s after its last card";
        EXPECT_EQ(trick.winnerWhenDecided, trick.winner);
        // Decided, then the sweep 0.5 s later: each card waits 0.1 s and moves for 0.1 s.
        EXPECT_GE(trick.sweepStarted - fourth, 1.1 - 1e-9);
        EXPECT_LE(trick.sweepStarted - fourth, 1.1 + late);
        EXPECT_GE(trick.collected - fourth, 1.2 - 1e-9);
        EXPECT_LE(trick.collected - fourth, 1.2 + late);
        if (k + 1 < round.tricks.size()) {
            EXPECT_NEAR(round.tricks[k + 1].cards[0].at, trick.collected, 1e-9) << "the winner leads at once";
            EXPECT_NEAR(trick.shownAsLast - trick.collected, 0.1, kStep + 1e-9) << "the last trick 0.1 s after";
            // Each card of the last trick rests where it lay on the table, by seat.
            const platform::Point places[] = {{580, 290}, {870, 120}, {630, 0}, {340, 120}};
            for (std::size_t seat = 0; seat < 4; ++seat) {
                EXPECT_EQ(trick.lastTrickPlaces[seat].x, places[seat].x) << "seat " << seat + 1;
                EXPECT_EQ(trick.lastTrickPlaces[seat].y, places[seat].y) << "seat " << seat + 1;
            }
        } else {
            EXPECT_LT(trick.shownAsLast, 0) << "the round's last trick is never shown as the last trick";
        }
    }
    const double last = round.tricks.back().collected;
    EXPECT_NEAR(round.scoringAsked - last, 1.0, kStep + 1e-9) << "the round is scored 1 s after its last trick";
    EXPECT_NEAR(round.scored - last, 1.1, kStep + 1e-9) << "its scores are written 0.1 s later";
    EXPECT_NEAR(round.nextDeal - last, 1.2, kStep + 1e-9) << "and the round ends another 0.1 s later";
    EXPECT_EQ(screen->LastTrickContainer->numChildren(), 0) << "the last-trick layer is empty between rounds";
}

// [SECTION] Hand texts and follow suit

TEST_F(OfflineRound, EachCardFollowsSuitAndLeavesItsSeatsHandTextAtOnce) {
    const RoundRecord round = playRound();
    ASSERT_EQ(round.tricks.size(), 13u);
    for (int seat = 1; seat <= 4; ++seat) EXPECT_EQ(round.dealt[static_cast<std::size_t>(seat - 1)].size(), 13u);
    std::array<std::vector<Card>, 4> hands = round.dealt;
    for (std::size_t k = 0; k < round.tricks.size(); ++k) {
        const TrickRecord& trick = round.tricks[k];
        const int led = trick.cards.front().card.suit;
        for (std::size_t c = 0; c < trick.cards.size(); ++c) {
            const PlayedCard& played = trick.cards[c];
            SCOPED_TRACE("trick " + std::to_string(k + 1) + ", seat " + std::to_string(played.seat));
            std::vector<Card>& hand = hands[static_cast<std::size_t>(played.seat - 1)];
            EXPECT_TRUE(offline::validateCard(played.card, hand, c == 0 ? std::nullopt : std::optional<int>(led)))
                << played.card.toString() << " breaks follow suit";
            std::erase(hand, played.card);
            // The rest of the hand in deal order, behind a leading comma: ",14$3," once 2$0 is out of "2$0,14$3,".
            EXPECT_EQ(played.handText, "," + velmora::core::handText(hand));
        }
    }
    EXPECT_EQ(handsBefore(round, 13), (std::array<std::vector<Card>, 4>{}));
}

class HandTexts : public offline_test::OfflineTableTest {};

TEST_F(HandTexts, RemoveCardStringTakesTheFramedCardOutOfTheTextOfTheSeatToMove) {
    struct Case {
        const char* hand;
        const char* framed;
        const char* after;
    };
    const Case cases[] = {
        {"2$0,14$3,", ",2$0,", ",14$3,"},
        {"2$0,14$3,", ",14$3,", ",2$0,"},
        {",14$3,", ",14$3,", ","},
        // A card's text inside another's is not that card.
        {"13$3,3$3,", ",3$3,", ",13$3,"},
        {"13$3,", ",3$3,", ",13$3,"},
        // A card not held, or no card at all, leaves the text as it was, behind its leading comma.
        {"2$0,14$3,", ",5$1,", ",2$0,14$3,"},
        {"2$0,14$3,", ",empty,", ",2$0,14$3,"},
    };
    connection::Start_gsv& g = gsv();
    // Outside a phase the turn change only moves the turn light, so each case stands alone.
    g.current_state = "dashCall";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hand) + " less " + c.framed);
        g.who_is_turn = 3;
        g.handTextOf(3) = c.hand;
        const std::string others = g.handTextOf(2);
        engine().RemoveCardString(c.framed);
        EXPECT_EQ(g.handTextOf(3), c.after);
        EXPECT_EQ(g.handTextOf(2), others) << "only the seat to move loses a card";
        t.harness.advance(0.45);
        EXPECT_EQ(g.who_is_turn, 3);
        t.harness.advance(0.1);
        EXPECT_EQ(g.who_is_turn, 4) << "the turn moves on 0.5 s later, whatever the text held";
    }
}

class CheckRoles : public offline_test::OfflineTableTest {};

TEST_F(CheckRoles, TheLeaderMayPlayAnyCardAndFixesTheSuitLedAFollowerMustFollowSuitWhileItCan) {
    dealHands(
        {"C:23456 D:2345 H:234 S:2", "C:789 D:6789 H:5678 S:34", "D:TJQK H:9TJQK S:5678", "C:TJQKA D:A H:A S:9TJQKA"});
    openPlay(2, velmora::core::Suit::HEARTS, {0, 4, 3, 3});
    rounds::OrvantaRound& hand = *app->rounds->orvantaRound;
    connection::Start_gsv& g = gsv();

    // Leading: any card, and its suit becomes the suit led, for the local hand's controller too.
    g.trick_count = 0;
    g.trick_suit = velmora::core::Suit::CLUBS;
    engine().tempChair = 1;
    EXPECT_TRUE(engine().checkRoles(viewOf(2, "3S")));
    EXPECT_EQ(g.trick_suit, velmora::core::Suit::SPADES);
    EXPECT_EQ(hand.suit, velmora::core::Suit::SPADES);
    EXPECT_EQ(hand.trickRole.suit, velmora::core::Suit::SPADES);

    struct Case {
        int seat;
        const char* card;
        bool allowed;
    };
    // Spades led: every seat holds a Spade, so only a Spade follows, trump or not.
    const Case spadesLed[] = {{3, "5S", true},  {3, "9H", false}, {3, "TD", false}, {1, "2S", true},
                              {1, "2H", false}, {4, "AS", true},  {4, "AH", false}};
    g.trick_count = 1;
    for (const Case& c : spadesLed) {
        SCOPED_TRACE(std::to_string(c.seat) + " " + c.card);
        engine().tempChair = c.seat - 1;
        EXPECT_EQ(engine().checkRoles(viewOf(c.seat, c.card)), c.allowed);
        EXPECT_EQ(g.trick_suit, velmora::core::Suit::SPADES) << "a follower never changes the suit led";
    }
    // Clubs led: seat 3 holds no Club and may play anything; seat 2 holds Clubs and must play one.
    g.trick_suit = velmora::core::Suit::CLUBS;
    const Case clubsLed[] = {{3, "9H", true}, {3, "5S", true}, {3, "TD", true}, {2, "7C", true}, {2, "6D", false}};
    for (const Case& c : clubsLed) {
        SCOPED_TRACE(std::to_string(c.seat) + " " + c.card);
        engine().tempChair = c.seat - 1;
        EXPECT_EQ(engine().checkRoles(viewOf(c.seat, c.card)), c.allowed);
    }
}

// [SECTION] Computer cards

// Hands for the engine's trick tests: seat 1 holds no Club, seat 2 leads Clubs, seat 3 follows with Clubs and seat
// 4 with its lowest; under Hearts the local seat then wins with any Heart.
constexpr std::array<const char*, 4> kTrickHands = {"D:2345 H:23456 S:2345", "C:2345 D:6789 H:789 S:67",
                                                    "C:6789 D:TJQK H:TJ S:89T", "C:TJQKA D:A H:QKA S:JQKA"};

// A strategy that always answers the first card of the hand, legal or not.
std::optional<Card> firstCardOfHand(const offline::PlayView& view, int) {
    if (view.hand.empty()) return std::nullopt;
    return view.hand.front();
}

class ComputerCards : public offline_test::OfflineTableTest {};

TEST_F(ComputerCards, ASeatWhoseStrategyFindsNothingPlaysItsFirstLegalCard) {
    dealHands(kTrickHands);
    int asked = 0;
    engine()._CPU->setCardStrategy([&asked](const offline::PlayView&, int) {
        ++asked;
        return std::optional<Card>{};
    });
    openPlay(2, velmora::core::Suit::HEARTS, {0, 4, 0, 5});
    engine().CheckState();
    // Seat 2 leads with the first card of its hand, its lowest Club, which fixes the suit led.
    EXPECT_EQ(asked, 2) << "asked as it sees the trick, then again as the leader";
    ASSERT_EQ(gsv().trick_count, 1);
    EXPECT_EQ(gsv().array_trick_cards[1]->card(), strategy_test::card("2C"));
    EXPECT_EQ(gsv().trick_suit, velmora::core::Suit::CLUBS);
    EXPECT_EQ(engine()._CPU->CpuChosenCardOFFLINE, nullptr) << "the strategy chose none";
    EXPECT_EQ(engine()._CPU->addedCard->card(), strategy_test::card("2C"));
    EXPECT_EQ(handNow(2).size(), 12u) << "the card left the seat's hand";
    EXPECT_EQ(gsv().playerOf(2)->playerDeck->container->contains(gsv().array_trick_cards[1].get()), false);
    EXPECT_EQ(gsv().handTextOf(2).find(",2$0,"), std::string::npos);
    EXPECT_EQ(gsv().array_trick_cards[1]->parent(), gsv().tableDeck.get()) << "the card is on the table";

    t.harness.advance(0.55);
    ASSERT_EQ(gsv().trick_count, 2);
    EXPECT_EQ(gsv().array_trick_cards[2]->card(), strategy_test::card("6C")) << "seat 3 follows suit";
}

TEST_F(ComputerCards, ASeatWhoseStrategyBreaksFollowSuitPlaysItsFirstCardOfTheSuitLed) {
    dealHands(kTrickHands);
    engine()._CPU->setCardStrategy(firstCardOfHand);
    openPlay(1, velmora::core::Suit::HEARTS, {0, 4, 0, 5});
    engine().CheckState();
    ASSERT_TRUE(app->rounds->orvantaRound->cards_activatedNew) << "the local seat leads";
    playLocal("2S");
    ASSERT_EQ(gsv().trick_count, 1);
    // Seat 2's first card is a Club; asked again it still answers the Club, so it plays its first Spade.
    t.harness.advance(0.55);
    ASSERT_EQ(gsv().trick_count, 2);
    EXPECT_EQ(gsv().array_trick_cards[1]->card(), strategy_test::card("6S"));
    EXPECT_EQ(engine()._CPU->CpuChosenCardOFFLINE, nullptr);
    // Seat 3's first card, the six of Clubs, fails too; its first Spade is the eight.
    t.harness.advance(0.5);
    EXPECT_EQ(gsv().array_trick_cards[2]->card(), strategy_test::card("8S"));
}

// [SECTION] Sweep, last trick and tricks texts

class TrickEnd : public offline_test::OfflineTableTest {
public:
    void SetUp() override {
        OfflineTableTest::SetUp();
        dealHands(kTrickHands);
        engine()._CPU->setCardStrategy(firstCardOfHand);
        // Seats 1 and 3 call nothing, seats 2 and 4 call 4 and 5.
        openPlay(2, velmora::core::Suit::HEARTS, {0, 4, 0, 5});
    }

    // Seat 2 leads the two of Clubs, seats 3 and 4 follow with Clubs, and the local seat, void in Clubs, trumps
    // with the two of Hearts 1.5 s into the trick.
    void playFirstTrick() {
        engine().CheckState();
        t.harness.advance(1.45);
        ASSERT_EQ(gsv().trick_count, 3);
        t.harness.advance(0.1);
        ASSERT_TRUE(app->rounds->orvantaRound->cards_activatedNew);
        playLocal("2H");
        ASSERT_EQ(gsv().trick_count, 4);
    }

    std::array<CardView, 4> trickCards() {
        std::array<CardView, 4> cards;
        for (std::size_t chair = 0; chair < 4; ++chair) cards[chair] = gsv().array_trick_cards[chair];
        return cards;
    }
};

TEST_F(TrickEnd, TheTrickIsSweptToItsWinnersSideAndShownAsTheLastTrickAtTheRestingPlaces) {
    playFirstTrick();
    const std::array<CardView, 4> trick = trickCards();
    velmora::visual::TableDeck& deck = *gsv().tableDeck;
    t.harness.advance(0.55);
    EXPECT_EQ(gsv().trick_winner, 1) << "the only trump wins";
    EXPECT_EQ(gsv().trick_winner_new, 1);
    t.harness.advance(0.5);
    for (std::size_t chair = 0; chair < 4; ++chair) {
        const platform::Point rest = deck.restingPlace(static_cast<velmora::visual::TableSide>(chair));
        EXPECT_EQ(trick[chair]->parent(), &deck) << chair;
        EXPECT_EQ(trick[chair]->x(), rest.x) << "the sweep waits 0.1 s once it starts";
        EXPECT_EQ(trick[chair]->y(), rest.y) << chair;
    }
    EXPECT_EQ(gsv().current_trick, 0);

    t.harness.advance(0.2);
    // Swept below the bottom edge, the local seat's side, and off the table.
    for (std::size_t chair = 0; chair < 4; ++chair) {
        EXPECT_EQ(trick[chair]->x(), 580) << chair;
        EXPECT_EQ(trick[chair]->y(), 560) << chair;
        EXPECT_NE(trick[chair]->parent(), &deck) << chair;
    }
    EXPECT_EQ(gsv().current_trick, 1);
    EXPECT_EQ(gsv().trick_count, 0);
    EXPECT_TRUE(gsv().array_trick_cards.empty());
    EXPECT_TRUE(engine()._CPU->tempCardsTableArray.empty());
    EXPECT_EQ(engine().P1TricksWon, 1);
    EXPECT_EQ(gsv().who_is_turn, 1) << "the winner leads";
    EXPECT_TRUE(app->rounds->orvantaRound->cards_activatedNew);
    EXPECT_EQ(screen->LastTrickContainer->numChildren(), 0) << "the last trick shows 0.1 s after the sweep";

    t.harness.advance(0.1);
    ASSERT_EQ(screen->LastTrickContainer->numChildren(), 4);
    const platform::Point places[] = {{580, 290}, {870, 120}, {630, 0}, {340, 120}};
    for (std::size_t chair = 0; chair < 4; ++chair) {
        EXPECT_EQ(trick[chair]->parent(), screen->LastTrickContainer.get()) << chair;
        EXPECT_EQ(trick[chair]->x(), places[chair].x) << chair;
        EXPECT_EQ(trick[chair]->y(), places[chair].y) << chair;
    }

    // The next trick, won by seat 4's Ace of Diamonds, goes to the left and takes the previous one's place.
    playLocal("2D");
    t.harness.advance(1.5 + 0.55);
    EXPECT_EQ(gsv().trick_winner, 4);
    const std::array<CardView, 4> second = trickCards();
    t.harness.advance(0.72);
    ASSERT_EQ(gsv().current_trick, 2);
    for (std::size_t chair = 0; chair < 4; ++chair) {
        EXPECT_EQ(second[chair]->x(), -400) << chair;
        EXPECT_EQ(second[chair]->y(), 120) << chair;
        EXPECT_EQ(trick[chair]->parent(), nullptr) << "the trick before leaves the layer " << chair;
    }
    EXPECT_EQ(screen->LastTrickContainer->numChildren(), 0);
    t.harness.advance(0.1);
    ASSERT_EQ(screen->LastTrickContainer->numChildren(), 4);
    for (std::size_t chair = 0; chair < 4; ++chair)
        EXPECT_EQ(second[chair]->parent(), screen->LastTrickContainer.get()) << chair;
}

TEST_F(TrickEnd, TheTricksTextsShowEachSeatsTricksAgainstItsCall) {
    connection::Start_gsv& g = gsv();
    struct Case {
        int won;
        int call;
        const char* text;
        platform::Rgb colour;
    };
    const Case cases[] = {
        {0, -1, "0/-", kWhite}, {2, -1, "2/-", kWhite}, {0, 0, "0/0", kGreen}, {2, 3, "2/3", kWhite},
        {3, 3, "3/3", kGreen},  {4, 3, "4/3", kRed},    {1, 0, "1/0", kRed},   {13, 13, "13/13", kGreen},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        const int seat = static_cast<int>(k % 4) + 1;
        SCOPED_TRACE(std::string(c.text) + " on seat " + std::to_string(seat));
        engine().tricksWonOf(seat) = c.won;
        g.finalCallOf(seat) = c.call;
        engine()._TrickOffline->UpdateTricksText();
        EXPECT_EQ(tricksText(seat)->text(), c.text);
        EXPECT_EQ(tricksText(seat)->format().color, c.colour);
    }
}

TEST_F(TrickEnd, AfterATrickTheWinnersTextCountsIt) {
    playFirstTrick();
    t.harness.advance(1.3);
    ASSERT_EQ(gsv().current_trick, 1);
    // The local seat called nothing and won a trick; seat 3 called nothing and has won none.
    EXPECT_EQ(tricksText(1)->text(), "1/0");
    EXPECT_EQ(tricksText(1)->format().color, kRed);
    EXPECT_EQ(tricksText(2)->text(), "0/4");
    EXPECT_EQ(tricksText(2)->format().color, kWhite);
    EXPECT_EQ(tricksText(3)->text(), "0/0");
    EXPECT_EQ(tricksText(3)->format().color, kGreen);
    EXPECT_EQ(tricksText(4)->text(), "0/5");
}

// [SECTION] What follows a round

struct RoundEndCase {
    const char* name;
    int round;
    // The leader's margin over the runner-up after the round.
    int lead;
    bool gameGoesOn;

    friend void PrintTo(const RoundEndCase& c, std::ostream* os) { *os << c.name; }
};

class WhatFollows : public offline_test::OfflineTableTest, public testing::WithParamInterface<RoundEndCase> {
public:
    // A round the scorer scores as the engine hands it over: seat 1 wins the auction and makes its 4 (24 points) or
    // 5 (25), seat 2 makes 1 (11) and seats 3 and 4 miss (-1 each), so the lead is 13 or 14.
    void scoreRoundWithLead(int lead) {
        connection::Start_gsv& g = gsv();
        const int winnerCall = lead - 9;
        const std::array<int, 4> calls{winnerCall, 1, 3, 3};
        const std::array<int, 4> tricks{winnerCall, 1, 10 - winnerCall, 2};
        for (int seat = 1; seat <= 4; ++seat) {
            g.finalCallOf(seat) = calls[static_cast<std::size_t>(seat - 1)];
            engine().tricksWonOf(seat) = tricks[static_cast<std::size_t>(seat - 1)];
            g.dashOf(seat) = "false";
        }
        g.player1Dash = "false";
        g.BidWinner = 1;
        g.last_caller = 0;
        g.final_suit = velmora::core::Suit::HEARTS;
        g.current_state = "PLAYING";
        engine()._SCORE_OFFLINE->GetScoreData();
    }
};

TEST_P(WhatFollows, TheRoundEndDealsTheNextRoundOrEndsTheGame) {
    const RoundEndCase& c = GetParam();
    connection::Start_gsv& g = gsv();
    g.current_round = c.round;
    platform::MemoryStore* store = t.harness.storage().find(offline::StartGame::kStoreName);
    ASSERT_NE(store, nullptr);
    const int flushes = store->flushCount();
    scoreRoundWithLead(c.lead);
    t.harness.advance(0.25);
    const offline::SeatValues& totals = engine()._SCORE_OFFLINE->totals();
    ASSERT_EQ(totals[0] - totals[1], c.lead) << "the round was scored";
    if (c.gameGoesOn) {
        EXPECT_EQ(g.current_round, c.round + 1);
        ASSERT_NE(app->rounds, nullptr);
        EXPECT_NE(app->rounds->dash, nullptr) << "the next round asks the Dash question";
        EXPECT_EQ(g.krootOf(1).size(), 13u);
        EXPECT_EQ(screen->container_cards->numChildren(), 1) << "only the new hand is on the strip";
        EXPECT_FALSE(screen->BolaEndMc->visible());
        EXPECT_EQ(store->flushCount(), flushes) << "the points are kept only at the game's end";
    } else {
        EXPECT_EQ(g.current_round, c.round) << "no round is dealt after the game's end";
        EXPECT_EQ(app->rounds, nullptr);
        EXPECT_TRUE(g.krootOf(1).empty());
        EXPECT_EQ(screen->container_cards->numChildren(), 0);
        EXPECT_TRUE(screen->BolaEndMc->visible()) << "the summary is shown";
        EXPECT_EQ(store->flushCount(), flushes + 1) << "the points and level are kept";
        EXPECT_EQ(dynamic_cast<platform::TextField*>(screen->BolaEndMc->find("score0"))->text(),
                  std::to_string(totals[0]))
            << "the summary holds the final order";
    }
    for (int panel = 0; panel < 4; ++panel) EXPECT_EQ(badgeOf(panel), "hidden") << panel;
}

INSTANTIATE_TEST_SUITE_P(
    OfflineRound, WhatFollows,
    testing::Values(RoundEndCase{"Round17Lead14", 17, 14, true}, RoundEndCase{"Round18Lead13", 18, 13, true},
                    RoundEndCase{"Round18Lead14", 18, 14, false}, RoundEndCase{"Round22Lead13", 22, 13, true},
                    RoundEndCase{"Round22Lead14", 22, 14, false}, RoundEndCase{"Round26Lead13", 26, 13, false}),
    [](const testing::TestParamInfo<RoundEndCase>& info) { return std::string(info.param.name); });

TEST_F(OfflineRound, TheRoundEndClearsTheRoundAndRound2OpensItsAuctionWithSeat2) {
    const RoundRecord round = playRound();
    ASSERT_EQ(round.tricks.size(), 13u);
    connection::Start_gsv& g = gsv();
    ASSERT_EQ(g.current_round, 2);
    EXPECT_EQ(g.current_state, "dashCall");
    EXPECT_EQ(g.current_trick, 0);
    EXPECT_EQ(g.trick_count, 0);
    EXPECT_EQ(g.total_call_tricks, 0);
    EXPECT_EQ(g.BidWinner, 5);
    for (int seat = 1; seat <= 4; ++seat) {
        SCOPED_TRACE(seat);
        EXPECT_EQ(g.finalCallOf(seat), -1);
        EXPECT_EQ(g.callOf(seat), "call");
        EXPECT_EQ(g.krootOf(seat).size(), 13u) << "a new hand is dealt";
        EXPECT_EQ(velmora::core::readHand(g.handTextOf(seat))->size(), 13u);
        EXPECT_EQ(engine().tricksWonOf(seat), 0);
        EXPECT_EQ(tricksText(seat)->text(), "0/-") << "the tricks texts start again";
        EXPECT_EQ(tricksText(seat)->format().color, kWhite);
        EXPECT_EQ(badgeOf(seat - 1), "hidden");
        const auto points = dynamic_cast<platform::TextField*>(screen->seatPanel(seat - 1)->find("panel_score.points"));
        EXPECT_EQ(points->text(),
                  std::to_string(engine()._SCORE_OFFLINE->totals()[static_cast<std::size_t>(seat - 1)]));
    }
    ASSERT_EQ(screen->container_cards->numChildren(), 1) << "the round's hand left the strip";
    EXPECT_EQ(screen->container_cards->getChildAt(0), g.player1->playerDeck->container);
    EXPECT_EQ(g.player1->playerDeck->cards.size(), 13u);
    EXPECT_EQ(screen->LastTrickContainer->numChildren(), 0);
    ASSERT_TRUE(dashPanelShown());

    t.harness.tap("panel_dash_call_mc.panel_content.no");
    EXPECT_EQ(g.current_state, "bid");
    EXPECT_EQ(g.who_is_turn, 2) << "round 2 opens with seat 2";
    EXPECT_TRUE(g.player2_bid != -1 || g.player2Call == "pass") << "seat 2 bids or passes at once";
}

// A deal makes new views of its cards. The face of a view, the costly part to make, is the last deal's face of the
// same card once nothing holds the old view any more; a face laid out by another text engine is made again.
class NewDeal : public offline_test::OfflineTableTest {
protected:
    // The face each card of the current deal shows, by card text.
    std::map<std::string, const platform::DisplayObject*> faces() {
        std::map<std::string, const platform::DisplayObject*> faceOf;
        for (int seat = 1; seat <= 4; ++seat)
            for (const auto& view : gsv().krootOf(seat))
                faceOf[velmora::core::cardText(view->card())] = view->picture().get();
        return faceOf;
    }
    std::vector<std::weak_ptr<velmora::visual::VisualCard>> views() {
        std::vector<std::weak_ptr<velmora::visual::VisualCard>> all;
        for (int seat = 1; seat <= 4; ++seat)
            for (const auto& view : gsv().krootOf(seat)) all.push_back(view);
        return all;
    }
};

TEST_F(NewDeal, TakesTheFacesOfTheViewsThatAreGoneAndMakesAFaceForAViewStillHeld) {
    const auto before = faces();
    ASSERT_EQ(before.size(), 52u);
    const auto oldViews = views();
    // One view of the last deal is still held, as the last trick's view holds its cards.
    const std::shared_ptr<velmora::visual::VisualCard> held = gsv().krootOf(3).front();
    const std::string heldCard = velmora::core::cardText(held->card());
    const platform::DisplayObject* heldFace = held->picture().get();

    dealHands(kTrickHands);
    const auto after = faces();
    ASSERT_EQ(after.size(), 52u);
    for (const auto& old : oldViews) {
        const auto view = old.lock();
        if (view != held) {
            EXPECT_FALSE(view) << "the old views are gone, the new deal's views are new";
        }
    }
    for (const auto& [card, face] : after) {
        ASSERT_NE(face, nullptr) << card;
        if (card == heldCard) {
            EXPECT_NE(face, heldFace) << "the held view keeps its face";
            EXPECT_EQ(held->picture().get(), heldFace);
        } else {
            EXPECT_EQ(face, before.at(card)) << card << ": the last deal's face serves again";
        }
    }
    EXPECT_FALSE(held->parent());
}

TEST_F(NewDeal, MakesEveryFaceAgainUnderAnotherTextEngine) {
    struct Wide : platform::TextEngine {
        platform::TextSize measure(const std::string& utf8, const platform::TextFormat& format, bool) override {
            return {static_cast<double>(utf8.size()) * format.size, format.size * 1.5, format.size};
        }
    } wide;
    platform::TextEngine& kept = platform::TextEngine::current();
    // Watched, not held: holding a face would itself keep the deal from taking it again, and a raw address of a
    // face that is gone may come back as a new face's.
    std::map<std::string, std::weak_ptr<platform::DisplayObject>> before;
    for (int seat = 1; seat <= 4; ++seat)
        for (const auto& view : gsv().krootOf(seat)) before[velmora::core::cardText(view->card())] = view->picture();
    ASSERT_EQ(before.size(), 52u);
    platform::TextEngine::install(&wide);
    dealHands(kTrickHands);
    const auto after = faces();
    platform::TextEngine::install(&kept);
    ASSERT_EQ(after.size(), 52u);
    for (const auto& [card, face] : after) {
        const auto old = before.at(card).lock();
        EXPECT_TRUE(!old || face != old.get()) << card << ": a face of the last deal serves again";
    }
}

TEST_F(OfflineRound, TheTricksTextsStartWhiteAndFollowEveryTrick) {
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(tricksText(seat)->text(), "0/-") << seat;
        EXPECT_EQ(tricksText(seat)->format().color, kWhite) << seat;
    }
    const RoundRecord round = playRound();
    ASSERT_EQ(round.tricks.size(), 13u);
    for (std::size_t k = 0; k < round.tricks.size(); ++k) {
        const TrickRecord& trick = round.tricks[k];
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE("trick " + std::to_string(k + 1) + ", seat " + std::to_string(i + 1));
            const int won = trick.tricksWon[i];
            const int call = round.calls[i];
            EXPECT_EQ(trick.tricksTexts[i], std::to_string(won) + "/" + std::to_string(call));
            EXPECT_EQ(trick.tricksColours[i], won == call ? kGreen : won > call ? kRed : kWhite);
        }
    }
}

// The texts are found once per panel; a text put into its panel anew is the one written, and a text that reads
// right in other runs is written again as one run.
TEST_F(OfflineRound, TheTricksTextPutIntoItsPanelAnewIsTheOneWritten) {
    platform::TextField* old = tricksText(2);
    ASSERT_NE(old, nullptr);
    platform::Container* holder = old->parent();
    auto fresh = std::make_shared<platform::TextField>();
    fresh->setName("tricks");
    fresh->setText("stale");
    holder->removeChild(old);
    holder->addChild(fresh);
    tricksText(3)->setHtmlText("<b>0/-</b>");

    engine()._TrickOffline->UpdateTricksText();
    EXPECT_EQ(fresh->text(), "0/-");
    EXPECT_EQ(fresh->format().color, kWhite);
    platform::TextField* rich = tricksText(3);
    EXPECT_EQ(rich->text(), "0/-");
    ASSERT_EQ(rich->runs().size(), 1u);
    EXPECT_EQ(rich->runs().front().format, rich->format()) << "the bold run is gone";
}

// [SECTION] Leaving the table

enum class Leave { ByTheQuitBox, ByAnotherScreen };

struct LeaveCase {
    const char* name;
    Leave how;
    // Seconds after the trick's first card: seat 2 leads at 0, the local seat plays the fourth card at 1.55.
    double at;

    friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

class LeavingTheTable : public TrickEnd, public testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheTable, NoStepOfTrickPlayRunsOnceTheTableIsGone) {
    const LeaveCase& c = GetParam();
    // The trick in play is the round's last, so that its end waits for the scoring.
    gsv().current_trick = 12;
    double played = 0;
    if (c.at < 1.5) {
        engine().CheckState();
    } else {
        playFirstTrick();
        played = 1.55;
    }
    std::vector<CardView> trick;
    for (const CardView& card : gsv().array_trick_cards)
        if (card) trick.push_back(card);
    ASSERT_FALSE(trick.empty());
    t.harness.advance(c.at - played);
    std::vector<platform::Point> places;
    for (const CardView& card : trick) places.push_back({card->x(), card->y()});

    if (c.how == Leave::ByTheQuitBox)
        screen->_Quit->QuitGameClickedOFFLINE();
    else
        app->addScreen("Menu");
    t.harness.advance(0);
    ASSERT_EQ(app->screenAs<table::Table>("table"), nullptr);

    // The shared state outlives the table: what a late step would write there shows that it ran.
    connection::Start_gsv& g = gsv();
    g.current_state = "PLAYING";
    g.who_is_turn = 3;
    g.trick_count = 4;
    g.current_trick = 7;
    g.trick_ended = false;
    g.total_call_tricks = 99;
    g.handTextOf(3) = "5$3,";
    t.harness.advance(3);
    EXPECT_EQ(g.who_is_turn, 3) << "no turn change";
    EXPECT_EQ(g.trick_count, 4) << "no card";
    EXPECT_EQ(g.handTextOf(3), "5$3,");
    EXPECT_FALSE(g.trick_ended) << "no sweep ended";
    EXPECT_EQ(g.current_trick, 7) << "no trick collected";
    EXPECT_EQ(g.total_call_tricks, 99) << "no scoring";
    for (std::size_t k = 0; k < trick.size(); ++k) {
        EXPECT_EQ(trick[k]->x(), places[k].x) << "a swept card stops with the table";
        EXPECT_EQ(trick[k]->y(), places[k].y);
    }
}

INSTANTIATE_TEST_SUITE_P(OfflineRound, LeavingTheTable,
                         testing::Values(LeaveCase{"QuitWhileACardWaits", Leave::ByTheQuitBox, 0.2},
                                         LeaveCase{"GoneWhileACardWaits", Leave::ByAnotherScreen, 0.2},
                                         LeaveCase{"QuitBeforeTheSweep", Leave::ByTheQuitBox, 2.2},
                                         LeaveCase{"GoneBeforeTheSweep", Leave::ByAnotherScreen, 2.2},
                                         LeaveCase{"QuitDuringTheSweep", Leave::ByTheQuitBox, 2.65},
                                         LeaveCase{"GoneDuringTheSweep", Leave::ByAnotherScreen, 2.65},
                                         LeaveCase{"QuitBeforeTheScoring", Leave::ByTheQuitBox, 3.2},
                                         LeaveCase{"GoneBeforeTheScoring", Leave::ByAnotherScreen, 3.2}),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

}  // namespace

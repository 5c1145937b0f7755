// The local seat's turn clock at an online table, on the virtual clock: the clip's frames over the turn time, the
// answer at its end or 1.1 s into the turn with auto-play on, each phase's answer as the request it sends, and the
// acts that fall due once the turn is over (a manual move, a reply that moved the turn on, a new round) answering
// nothing.
//
// Index:
//   [SECTION] The clock
//   [SECTION] The answer of each phase
//   [SECTION] Acts after the turn

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "CountdownTable.h"
#include "offline/BidAI.h"
#include "offline/CallEstimate.h"
#include "offline/TrickRules.h"

namespace {

using onlinetest::Card;
using onlinetest::CountdownTable;

// [SECTION] The clock

TEST(TurnCountdown, FramesRunOverTheTurnTimeAndTheAnswerComesAtItsEnd) {
    // open() seats the table and openDash() starts the local seat's Dash turn. No GameTimer is set
    // here, and the steps below add up to a ten-second turn.
    CountdownTable t;
    t.open();
    t.openDash();
    ASSERT_NE(t.clock(), nullptr);
    // The expected frames are computed from the clip's own frame count, so the test does not
    // depend on its length. At least two frames are needed, or the clock could not be seen to
    // move.
    const int frames = t.clock()->totalFrames();
    ASSERT_GT(frames, 1);
    EXPECT_EQ(t.clock()->currentFrame(), 1);
    for (int k = 1; k <= 9; ++k) {
        t.advance(1);
        // Each whole second moves the clock by a tenth of the clip, rounded down from the running
        // product rather than added up. With 48 frames, tick 3 would be floor(3 * 4.8) = 14, where
        // adding a rounded 4 each time would give 12.
        EXPECT_EQ(t.clock()->currentFrame(), static_cast<int>(std::floor(k * (frames / 10.0)))) << "tick " << k;
        EXPECT_TRUE(t.requests().empty()) << "tick " << k;
    }
    // Nine ticks and 0.999 s make 9.999 s, so nothing may be sent yet; the next 0.002 s crosses
    // ten seconds. The pair pins the answer to within 2 ms.
    t.advance(0.999);
    EXPECT_TRUE(t.requests().empty());
    t.advance(0.002);
    // The answer also puts the clock back on its first frame and stops the countdown.
    EXPECT_EQ(t.clock()->currentFrame(), 1);
    ASSERT_EQ(t.requests().size(), 1u);
    EXPECT_EQ(t.requests()[0].command, "Dash");
    EXPECT_FALSE(t.computer().running());
}

TEST(TurnCountdown, TurnTimesThatAreNoPositiveWholeNumberReadTenSeconds) {
    for (int idle : {0, -5}) {
        CountdownTable t;
        t.open();
        // Written before openDash() because that call starts the turn whose ChosenTime is checked.
        // Zero and a negative number both have to end up as 10, or the turn would be over as soon
        // as it began.
        t.gsv()._UserData->GameTimer = idle;
        t.openDash();
        EXPECT_EQ(t.computer().ChosenTime, 10) << idle;
        t.advance(9.99);
        EXPECT_TRUE(t.requests().empty()) << idle;
        t.advance(0.02);
        EXPECT_EQ(t.requests().size(), 1u) << idle;
    }
}

TEST(TurnCountdown, WithAutoPlayOnFromTheStartTheAnswerComesAfterOnePointOneSeconds) {
    CountdownTable t;
    t.open();
    t.startRound("dashCall");
    // Here auto-play is on before checkRound() opens the turn; the parameterised tests below
    // switch it on after the turn has opened. 1.09 s is just short of the delay and 1.11 s just
    // past it.
    t.computer().AutoPlay = true;
    t.round().checkRound();
    t.advance(1.09);
    EXPECT_TRUE(t.requests().empty());
    t.advance(0.02);
    ASSERT_EQ(t.requests().size(), 1u);
    EXPECT_EQ(t.requests()[0].command, "Dash");
    // Twelve more seconds run past the ordinary ten-second end of the turn, so a countdown left
    // running after the automatic answer would show up as a second request.
    t.advance(12);
    EXPECT_EQ(t.requests().size(), 1u) << "one answer per turn";
}

// [SECTION] The answer of each phase

struct AnswerCase {
    const char* name;
    bool autoPlay;
    // Brings a freshly dealt table to the phase under test. It runs before AutoPlay is set, so the
    // same function serves both variants of a case.
    std::function<void(CountdownTable&)> open;
    // Checks the one request sent for the local seat (player 3 from chair 2).
    std::function<void(CountdownTable&, const platform::gsv::ExtensionRequest&)> check;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter;
// without it a failing case would be shown as raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name << (c.autoPlay ? " (auto-play)" : " (time-out)");
}

// Shared by the two phases in which the local seat holds the winning bid. The unused table
// parameter is there so that the function fits AnswerCase::check.
void expectFinalBidAtTheMinimum(CountdownTable&, const platform::gsv::ExtensionRequest& r) {
    EXPECT_EQ(r.command, "Call");
    EXPECT_EQ(r.params.getBool("IsBW"), true);
    EXPECT_EQ(r.params.getInt("FC"), 5);
    EXPECT_EQ(r.params.getInt("FS"), 2);
    EXPECT_EQ(r.params.getInt("Pl"), 3);
}

// Checks a call that is not the bid winner's, so IsBW has to be false. Pl counts seats from one
// while myChair counts from zero: chair 2 is sent as 3.
void expectCall(CountdownTable& t, const platform::gsv::ExtensionRequest& r, bool lastCaller, int call) {
    EXPECT_EQ(r.command, "Call");
    EXPECT_EQ(r.params.getBool("IsLC"), lastCaller);
    EXPECT_EQ(r.params.getBool("IsBW"), false);
    EXPECT_EQ(r.params.getInt("FC"), call);
    EXPECT_EQ(r.params.getInt("Pl"), t.gsv().myChair + 1);
}

// Lists the cases in their time-out form, then pairs each with an auto-play twin.
std::vector<AnswerCase> answerCases() {
    std::vector<AnswerCase> cases{
        {"dash", false, [](CountdownTable& t) { t.openDash(); },
         [](CountdownTable&, const platform::gsv::ExtensionRequest& r) {
             EXPECT_EQ(r.command, "Dash");
             EXPECT_EQ(r.params.getText("D"), "false");
             EXPECT_EQ(r.params.getInt("Pl"), 3);
         }},
        {"bid, strong hand: the strategy's bid", false, [](CountdownTable& t) { t.openBid(); },
         [](CountdownTable& t, const platform::gsv::ExtensionRequest& r) {
             // The expected bid is worked out by running the strategy again on the local hand, so
             // the test follows changes in BidAI. The ASSERT keeps the strong hand honest: if the
             // strategy stopped bidding on it, this case would no longer test a bid.
             const offline::BidAI decision(t.localHand(), 0, 4);
             ASSERT_EQ(decision.decision(), offline::BidMove::Bid);
             EXPECT_EQ(r.command, "Bid");
             EXPECT_EQ(r.params.getText("3C"), "call");
             EXPECT_EQ(r.params.getBool("IsBid"), true);
             EXPECT_EQ(r.params.getInt("MC"), decision.callTricks());
             EXPECT_EQ(r.params.getInt("MS"), decision.callTrump());
             EXPECT_EQ(r.params.getInt("Pl"), 3);
             // An automatic bid is counted here; the next case starts from a count of three and
             // expects a pass.
             EXPECT_EQ(t.gsv().onlineBidLoopCounter, 1);
         }},
        {"bid, three automatic bids made: a pass", false,
         [](CountdownTable& t) {
             t.openBid();
             // The hand is the one that bids in the case above, so the counter alone turns the
             // answer into a pass.
             t.gsv().onlineBidLoopCounter = 3;
         },
         [](CountdownTable&, const platform::gsv::ExtensionRequest& r) {
             EXPECT_EQ(r.command, "Bid");
             EXPECT_EQ(r.params.getText("3C"), "pass");
             EXPECT_EQ(r.params.getBool("IsBid"), false);
             // A pass still carries a trick count and a suit. The next case opens the bid with 12
             // and 4 and expects those same two numbers back, not the strategy's own.
             EXPECT_EQ(r.params.getInt("MC"), 4);
             EXPECT_EQ(r.params.getInt("MS"), 0);
         }},
        {"bid, the strategy's bid below the minimum: a pass", false, [](CountdownTable& t) { t.openBid(12, 4); },
         [](CountdownTable&, const platform::gsv::ExtensionRequest& r) {
             EXPECT_EQ(r.command, "Bid");
             EXPECT_EQ(r.params.getText("3C"), "pass");
             EXPECT_EQ(r.params.getInt("MC"), 12);
             EXPECT_EQ(r.params.getInt("MS"), 4);
         }},
        {"bid, bid winner", false, [](CountdownTable& t) { t.openFinalBid("bid"); }, expectFinalBidAtTheMinimum},
        {"call, bid winner", false, [](CountdownTable& t) { t.openFinalBid("call"); }, expectFinalBidAtTheMinimum},
        {"call, another seat's winning bid", false, [](CountdownTable& t) { t.openCall(false); },
         [](CountdownTable& t, const platform::gsv::ExtensionRequest& r) {
             // The {5, 2} is the winning bid that the estimate is made against, and the hand is
             // the one dealt to the local seat.
             expectCall(t, r, false, offline::CalculateCallTricks(t.dealtLocalHand(), {5, 2}));
         }},
        {"call, last caller", false,
         [](CountdownTable& t) {
             // One entry per chair: the -1 at index 2 marks the local seat, which has yet to call.
             t.openCall(true, {4, 3, -1, 2});
         },
         [](CountdownTable& t, const platform::gsv::ExtensionRequest& r) {
             const int call = offline::PlayAutoCallLastCaller(t.dealtLocalHand(), {5, 2}, 0, {4, 3, -1, 2}, 3);
             expectCall(t, r, true, call);
             // The other calls make 4 + 3 + 2 = 9, so a last call of 4 would bring the total to
             // 13, the one sum the last caller may not reach.
             EXPECT_NE(4 + 3 + 2 + call, 13);
         }},
    };
    // Eight cases become sixteen. The twin reuses the same open and check, which states that a
    // time-out and auto-play must send the same request.
    std::vector<AnswerCase> both;
    for (const auto& c : cases) {
        both.push_back(c);
        both.push_back(AnswerCase{c.name, true, c.open, c.check});
    }
    return both;
}

class TurnAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(TurnAnswer, IsTheRequestOfThePhaseForTheLocalSeat) {
    CountdownTable t;
    // The strong hand goes to index 2, the local seat's chair, so the strategy and the estimates
    // work on known cards.
    t.open({}, onlinetest::dealWith(2, onlinetest::strongHand()));
    GetParam().open(t);
    t.computer().AutoPlay = GetParam().autoPlay;
    // Without a running countdown the wait below would prove nothing about the clock.
    ASSERT_TRUE(t.computer().running());
    // 1.2 s is past the auto-play delay but far from the turn's end, so only auto-play can have
    // answered by then; 10.01 s is just past the full turn.
    t.advance(GetParam().autoPlay ? 1.2 : 10.01);
    const auto sent = t.requests();
    ASSERT_EQ(sent.size(), 1u);
    GetParam().check(t, sent[0]);
    EXPECT_EQ(t.computer().IdleCounter, 0) << "only card turns count";
}

// GoogleTest evaluates answerCases() before any test runs. The cases hold only functions, so each
// test still builds its own table.
INSTANTIATE_TEST_SUITE_P(Phases, TurnAnswer, testing::ValuesIn(answerCases()));

TEST(TurnCountdown, ACardTurnPlaysALegalCardOfTheHand) {
    struct Case {
        const char* name;
        std::optional<Card> led;
    };
    for (const Case c : {Case{"leading", std::nullopt}, Case{"following Hearts", Card{5, 2}},
                         Case{"following Diamonds, void in them", Card{5, 1}}}) {
        SCOPED_TRACE(c.name);
        CountdownTable t;
        t.open({}, onlinetest::dealWith(2, onlinetest::strongHand()));
        t.openCard(c.led);
        // Copied before time moves, because the legality check needs the hand as it was when the
        // card was chosen.
        const auto before = t.localHand();
        t.advance(10.01);
        const auto after = t.localHand();
        ASSERT_EQ(after.size(), before.size() - 1);
        // addedCard is the card the countdown played; it has to be set before the next line reads
        // through it.
        ASSERT_NE(t.computer().addedCard, nullptr);
        const Card played = t.computer().addedCard->card();
        EXPECT_NE(std::find(before.begin(), before.end(), played), before.end());
        EXPECT_EQ(std::find(after.begin(), after.end(), played), after.end());
        const std::optional<int> led = c.led ? std::optional<int>(c.led->suit) : std::nullopt;
        // Judged against the hand before the play, with no led suit when the seat leads. The hand
        // afterwards may no longer hold the card, nor show whether the suit could have been
        // followed.
        EXPECT_TRUE(offline::validateCard(played, before, led));
        if (!c.led) {
            EXPECT_EQ(t.gsv().trick_suit, played.suit) << "the lead names the suit led";
        }
        EXPECT_FALSE(t.round().orvantaRound->allowCPU);
        EXPECT_EQ(t.computer().IdleCounter, 1);
        // The card goes out as a tapped card does.
        const auto sent = t.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, "Card");
        EXPECT_EQ(sent[0].params.getInt("CV"), played.value);
        EXPECT_EQ(sent[0].params.getInt("CS"), played.suit);
        EXPECT_EQ(sent[0].params.getInt("Pl"), 3);
        std::string rest = t.gsv()._UserData->PlayerCardsArray[2];
        // The stored hand text still contains the played card, each card being followed by a
        // comma, so the expected text is made by cutting the card and its comma. If the card were
        // missing, find would return npos and erase would throw, failing the test.
        rest.erase(rest.find(velmora::core::cardText(played) + ","), velmora::core::cardText(played).size() + 1);
        EXPECT_EQ(sent[0].params.getText("krt"), rest) << "the hand text without the card";
    }
}

// [SECTION] Acts after the turn

TEST(TurnCountdown, AnActFallingDueAfterTheTurnEndedAnswersNothing) {
    struct Case {
        const char* name;
        bool autoPlay;
        double at;
        std::function<void(CountdownTable&)> open;
        std::function<void(CountdownTable&)> end;
        // A manual answer sends one request itself, so those cases expect 1; where the turn is
        // taken away without an answer the count stays 0.
        std::size_t requestsAfter;
    };
    const std::vector<Case> cases{
        {"a manual Dash answer before the auto-play act", true, 1.05, [](CountdownTable& t) { t.openDash(); },
         [](CountdownTable& t) { t.round().dash->noDashClicked(); }, 1},
        {"a manual pass before the auto-play act", true, 1.05, [](CountdownTable& t) { t.openBid(); },
         [](CountdownTable& t) { t.round().bidRound->passHuman(); }, 1},
        {"a reply that gave the turn to the next seat", false, 5, [](CountdownTable& t) { t.openBid(); },
         [](CountdownTable& t) { t.gsv().who_is_turn = 4; }, 0},
        {"a new round", false, 5, [](CountdownTable& t) { t.openBid(); },
         [](CountdownTable& t) { t.startRound("dashCall"); }, 0},
        {"a new round before the auto-play act", true, 1.05, [](CountdownTable& t) { t.openBid(); },
         [](CountdownTable& t) { t.startRound("dashCall"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountdownTable t;
        t.open({}, onlinetest::dealWith(2, onlinetest::strongHand()));
        c.open(t);
        t.computer().AutoPlay = c.autoPlay;
        t.advance(c.at);
        c.end(t);
        // Long enough to pass both the auto-play delay and the end of the turn, whichever the case
        // started from: 1.05 + 12 = 13.05 s and 5 + 12 = 17 s.
        t.advance(12);
        EXPECT_EQ(t.requests().size(), c.requestsAfter);
    }
}

TEST(TurnCountdown, ACardPlayedByHandBeforeTheAutoPlayActIsTheOnlyCard) {
    CountdownTable t;
    t.open({}, onlinetest::dealWith(2, onlinetest::strongHand()));
    t.openCard();
    t.computer().AutoPlay = true;
    const auto before = t.localHand();
    t.advance(1.05);
    auto& hand = t.gsv().players[2]->playerDeck->cards;
    // Taken by value, so it does not refer into the container that playing the card changes.
    const auto card = hand.front();
    t.round().orvantaRound->selectedCard(card);
    t.advance(12);
    EXPECT_EQ(t.localHand().size(), before.size() - 1);
    EXPECT_EQ(t.requests().size(), 1u) << "one \"Card\" for the turn";
    // The countdown sets addedCard and raises IdleCounter when it plays a card, as the card test
    // above shows. Null and zero here mean that the one missing card was played by hand alone.
    EXPECT_EQ(t.computer().addedCard, nullptr);
    EXPECT_EQ(t.computer().IdleCounter, 0);
}

}  // namespace

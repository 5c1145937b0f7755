// The idle kick: card turns of the local seat that run out are counted for the whole table, the fourth one still
// plays its card and takes the player off the table 0.5 s later, Home showing the message; time-outs of the Dash
// question, bids and calls and the auto-play acts never count, and the next table starts from nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CountdownTable.h"
#include "lobby/Home.h"
#include "table/Quit.h"

namespace {

using onlinetest::CountdownTable;

// One card turn of the local seat that runs out; with auto-play on, the act 1.1 s into the turn.
void cardTurnRunsOut(CountdownTable& t) {
    t.openCard();
    t.advance(t.computer().AutoPlay ? 1.2 : 10.01);
}

// One card turn played by hand a second in.
void cardTurnByHand(CountdownTable& t) {
    t.openCard();
    t.advance(1);
    t.round().orvantaRound->selectedCard(t.gsv().players[2]->playerDeck->cards.front());
    t.advance(0.1);
}

TEST(IdleKick, TheFourthCardTimeOutOfTheTableKicksHalfASecondLater) {
    CountdownTable t;
    t.open();
    for (int n = 1; n <= 3; ++n) {
        cardTurnRunsOut(t);
        EXPECT_EQ(t.computer().IdleCounter, n);
    }
    t.advance(1);
    EXPECT_FALSE(t.screen()->_Quit->leaving()) << "three time-outs are put up with";
    for (int n = 0; n < 5; ++n) cardTurnByHand(t);
    EXPECT_EQ(t.computer().IdleCounter, 3) << "a manual move does not lower the count";

    // A later round: the count goes on, and its fourth time-out still plays the card.
    t.openCard();
    const auto before = t.localHand().size();
    t.advance(10.01);
    EXPECT_EQ(t.computer().IdleCounter, 4);
    EXPECT_EQ(t.localHand().size(), before - 1);
    EXPECT_FALSE(t.screen()->_Quit->leaving());
    t.advance(0.48);
    EXPECT_FALSE(t.screen()->_Quit->leaving());
    t.advance(0.03);
    ASSERT_TRUE(t.screen()->_Quit->leaving());
    EXPECT_EQ(t.on.gsvClient->sent<platform::gsv::LeaveRoomRequest>(),
              std::vector{platform::gsv::LeaveRoomRequest{tabletest::TableOnScreen::kTableRoom}});
    EXPECT_EQ(t.computer().IdleCounter, 0) << "the teardown clears the count";

    t.advance(table::Quit::kHomeDelay + 0.01);
    ASSERT_EQ(t.on.app().current_layout, "home");
    auto* home = t.on.app().screenAs<lobby::Home>("home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->messageText(), table::Quit::kIdleKickMessage);
    EXPECT_TRUE(home->messageShown());

    // The next table starts from nothing.
    t.on.app().gsv_class->myChair = 2;
    t.on.app().addScreen("Play");
    auto* next = t.on.app().screenAs<table::Table>("table");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->_Computer->IdleCounter, 0);
}

TEST(IdleKick, OnlyCardTurnsThatRunOutByThemselvesCount) {
    const std::vector<std::pair<const char*, std::function<void(CountdownTable&)>>> turns{
        {"Dash", [](CountdownTable& t) { t.openDash(); }},
        {"bid", [](CountdownTable& t) { t.openBid(); }},
        {"final bid", [](CountdownTable& t) { t.openFinalBid("call"); }},
        {"call", [](CountdownTable& t) { t.openCall(false); }},
    };
    CountdownTable t;
    t.open();
    for (int n = 0; n < 2; ++n) {
        for (const auto& [name, open] : turns) {
            open(t);
            t.advance(10.01);
            EXPECT_EQ(t.computer().IdleCounter, 0) << name;
        }
    }
    for (int n = 0; n < 6; ++n) {
        t.openCard();
        t.computer().AutoPlay = true;
        t.advance(1.2);
        EXPECT_EQ(t.computer().IdleCounter, 0) << "auto-play act " << n;
        EXPECT_EQ(t.localHand().size(), 12u) << "the act played a card";
    }
    t.advance(1);
    EXPECT_FALSE(t.screen()->_Quit->leaving());
}

}  // namespace

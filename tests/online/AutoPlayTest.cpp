// The auto-play switch on the own panel: inert before the game has started, on with the yellow glow once it has,
// off again at the next round start, and while on, every own turn is answered 1.1 s into it.

#include <gtest/gtest.h>

#include <string>

#include "CountdownTable.h"

namespace {

using onlinetest::CountdownTable;

bool glowing(table::Table& table) {
    auto button = table.panel0->getChildByName("autoPlayBtn");
    return button && !button->filters().empty() && button->filters()[0].color == 0xFFFF00u &&
           button->filters()[0].alpha > 0;
}

void tapAutoPlay(CountdownTable& t) {
    t.on.t.harness.tap("panel0.autoPlayBtn");
    t.advance(0.2);
}

TEST(AutoPlay, TheSwitchIsInertUntilTheGameHasStarted) {
    for (const std::string bd2 : {"no", "", "yes "}) {
        platform::gsv::GsvObject vars;
        if (!bd2.empty()) vars.putText("bd2", bd2);
        CountdownTable t;
        table::Table& table = t.open(vars);
        tapAutoPlay(t);
        EXPECT_FALSE(t.computer().AutoPlay) << "bd2 \"" << bd2 << "\"";
        EXPECT_FALSE(glowing(table)) << "bd2 \"" << bd2 << "\"";
    }
}

TEST(AutoPlay, OnItGlowsAndAnswersEachTurnUntilTheNextRound) {
    platform::gsv::GsvObject vars;
    vars.putText("bd2", "yes");
    CountdownTable t;
    table::Table& table = t.open(vars);
    t.startRound("dashCall");
    tapAutoPlay(t);
    ASSERT_TRUE(t.computer().AutoPlay);
    EXPECT_TRUE(glowing(table));

    // The round's turns: each answered 1.1 s in, none counting towards the kick.
    t.round().checkRound();
    t.advance(1.15);
    ASSERT_EQ(t.requests().size(), 1u);
    EXPECT_EQ(t.requests()[0].command, "Dash");
    t.gsv().current_state = "PLAYING";
    t.gsv().who_is_turn = 3;
    t.round().startOrvantaRound(2, 3, 0, 0);
    t.round().activateCards();
    t.advance(1.15);
    EXPECT_EQ(t.localHand().size(), 12u);
    ASSERT_EQ(t.requests().size(), 2u);
    EXPECT_EQ(t.requests()[1].command, "Card");
    EXPECT_EQ(t.computer().IdleCounter, 0);

    // The next round starts with the switch off and the glow gone.
    t.startRound("dashCall");
    EXPECT_FALSE(t.computer().AutoPlay);
    t.advance(0.2);
    EXPECT_FALSE(glowing(table));
    t.round().checkRound();
    t.advance(5);
    EXPECT_EQ(t.requests().size(), 2u) << "the new round's Dash question waits for its time";

    // A second tap switches it off again.
    tapAutoPlay(t);
    ASSERT_TRUE(t.computer().AutoPlay);
    tapAutoPlay(t);
    EXPECT_FALSE(t.computer().AutoPlay);
    EXPECT_FALSE(glowing(table));
}

}  // namespace

// [SECTION] A whole game

#include "connection/LoopbackTable.h"

namespace {

// The app and three scripted seats against the real zone; the app's seat is never tapped for a move: its player
// only switches auto-play on whenever a round has it off.
using AutoPlayWholeGame = connection_test::LoopbackTable;

TEST_F(AutoPlayWholeGame, TheAppsSeatPlaysAWholeGameWithoutACardTap) {
    const int room = createTable();
    ASSERT_NE(room, 0);
    int relayedCards = 0;
    platform::Connection watching =
        gsv().gsv->events().extensionResponse.connect([&](const platform::gsv::ExtensionResponse& r) {
            if (r.command == "Card" && r.params.getInt("Pl") == 1) ++relayedCards;
        });
    seatThree(room);

    int switchedOn = 0, automaticCards = 0;
    std::shared_ptr<velmora::visual::VisualCard> lastAutomatic;
    constexpr double kStep = 0.05;
    constexpr double kLongestGame = 4 * 3600;
    for (double t = 0; t < kLongestGame; t += kStep) {
        harness.advance(kStep);
        table::Table* screen = table();
        if (!screen) continue;
        if (screen->BolaEndMc->visible()) break;
        online::Computer& computer = *screen->_Computer;
        if (app->rounds && !computer.AutoPlay && gsv()._UserData->bd2 == "yes") {
            harness.tap("panel0.autoPlayBtn");
            ASSERT_TRUE(computer.AutoPlay);
            ++switchedOn;
        }
        if (computer.addedCard && computer.addedCard != lastAutomatic) {
            lastAutomatic = computer.addedCard;
            ++automaticCards;
        }
        ASSERT_EQ(computer.IdleCounter, 0);
    }
    ASSERT_NE(table(), nullptr);
    ASSERT_TRUE(table()->BolaEndMc->visible()) << "the game reached its summary";
    EXPECT_GT(relayedCards, 0);
    EXPECT_EQ(automaticCards, relayedCards) << "every card of the app's seat was its own automatic play";
    EXPECT_GE(switchedOn, gsv().current_round) << "each round starts with auto-play off";
}

}  // namespace

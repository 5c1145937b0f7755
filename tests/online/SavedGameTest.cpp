// The online saved game: the record "MySavedDataOnline" with both flags false on a fresh device and nothing written
// until a table is left, which writes LoadGame false; and the "Get_Load_Game" reply, which sets the round and its
// opener from the table room's "dor" and lays out the latest deal's hands once, whatever the round built before.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CountdownTable.h"
#include "connection/SaveGame.h"
#include "platform/storage/MemoryStorage.h"
#include "shell/ShellApp.h"
#include "table/Quit.h"

namespace {

using connection::SaveGame;
using onlinetest::CountdownTable;

TEST(SavedGame, AFreshDeviceHasBothFlagsFalseAndNothingIsWrittenUntilATableIsLeft) {
    CountdownTable t;
    t.open();
    platform::MemoryStore* record = t.on.t.harness.storage().find(SaveGame::kStoreName);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(t.on.app().gsv_class->_SaveGame->MySavedData, record);
    EXPECT_EQ(record->getBool("SavedGame"), false);
    EXPECT_EQ(record->getBool("LoadGame"), false);
    EXPECT_EQ(record->flushCount(), 0);
    record->setBool("LoadGame", true);
    t.screen()->_Quit->QuitGameClickedONLINE();
    EXPECT_EQ(record->getBool("LoadGame"), false);
    EXPECT_GE(record->flushCount(), 1) << "the leave writes the record";
}

TEST(SavedGame, ARecordThatHoldsASavedTableKeepsIt) {
    shelltest::ShellApp t;
    auto& record = t.harness.storage().open(SaveGame::kStoreName);
    record.setBool("SavedGame", true);
    record.setBool("LoadGame", true);
    record.setText("RoomName", "Table of Mona");
    t.start();
    EXPECT_EQ(record.getBool("SavedGame"), true);
    EXPECT_EQ(record.getBool("LoadGame"), true);
    EXPECT_EQ(record.getText("RoomName"), "Table of Mona");
}

// Every card view of the four hands and of the dealt lists, as card texts; none may be there twice.
struct HandsShown {
    std::vector<std::size_t> handSizes;
    std::vector<std::size_t> dealtSizes;
    bool anyTwice = false;
    int inOwnStrip = 0;
};

HandsShown handsOf(CountdownTable& t) {
    HandsShown shown;
    std::set<std::string> seen;
    for (int n = 1; n <= 4; ++n) {
        const auto& hand = t.gsv().playerOf(n)->playerDeck->cards;
        shown.handSizes.push_back(hand.size());
        shown.dealtSizes.push_back(t.gsv().krootOf(n).size());
        for (const auto& card : hand)
            if (!seen.insert(velmora::core::cardText(card->card())).second) shown.anyTwice = true;
    }
    const auto& own = t.gsv().playerOf(t.gsv().myChair + 1)->playerDeck;
    if (own->container) shown.inOwnStrip = own->container->numChildren();
    return shown;
}

TEST(SavedGame, GetLoadGameSetsTheRoundAndItsOpenerAndLaysTheHandsOutOnce) {
    CountdownTable t;
    platform::gsv::GsvObject vars;
    vars.putInt("dor", 6);
    t.open(vars);
    t.startRound("dashCall");  // the round controller has built the hands already
    t.gsv()._SCORE->UpdateScoreText(120, 40, -20, 7);
    t.screen()->_ARRANGE->MakeParams({}, "Get_Load_Game");
    EXPECT_EQ(t.gsv().current_round, 6);
    EXPECT_EQ(t.gsv().first_caller, 2);
    EXPECT_EQ(t.gsv().who_is_turn, 2);
    EXPECT_EQ(t.gsv()._SCORE->P1Score, 0);
    EXPECT_EQ(t.gsv()._SCORE->P3Score, 0);
    const HandsShown shown = handsOf(t);
    EXPECT_EQ(shown.handSizes, (std::vector<std::size_t>{13, 13, 13, 13}));
    EXPECT_EQ(shown.dealtSizes, (std::vector<std::size_t>{13, 13, 13, 13}));
    EXPECT_FALSE(shown.anyTwice);
    EXPECT_EQ(shown.inOwnStrip, 13);
    // The round's controller plays on the hands laid out now.
    EXPECT_EQ(t.round().players[2]->playerDeck->cards.size(), 13u);
}

TEST(SavedGame, ARoundNumberOutsideTheOpeningTableLeavesNobodyOnTurn) {
    struct Case {
        const char* name;
        std::function<void(platform::gsv::GsvObject&)> put;
        bool changes;
        int round;
    };
    const std::vector<Case> cases{
        {"dor 0", [](platform::gsv::GsvObject& v) { v.putInt("dor", 0); }, true, 0},
        {"dor 32", [](platform::gsv::GsvObject& v) { v.putInt("dor", 32); }, true, 32},
        {"dor as text", [](platform::gsv::GsvObject& v) { v.putText("dor", "six"); }, true, 3},
        {"no dor", [](platform::gsv::GsvObject&) {}, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountdownTable t;
        platform::gsv::GsvObject vars;
        c.put(vars);
        t.open(vars);
        t.gsv().current_round = 3;
        t.gsv().first_caller = 3;
        t.gsv().who_is_turn = 3;
        t.gsv()._SCORE->UpdateScoreText(5, 5, 5, 5);
        t.screen()->_ARRANGE->MakeParams({}, "Get_Load_Game");
        EXPECT_EQ(t.gsv().current_round, c.round);
        EXPECT_EQ(t.gsv().who_is_turn, c.changes ? 0 : 3);
        EXPECT_EQ(t.gsv().first_caller, c.changes ? 0 : 3);
        EXPECT_EQ(t.gsv()._SCORE->P1Score, c.changes ? 0 : 5);
    }
}

}  // namespace

// The table's greetings and their answers, and the intake of the table-state record with its checks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "TableRecords.h"

namespace connection_test {
namespace {

using platform::gsv::GsvObject;
using platform::gsv::GsvType;

// One expected request parameter. The type is kept apart from the value because 7 sent as a number
// and "7" sent as text read the same once turned into text.
struct KeyCase {
    const char* key;
    GsvType type;
    std::string value;  // as text, for either type
};

std::string valueText(const GsvObject& o, const std::string& key) {
    if (auto i = o.getInt(key)) return std::to_string(*i);
    return o.getText(key).value_or("<none>");
}

// The two settings are made before the join and must survive it, since they come back in the
// request as "AI" 1 and "idle" 15.
TEST(TableJoinHandshake, TheCreatorAnswersRoomCreatedWithAdminJoin) {
    OnlineFixture f;
    f.gsv.allowAI = 1;
    f.gsv.computerTimer = 15;
    f.app.name = "Sami & Co";
    f.joinTable();
    f.reply("RoomCreated");

    const auto sent = f.tableRequests();
    // An assertion that stops the test, because the lines after it index sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, "AdminJoin");
    EXPECT_EQ(sent[0].roomId, OnlineFixture::kTableRoom);
    const KeyCase keys[] = {
        {"ch1", GsvType::Text, "position1"},
        {"playerFbID", GsvType::Text, "dev1"},
        {"playerFbName", GsvType::Text, "Sami & Co"},
        {"AI", GsvType::Int, "1"},
        {"idle", GsvType::Int, "15"},
        {"1lvl", GsvType::Text, "7"},
        {"1nm", GsvType::Text, "Sami & Co"},
        {"TN", GsvType::Text, "Table Sami & Co"},
        {"1i", GsvType::Text, "http://127.0.0.1/p.png&dev1"},
    };
    // The loop below looks only at the listed keys, so this count is what catches an extra one.
    EXPECT_EQ(sent[0].params.size(), std::size(keys));
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(sent[0].params.typeOf(k.key), k.type);
        EXPECT_EQ(valueText(sent[0].params, k.key), k.value);
    }
    // With computers allowed the greeting leaves the vote alone; the next test holds the opposite
    // case.
    EXPECT_EQ(std::count(f.table.calls.begin(), f.table.calls.end(), "dimStartVote"), 0);
}

TEST(TableJoinHandshake, WithoutComputersTheCreatorsVoteIsDimmedAtOnce) {
    OnlineFixture f;
    f.gsv.allowAI = 0;
    f.joinTable();
    f.reply("RoomCreated");
    // Compares the whole list, so any other recorded table call would fail the test as well.
    EXPECT_EQ(f.table.calls, std::vector<std::string>{"dimStartVote"});
}

TEST(TableJoinHandshake, AJoiningPlayerAsksForItsSeatAlone) {
    struct Case {
        const char* position;
        std::vector<std::string> seatKeys;
    };
    // A position from "position1" or "position3" yields the key "ch" plus its digit. An empty or
    // unfamiliar position yields no seat key, yet the join request still goes out.
    const Case cases[] = {{"position3", {"ch3"}}, {"position1", {"ch1"}}, {"", {}}, {"seat3", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        OnlineFixture f;
        f.gsv.player_position = c.position;
        f.joinTable();
        f.reply("UserJoined");
        const auto sent = f.tableRequests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, "joinRoom");
        // Gathers every three-character key starting with "ch", so a request for a second seat
        // would be seen too.
        std::vector<std::string> seatKeys;
        for (const auto& key : sent[0].params.keys())
            if (key.size() == 3 && key.rfind("ch", 0) == 0) seatKeys.push_back(key);
        EXPECT_EQ(seatKeys, c.seatKeys);
        // The seat key carries the whole position text, such as "position3", and not just its
        // digit.
        for (const auto& key : seatKeys) EXPECT_EQ(sent[0].params.getText(key), c.position);
        for (const char* key : {"playerFbID", "playerFbName", "lvl", "img"})
            EXPECT_EQ(sent[0].params.typeOf(key), GsvType::Text) << key;
        EXPECT_EQ(sent[0].params.getText("lvl"), "7");
    }
}

TEST(TableJoinHandshake, TheRecordSetsChairTurnTimeAndPhase) {
    OnlineFixture f;
    f.joinTable();
    // Chair 2, phase "bid", turn 3, game not started. Chairs count from 0 and players from 1, so
    // chair 2 owns player 3's hand: that one arrives as cards below, and player 1's as "x,x,x,".
    auto record = getVars(2, "bid", 3, "no");
    record.putInt("idle", 25).putInt("minC", 6).putInt("minS", 2).putText("3C", "pass").putInt("2W4", 1);
    record.putText("1ch", "").putInt("Svd", 9).putText("end", "x");  // keys the app does not read
    f.reply("GetVars", record);

    // An empty refusal means the record was accepted, in spite of the unread keys added above.
    EXPECT_EQ(f.gsv._UserData->lastRefusal(), "");
    EXPECT_EQ(f.gsv.myChair, 2);
    EXPECT_EQ(f.gsv._UserData->GameTimer, 25);
    // The one "idle" value has to reach both the table's timer and the computer's.
    EXPECT_EQ(f.gsv.computerTimer, 25);
    EXPECT_EQ(f.gsv._UserData->CurrentState, "bid");
    EXPECT_EQ(f.gsv.current_state, "bid");
    EXPECT_EQ(f.gsv.who_is_turn, 3);
    EXPECT_EQ(f.gsv.minimumCall, 6);
    EXPECT_EQ(f.gsv.minimumSuit, 2);
    EXPECT_EQ(f.gsv.player3Call, "pass");
    EXPECT_EQ(f.gsv.player2_with_player4, 1);
    EXPECT_EQ(f.gsv.string_array_cards_player_3, "2$0,5$1,12$2,");
    EXPECT_EQ(f.gsv.string_array_cards_player_1, "x,x,x,");
    // "bd2" "no": state and sheet, but no round.
    EXPECT_EQ(f.gsv._UserData->bd2, "no");
    EXPECT_EQ(f.app.roundsStarted, 0);
}

TEST(TableJoinHandshake, TheVoteIsDimmedByTheRecordOnlyWithoutComputersOrOnceStarted) {
    struct Case {
        int ai;
        const char* started;
        bool dimmed;
    };
    // Computers allowed and not started is the only combination here that leaves the vote lit.
    // Dropping the computers or starting the game is each enough to dim it.
    for (const Case c : {Case{1, "no", false}, Case{0, "no", true}, Case{1, "yes", true}}) {
        SCOPED_TRACE(std::to_string(c.ai) + c.started);
        OnlineFixture f;
        f.joinTable();
        auto record = getVars(0, "bid", 2, c.started);
        record.putInt("AI", c.ai);
        f.reply("GetVars", record);
        EXPECT_EQ(std::count(f.table.calls.begin(), f.table.calls.end(), "dimStartVote"), c.dimmed ? 1 : 0);
        EXPECT_EQ(std::count(f.table.calls.begin(), f.table.calls.end(), "enableStartVote"), 0);
    }
}

TEST(TableJoinHandshake, NumbersMayComeAsDigits) {
    OnlineFixture f;
    f.joinTable();
    auto record = getVars(1, "bid", 2, "no");
    // Replaces three numbers by text, among them a negative one, so the sign has to survive the
    // conversion.
    record.putText("ch", "1").putText("idle", "15").putText("1B", "-1");
    f.reply("GetVars", record);
    EXPECT_EQ(f.gsv._UserData->lastRefusal(), "");
    EXPECT_EQ(f.gsv.myChair, 1);
    EXPECT_EQ(f.gsv._UserData->GameTimer, 15);
    EXPECT_EQ(f.gsv.player1_bid, -1);
}

TEST(TableJoinHandshake, AnUnsoundRecordIsDroppedBeforeAnythingChanges) {
    // Each entry spoils one thing in a record for chair 1, whose own hand is therefore "krt2".
    // Hiding that hand is refused, while another hand may be hidden, but not half: "x,2$0,x" mixes
    // both.
    const std::pair<const char*, std::function<void(GsvObject&)>> cases[] = {
        {"chair out of range", [](GsvObject& r) { r.putInt("ch", 4); }},
        {"unknown phase", [](GsvObject& r) { r.putText("stat", "auction"); }},
        {"no phase", [](GsvObject& r) { r.remove("stat"); }},
        {"turn out of range", [](GsvObject& r) { r.putInt("trn", 0); }},
        {"bd2 neither yes nor no", [](GsvObject& r) { r.putText("bd2", "maybe"); }},
        {"own hand hidden", [](GsvObject& r) { r.putText("krt2", "x,x,"); }},
        {"own hand not cards", [](GsvObject& r) { r.putText("krt2", "99$9,"); }},
        {"another hand half hidden", [](GsvObject& r) { r.putText("krt3", "x,2$0,x"); }},
        {"card down is no card", [](GsvObject& r) { r.putText("4CARD", "14$7"); }},
        {"a number in words", [](GsvObject& r) { r.putText("idle", "ten"); }},
        {"a number as a flag", [](GsvObject& r) { r.putBool("dor", true); }},
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        // A new fixture for each case keeps a refusal or a leftover value from passing into the
        // next one.
        OnlineFixture f;
        f.joinTable();
        f.gsv.myChair = 1;
        auto record = getVars(1, "PLAYING", 2, "yes");
        spoil(record);
        f.reply("GetVars", record);
        EXPECT_NE(f.gsv._UserData->lastRefusal(), "");
        EXPECT_EQ(f.gsv.myChair, 1);
        // The record says "yes" and "PLAYING", so finding "no" and "dashCall" still in place shows
        // that nothing was stored before the faulty key was found.
        EXPECT_EQ(f.gsv._UserData->bd2, "no");
        EXPECT_EQ(f.gsv._UserData->CurrentState, "dashCall");
        EXPECT_TRUE(f.gsv._UserData->PlayerCardsArray.empty());
        EXPECT_EQ(f.app.roundsStarted, 0);
        // The pump goes on: the next reply is answered.
        f.reply("UserJoined");
        EXPECT_EQ(f.tableRequests().size(), 1u);
    }
}

TEST(TableJoinHandshake, EveryTableJoinStartsFromANewTablesValues) {
    OnlineFixture f;
    f.joinTable();
    auto record = getVars(0, "bid", 2, "yes");
    // These values differ from a new table's, for example 25 against 10 for the timer, so a value
    // carried over would be noticed.
    record.putInt("AI", 1).putInt("idle", 25).putText("1D", "true");
    f.reply("GetVars", record);
    // Proves that the first record was taken in; without it the checks below could pass on values
    // that never changed.
    ASSERT_EQ(f.gsv._UserData->bd2, "yes");

    f.joinTable(42);
    // Taken after the second join, so the reference is right whether the join resets the data
    // object or puts a new one in its place.
    const auto& data = *f.gsv._UserData;
    EXPECT_EQ(data.bd2, "no");
    EXPECT_EQ(data.CurrentState, "dashCall");
    EXPECT_EQ(data.GameTimer, 10);
    EXPECT_EQ(data.AllowComputer, 0);
    EXPECT_TRUE(data.PlayerCardsArray.empty());
    EXPECT_EQ(data.DashArray[0], "empty");
}

}  // namespace
}  // namespace connection_test

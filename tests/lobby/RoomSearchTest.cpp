// The lobby's list search: when the first one goes, what its match expression lets through (evaluated as the
// server evaluates it), and what a real zone's tables give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LobbyFixture.h"

namespace lobbytest {
namespace {

// The recorded requests are looked at just before and just after the second is up: 0.95 is short
// of it, and 0.95 + 0.1 = 1.05 is past it. The play button is read at the same two moments, since
// it is armed in the same step as the search.
TEST(RoomSearch, TheFirstSearchGoesASecondAfterTheLobbyRoomIsJoined) {
    LobbyFixture f(LobbyFixture::Server::Recording);
    f.openHome();
    auto& client = *f.recording();
    auto* play = lobby::Home::partOf(f.home()->create_table_mc, "user.btn_table_play");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(client.sent<gsv::FindRoomsRequest>().empty());
    f.advance(0.95);
    EXPECT_TRUE(client.sent<gsv::FindRoomsRequest>().empty());
    EXPECT_FALSE(play->mouseEnabled());
    f.advance(0.1);
    EXPECT_TRUE(play->mouseEnabled()) << "the play buttons are armed with the first search";
    const auto searches = client.sent<gsv::FindRoomsRequest>();
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].groupId, "default");
    EXPECT_EQ(searches[0].limit, 15);
    // Both expressions are compared as their description text, so the order and the types of the
    // terms count as well as their values. The TN term is sent even when no word was typed; it
    // keeps out a room that has no such variable, as a case of the next test shows.
    EXPECT_EQ(searches[0].expression.describe(),
              gsv::MatchExpression::all({gsv::MatchTerm::flag("${ISG}", gsv::MatchOp::Equals, true),
                                         gsv::MatchTerm::text("TN", gsv::MatchOp::Contains, ""),
                                         gsv::MatchTerm::text("bd2", gsv::MatchOp::Contains, ""),
                                         gsv::MatchTerm::integer("end", gsv::MatchOp::Equals, 0),
                                         gsv::MatchTerm::integer("${UC}", gsv::MatchOp::Less, 4)})
                  .describe());
    EXPECT_FALSE(f.gsv().autoJoin);
}

// Nothing here passes through a zone: the expression is taken out of the recorded request and
// evaluated on a room made in the test. Each case starts from the same open table and changes at
// most one thing, so a failure points at one term.
TEST(RoomSearch, TheExpressionLetsThroughOnlyOpenTablesThatMatchTheWordAndTheFilter) {
    LobbyFixture f(LobbyFixture::Server::Recording);
    f.openHome();
    f.advance(1.1);
    struct Case {
        const char* name;
        std::string word;
        std::string started;
        std::function<void(gsv::Room&)> change;
        bool listed;
    };
    // The filter is a text match on bd2. With "no" as the filter, a room whose bd2 is "yes" drops
    // out and the unchanged room stays, so tableRoom has to give a bd2 that contains "no".
    const Case cases[] = {
        {"an open table, no word", "", "", [](gsv::Room&) {}, true},
        {"a word that is part of the name", "ami", "", [](gsv::Room&) {}, true},
        {"a word not in the name", "zz", "", [](gsv::Room&) {}, false},
        {"started, all tables", "", "", [](gsv::Room& r) { r.variables.putText("bd2", "yes"); }, true},
        {"started, free only", "", "no", [](gsv::Room& r) { r.variables.putText("bd2", "yes"); }, false},
        {"not started, free only", "", "no", [](gsv::Room&) {}, true},
        {"ended", "", "", [](gsv::Room& r) { r.variables.putInt("end", 1); }, false},
        {"full", "", "", [](gsv::Room& r) { r.userCount = 4; }, false},
        {"not a game room", "", "", [](gsv::Room& r) { r.isGame = false; }, false},
        {"no table name", "", "", [](gsv::Room& r) { r.variables.remove("TN"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier searches are still unanswered when the next case searches. A new request goes
        // out all the same, and lastSent picks that one.
        f.lobby().searchRooms(c.word, c.started);
        auto sent = f.recording()->lastSent<gsv::FindRoomsRequest>();
        ASSERT_TRUE(sent);
        gsv::Room room = tableRoom(7, "Table Sami");
        c.change(room);
        EXPECT_EQ(sent->expression.matches(room), c.listed);
    }
}

TEST(RoomSearch, ALongWordIsCutTo64Characters) {
    LobbyFixture f(LobbyFixture::Server::Recording);
    f.openHome();
    // There is no advance before this call: a search asked for directly goes at once and does not
    // wait for the first second after the join.
    f.lobby().searchRooms(std::string(100, 'w'), "");
    auto sent = f.recording()->lastSent<gsv::FindRoomsRequest>();
    ASSERT_TRUE(sent);
    // The quotes on both sides pin the length: 64 letters between them is a word of exactly 64, so
    // 36 of the 100 were dropped. The next check rules out a longer run anywhere else in the
    // expression.
    EXPECT_NE(sent->expression.describe().find("\"" + std::string(64, 'w') + "\""), std::string::npos);
    EXPECT_EQ(sent->expression.describe().find(std::string(65, 'w')), std::string::npos);
}

// [SECTION] A real zone

TEST(RoomSearchAtTheZone, SeventeenTablesGiveFifteenRowsAndAWordFindsPartOfTheirNames) {
    LobbyFixture f;
    std::vector<std::string> names;
    for (int n = 1; n <= 16; ++n) names.push_back("Table " + std::to_string(n));
    f.openTables(names);
    // The newest table comes first in the server's answer: the locked one.
    f.openTables({"Locked one"}, "pw");
    f.openHome();
    f.advance(1.1);
    auto rows = f.rows();
    // Sixteen tables and the locked one make 17, and the search stops at 15. Newest first, that is
    // the locked one and Table 16 down to Table 3; Table 2 and Table 1 have no row.
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(LobbyFixture::titleOf(*rows[0]), "Locked one");
    EXPECT_TRUE(rows[0]->part("lockMc")->visible());
    EXPECT_FALSE(rows[1]->part("lockMc")->visible());
    // Row 1 is Table 16. The number in the name belongs to the player who sits there, not to the
    // table.
    EXPECT_EQ(rows[1]->nameField(1).text(), "Player 17");
    EXPECT_FALSE(rows[1]->join(1)->visible());
    EXPECT_TRUE(rows[1]->join(2)->visible());
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GT(rows[i]->y(), rows[i - 1]->y());

    f.lobby().searchRooms("able 1", "");
    f.advance(0.1);
    rows = f.rows();
    std::vector<std::string> titles;
    for (auto* row : rows) titles.push_back(LobbyFixture::titleOf(*row));
    // The word is looked for among the zone's tables and not among the rows on show: Table 1 had
    // no row before and is found now. "able 1" is part of Table 1 and of Table 10 to Table 16,
    // eight in all, and Table 1 comes last because it was opened first.
    EXPECT_EQ(titles, (std::vector<std::string>{"Table 16", "Table 15", "Table 14", "Table 13", "Table 12", "Table 11",
                                                "Table 10", "Table 1"}));
}

}  // namespace
}  // namespace lobbytest

/*
 * Checks how a MatchExpression picks rooms. Terms compare one room property or room variable with
 * a value, && and || join them into groups, and matches() answers for a single Room. The tests
 * build small rooms by hand, run lobby-like searches over them, and then pin the edge rules:
 * absent or mistyped variables, mixed number types and empty groups.
 */
#include "platform/gsv/MatchExpression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::gsv::kRoomHasPassword;
using platform::gsv::kRoomIsGame;
using platform::gsv::kRoomUserCount;
using platform::gsv::MatchExpression;
using platform::gsv::MatchOp;
using platform::gsv::MatchTerm;
using platform::gsv::Room;

namespace {

// Builds a game room with the three variables the searches read. "bd2" is a text holding yes or
// no, while "end" is an int, so terms on them need matching types.
Room table(int id, std::string name, int users, std::string started, int ended, bool password = false) {
    Room r;
    r.id = id;
    r.isGame = true;
    r.userCount = users;
    r.hasPassword = password;
    r.variables.putText("TN", std::move(name)).putText("bd2", std::move(started)).putInt("end", ended);
    return r;
}

// Keeps the order of the rooms, so the expected id lists depend on it.
std::vector<int> idsMatching(const MatchExpression& e, const std::vector<Room>& rooms) {
    std::vector<int> out;
    for (const auto& r : rooms)
        if (e.matches(r)) out.push_back(r.id);
    return out;
}

// The lobby's list search: a game room, name containing the word, started filter, not ended, a free seat.
MatchExpression listSearch(const std::string& word, const std::string& started) {
    // An empty word or started text switches its filter off, because every text contains the empty
    // text. The seat test is strict: a table with 4 users fails 4 < 4, one with 3 passes.
    return MatchTerm::flag(std::string(kRoomIsGame), MatchOp::Equals, true) &&
           MatchTerm::text("TN", MatchOp::Contains, word) && MatchTerm::text("bd2", MatchOp::Contains, started) &&
           MatchTerm::integer("end", MatchOp::Equals, 0) &&
           MatchTerm::integer(std::string(kRoomUserCount), MatchOp::Less, 4);
}

TEST(MatchExpressionTest, LobbySearchesPickTheRightTables) {
    Room lobby;
    lobby.id = 1;
    lobby.name = "homeChat";
    // The lobby has none of the variables TN, bd2 and end, so listSearch cannot pick it even with
    // empty words.
    const std::vector<Room> rooms = {
        lobby,
        table(2, "Table Sami", 1, "no", 0),
        table(3, "Table Lina", 4, "no", 0),  // full
        table(4, "Table Sami 2", 3, "yes", 0, true),
        table(5, "Table Old", 2, "yes", 1),  // ended
    };
    EXPECT_EQ(idsMatching(listSearch("", ""), rooms), (std::vector<int>{2, 4})) << "an empty word matches every name";
    EXPECT_EQ(idsMatching(listSearch("Sami", ""), rooms), (std::vector<int>{2, 4}));
    EXPECT_EQ(idsMatching(listSearch("", "no"), rooms), (std::vector<int>{2}));
    EXPECT_EQ(idsMatching(listSearch("sami", ""), rooms), (std::vector<int>{})) << "texts compare exactly";

    // Does not look at "end", so the ended table 5 is picked here. Table 3 drops out as full,
    // table 4 for its password and the lobby for not being a game.
    const MatchExpression quickPlay = MatchTerm::integer(std::string(kRoomUserCount), MatchOp::Less, 4) &&
                                      MatchTerm::flag(std::string(kRoomIsGame), MatchOp::Equals, true) &&
                                      MatchTerm::flag(std::string(kRoomHasPassword), MatchOp::Equals, false);
    EXPECT_EQ(idsMatching(quickPlay, rooms), (std::vector<int>{2, 5}));
}

// A term that cannot be applied is false whatever its operator. NotEquals on a missing variable is
// therefore not the opposite of Equals: both are false.
TEST(MatchExpressionTest, TermsOnMissingOrMistypedVariablesMatchNothing) {
    Room r = table(1, "T", 1, "no", 0);
    r.variables.putDouble("score", 2.5).putBool("open", true);
    struct Case {
        const char* what;
        MatchTerm term;
        bool matches;
    };
    // Several rows would be true if values were converted or the operator allowed: "end" is 0, yet
    // equals neither the text "0" nor false, and true > false is refused as an order on bools. Int
    // and double do mix, so 2.5 > 2 and 0 < 0.5 hold.
    const Case cases[] = {
        {"missing variable", MatchTerm::text("nope", MatchOp::NotEquals, "x"), false},
        {"text term on an int", MatchTerm::text("end", MatchOp::Equals, "0"), false},
        {"number term on a text", MatchTerm::integer("TN", MatchOp::NotEquals, 5), false},
        {"bool term on an int", MatchTerm::flag("end", MatchOp::Equals, false), false},
        {"order on a bool is not a term", MatchTerm{"open", MatchOp::Greater, false}, false},
        {"contains on a number is not a term", MatchTerm{"end", MatchOp::Contains, 0}, false},
        {"int term against a double variable", MatchTerm::integer("score", MatchOp::Greater, 2), true},
        {"double term against an int variable", MatchTerm::number("end", MatchOp::Less, 0.5), true},
        {"not equals on a present text", MatchTerm::text("bd2", MatchOp::NotEquals, "yes"), true},
        {"starts with", MatchTerm::text("TN", MatchOp::StartsWith, "T"), true},
        {"ends with", MatchTerm::text("bd2", MatchOp::EndsWith, "o"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MatchExpression(c.term).matches(r), c.matches);
    }
}

// A group of AND with no parts is true and a group of OR with no parts is false, so a search built
// up from optional conditions can start from either without changing the outcome.
TEST(MatchExpressionTest, AndOrCombineAndEmptyGroupsAreTheirIdentity) {
    const Room r = table(1, "T", 1, "no", 0);
    const MatchExpression yes = MatchTerm::text("bd2", MatchOp::Equals, "no");
    const MatchExpression no = MatchTerm::text("bd2", MatchOp::Equals, "yes");
    EXPECT_TRUE((yes || no).matches(r));
    EXPECT_FALSE((yes && no).matches(r));
    EXPECT_TRUE(((no || yes) && yes).matches(r));
    EXPECT_TRUE(MatchExpression().matches(r)) << "no condition matches every room";
    EXPECT_FALSE(MatchExpression::any({}).matches(r));
    // Left to right, && first makes a pair and then joins the third term to it. The result holds
    // three parts side by side, not a pair nested in a group of two.
    EXPECT_EQ((yes && no && yes).parts().size(), 3u) << "chains flatten";
    EXPECT_EQ((yes && no).describe(), R"((bd2 == "no" AND bd2 == "yes"))");
}

}  // namespace

/*
 * Checks room searches: which rooms match, in what order, how limits and rates are refused, and
 * how found rooms keep sending updates. Tables are opened by their own players, and their
 * variables are set through a small extension registered in place of the usual table one. found()
 * then runs a search and reduces the answer to room ids, which the tests compare with the ids kept
 * from creation. The players are held by the fixture, since a table disappears when its last
 * player leaves.
 */
#include <gtest/gtest.h>

#include "ZoneFixture.h"

namespace server::core::testing {
namespace {

// Plays the table's part in setting room variables: "set" copies its parameters into the room.
class VariableSetter : public Extension {
public:
    explicit VariableSetter(ExtensionContext& context) : context_(context) {}
    void joined(const Member&, Arrival) override {}
    void left(const Member&) override {}
    void request(const Member&, std::string_view command, const GsvObject& params) override {
        // The parameters go to the room as they came, with no check of who sent them; other
        // commands are ignored.
        if (command == "set") context_.setRoomVariables(params);
    }

private:
    // Held by reference, so the context has to outlive the extension.
    ExtensionContext& context_;
};

class ServerSearch : public ZoneTest {
protected:
    // Runs after ZoneTest's constructor, which registered the built-in extensions, and before the
    // first player() builds the zone. Tables therefore get VariableSetter under the usual id and
    // class. The base adds eight accounts, too few for the players numbered up to 10.
    ServerSearch() {
        accounts.addDevAccounts(12);
        registry.add(std::string(kTableExtensionId), std::string(kTableExtensionClass),
                     [](ExtensionContext& c) { return std::make_unique<VariableSetter>(c); });
    }

    // Hides ZoneTest::table, which createTable still uses for the settings. Logs in a new player
    // for the table, so creator must be a number not in use yet: a second login closes the
    // account's older session. The variables are set after creation, since a creation request that
    // brings its own is refused.
    int table(int creator, std::string name, std::string tn, std::string bd2, int end, std::string password = "") {
        // Players are kept in the order they were made, so players_[0] is the creator of the first
        // table.
        auto& p = players_.emplace_back(player(creator));
        const int id = createTable(*p, std::move(name), std::move(password));
        GsvObject vars;
        vars.putText("TN", std::move(tn)).putText("bd2", std::move(bd2)).putInt("end", end);
        p->send(gsv::ExtensionRequest{"set", vars, id});
        return id;
    }
    void sit(int n, int roomId) {
        auto& p = players_.emplace_back(player(n));
        p->send(gsv::JoinRoomRequest{roomId, ""});
    }
    // Returns {-1} for a missing or refused answer, which sets it apart from a search that ran and
    // found nothing, {}.
    std::vector<int> found(FakeClient& c, gsv::MatchExpression e, std::optional<int> limit) {
        clock.advance(1);  // within the search rate
        c.forget();
        c.send(gsv::FindRoomsRequest{std::move(e), "default", limit});
        auto result = c.last<gsv::RoomFindResult>();
        if (!result || result->error) return {-1};
        std::vector<int> ids;
        for (const auto& r : result->rooms) ids.push_back(r.id);
        return ids;
    }

    std::vector<std::unique_ptr<FakeClient>> players_;
};

// Matches open tables that still have a free seat and whose end is 0. An empty word or started is
// contained in every text, so passing "" switches that condition off.
gsv::MatchExpression listSearch(std::string word, std::string started) {
    using gsv::MatchOp;
    using gsv::MatchTerm;
    return MatchTerm::flag("${ISG}", MatchOp::Equals, true) && MatchTerm::text("TN", MatchOp::Contains, word) &&
           MatchTerm::text("bd2", MatchOp::Contains, started) && MatchTerm::integer("end", MatchOp::Equals, 0) &&
           MatchTerm::integer("${UC}", MatchOp::Less, 4);
}

// Looks at no variables set by the table, only at the user count, the game flag and the password
// flag. It therefore finds gamma, whose end is 1, but not delta, which has a password.
gsv::MatchExpression quickPlay() {
    using gsv::MatchOp;
    using gsv::MatchTerm;
    return MatchTerm::integer("${UC}", MatchOp::Less, 4) && MatchTerm::flag("${ISG}", MatchOp::Equals, true) &&
           MatchTerm::flag("${ISP}", MatchOp::Equals, false);
}

TEST_F(ServerSearch, FindsMatchingRoomsNewestFirstWithinTheLimit) {
    const int alpha = table(1, "r1", "Alpha", "no", 0);
    const int beta = table(2, "r2", "Beta", "yes", 0);
    const int gamma = table(3, "r3", "Gamma", "no", 1);
    const int delta = table(4, "r4", "alphabet", "no", 0, "pw");
    const int full = table(5, "r5", "Full", "no", 0);
    const int eps = table(6, "r6", "Eps", "no", 0);
    // Three more players join the creator and make four, so "less than 4" fails for this table.
    // Only the searches that ignore the user count can find it.
    for (int n : {7, 8, 9}) sit(n, full);
    auto searcher = player(10);
    const int lobby = zone().lobbyRoomId();

    // Expected ids run from newest to oldest. For "lpha", both "Alpha" and "alphabet" match, and
    // delta comes first because it was created later. The limit of 2 cuts eps, delta, beta, alpha
    // after delta.
    const struct {
        const char* name;
        gsv::MatchExpression expression;
        std::optional<int> limit;
        std::vector<int> expected;
    } cases[] = {
        {"every open table", listSearch("", ""), 15, {eps, delta, beta, alpha}},
        {"not started", listSearch("", "no"), 15, {eps, delta, alpha}},
        {"by word", listSearch("lpha", ""), 15, {delta, alpha}},
        {"quick play", quickPlay(), std::nullopt, {eps, gamma, beta, alpha}},
        {"limit", listSearch("", ""), 2, {eps, delta}},
        {"the lobby", gsv::MatchTerm::flag("${ISG}", gsv::MatchOp::Equals, false), 15, {lobby}},
        {"by room name", gsv::MatchTerm::text("${N}", gsv::MatchOp::StartsWith, "r5"), 15, {full}},
        {"nothing", listSearch("zzz", ""), 15, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(found(*searcher, c.expression, c.limit), c.expected) << c.name;

    clock.advance(1);
    searcher->send(gsv::FindRoomsRequest{listSearch("", ""), "default", 1});
    auto result = searcher->last<gsv::RoomFindResult>();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->rooms.size(), 1u);
    // A result carries the room's variables and user count but leaves the user list empty, even
    // though one player sits there.
    EXPECT_EQ(result->rooms[0].variables.getText("TN"), "Eps");
    EXPECT_EQ(result->rooms[0].userCount, 1);
    EXPECT_TRUE(result->rooms[0].users.empty()) << "users are for rooms joined";
}

// Every search is answered, in its turn, so that a client can pair answers with its searches by their order.
TEST_F(ServerSearch, SearchesBeyondTheRateAreAnsweredWithARefusalInTheirTurn) {
    auto searcher = player(2);
    std::vector<std::optional<int>> codes;
    // The clock stands still during the loop, so all ten searches fall on one instant. Clearing
    // the events each time lets a count of 1 prove that this very search was answered.
    for (int i = 0; i < 10; ++i) {
        searcher->forget();
        const auto number = searcher->send(gsv::FindRoomsRequest{{}, "default", 5});
        ASSERT_EQ(searcher->count<gsv::RoomFindResult>(), 1u) << "search " << i;
        EXPECT_EQ(searcher->lastRe<gsv::RoomFindResult>(), number);
        const auto result = searcher->last<gsv::RoomFindResult>();
        codes.push_back(result->error ? std::optional<int>(result->error->code) : std::nullopt);
        if (result->error) {
            EXPECT_TRUE(result->rooms.empty());
        }
    }
    // Six searches succeed and the last four carry code 50 with no rooms.
    const std::vector<std::optional<int>> expected{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                   std::nullopt, 50,           50,           50,           50};
    EXPECT_EQ(codes, expected) << "the burst of six, then refusals";
    clock.advance(1);
    EXPECT_NE(found(*searcher, {}, 5), std::vector<int>{-1}) << "the rate allows searches again";
    EXPECT_FALSE(searcher->closed);
}

TEST_F(ServerSearch, LimitsOutsideOneToAHundredAreRefused) {
    table(1, "r1", "Alpha", "no", 0);
    auto searcher = player(2);
    // 0 and 101 are the nearest values outside the range. found() moves the clock a second before
    // each search, so the refusal is for the limit, code 51, and not for the rate, code 50.
    for (int limit : {0, -1, 101, 1'000'000'000}) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(found(*searcher, {}, limit), std::vector<int>{-1});
        const auto result = searcher->last<gsv::RoomFindResult>();
        ASSERT_TRUE(result && result->error);
        EXPECT_EQ(result->error->code, 51);
    }
    EXPECT_FALSE(searcher->closed);
}

TEST_F(ServerSearch, FoundRoomsStayLiveUntilTheUserSitsAtATable) {
    const int first = table(1, "r1", "First", "no", 0);
    const int second = table(2, "r2", "Second", "no", 0);
    auto searcher = player(3);
    auto bystander = player(4);
    // Run for its effect, not its result: the table it finds comes into the searcher's view.
    found(*searcher, listSearch("First", ""), 15);
    searcher->forget();

    players_[0]->send(gsv::ExtensionRequest{"set", GsvObject{}.putText("1ch", "position1"), first});
    auto update = searcher->last<gsv::RoomVariablesUpdate>();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->room.id, first);
    // changed names just the variable that was set, while the room in the event holds its value.
    EXPECT_EQ(update->changed, std::vector<std::string>{"1ch"});
    EXPECT_EQ(update->room.variables.getText("1ch"), "position1");
    EXPECT_FALSE(bystander->last<gsv::RoomVariablesUpdate>()) << "a room not in view sends nothing";
    // "Second" does not contain "First", so this table was never found and its change adds no
    // update to the one already received.
    players_[1]->send(gsv::ExtensionRequest{"set", GsvObject{}.putText("1ch", "position1"), second});
    EXPECT_EQ(searcher->count<gsv::RoomVariablesUpdate>(), 1u);

    // At a table, only its own room reaches the player.
    searcher->send(gsv::JoinRoomRequest{second, ""});
    // Sitting down has ended the live view of first. The next change there must not arrive, while
    // the one at second does because the searcher is now a member.
    searcher->forget();
    players_[0]->send(gsv::ExtensionRequest{"set", GsvObject{}.putText("2ch", "position2"), first});
    EXPECT_FALSE(searcher->last<gsv::RoomVariablesUpdate>());
    players_[1]->send(gsv::ExtensionRequest{"set", GsvObject{}.putText("2ch", "position2"), second});
    EXPECT_EQ(searcher->last<gsv::RoomVariablesUpdate>()->room.id, second);
}

}  // namespace
}  // namespace server::core::testing

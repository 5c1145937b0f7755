// No frame a seat gets names a card of another seat's hand: the other hands are "x," per card, and no text of any
// reply names a card that another seat still holds.

#include <gtest/gtest.h>

#include <regex>

#include "server/table/TableHarness.h"

using namespace tabletest;

namespace {

// Checks the replies from `from` on against the hands as they stand now, and returns where it stopped.
std::size_t checkHidden(const Harness& h, std::size_t from) {
    static const std::regex cardPattern(R"(\d+\$\d)");
    for (std::size_t i = from; i < h.replies.size(); ++i) {
        const Reply& r = h.replies[i];
        const int viewer = h.table.seatOf(r.user);
        if (viewer == 0) continue;  // a member who has just left: nothing of this round reaches it again
        for (const auto& k : r.params.keys()) {
            const auto text = r.params.getText(k);
            if (!text) continue;
            int owner = 0;
            if (k.size() == 4 && k.rfind("krt", 0) == 0) owner = k[3] - '0';
            if (k == "krt") owner = r.params.getInt("Pl").value_or(0);
            if (owner != 0 && owner != viewer) {
                EXPECT_TRUE(std::regex_match(*text, std::regex("(x,)*")))
                    << r.cmd << " " << k << " to seat " << viewer << ": " << *text;
                if (r.params.getBool("RF") != std::optional<bool>(true) || k != "krt") {
                    EXPECT_EQ(text->size(), 2 * h.table.seat(owner).hand.size()) << r.cmd << " " << k;
                }
            }
            for (auto it = std::sregex_iterator(text->begin(), text->end(), cardPattern); it != std::sregex_iterator();
                 ++it) {
                const auto named = velmora::core::readCard(it->str());
                if (!named) continue;
                for (int other = 1; other <= 4; ++other) {
                    if (other == viewer) continue;
                    const auto& hand = h.table.seat(other).hand;
                    EXPECT_EQ(std::find(hand.begin(), hand.end(), *named), hand.end())
                        << r.cmd << " " << k << " to seat " << viewer << " names a card of seat " << other;
                }
            }
        }
    }
    return h.replies.size();
}

// Plays to the end one move at a time, checking what each move sent; answers how many replies were checked.
std::size_t playChecked(Harness& h, const std::vector<int>& humans, std::size_t checked) {
    const std::size_t first = checked;
    for (int i = 0; i < 30000 && !h.table.ended(); ++i) {
        bool moved = false;
        for (int n : humans) moved = moved || h.moveHuman(n);
        if (!moved && !h.step()) break;
        checked = checkHidden(h, checked);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(h.table.ended());
    return checked - first;
}

}  // namespace

TEST(TableHidden, FourHumansThroughAWholeGameSeeOnlyTheirOwnHands) {
    Harness h(11);
    h.startFour();
    // The seats' records from before the deal hold no hands; the check starts at the start of the game.
    std::size_t start = 0;
    while (start < h.replies.size() && h.replies[start].cmd != "StartGame") ++start;
    ASSERT_GE(start, 4u);
    const std::size_t checked = checkHidden(h, start - 4);
    EXPECT_GT(playChecked(h, {1, 2, 3, 4}, checked), 4u * 52 * 18);
}

TEST(TableHidden, AMemberTakingASeatMidGameGetsItsOwnHandOnly) {
    Harness h(5);
    h.startWithComputers();
    for (int i = 0; i < 40; ++i)
        if (!h.moveHuman(1)) h.step();
    ASSERT_EQ(h.table.phase(), Phase::Tricks) << "the sample game was expected to be playing cards by now";
    h.join(2);
    EXPECT_EQ(h.last(2).cmd, "UserJoined");
    const std::size_t from = h.replies.size();
    h.send(2, "joinRoom", joinRoom(3));
    ASSERT_EQ(h.table.seatOf("user2"), 3);
    const Params record = h.last(2, "GetVars").params;
    EXPECT_EQ(record.getInt("ch"), 2);
    EXPECT_EQ(record.getText("bd2"), "yes");
    EXPECT_EQ(record.getText("stat"), "PLAYING");
    EXPECT_EQ(record.getText("krt3"), velmora::core::handText(h.table.seat(3).hand));
    playChecked(h, {1, 2}, checkHidden(h, from));
}

TEST(TableHidden, DashAnswersAreHeldInTheTableRecordUntilAllFourAreIn) {
    Harness h;
    h.startFour();
    h.send(2, "Dash", dash(true));
    Params record = h.table.tableRecord(1);
    EXPECT_EQ(record.getText("2D"), "empty") << "another seat's answer shows before all four are in";
    EXPECT_EQ(record.getText("1D"), "false") << "a seat still to answer is asked again on resuming";
    EXPECT_EQ(h.table.tableRecord(2).getText("2D"), "empty") << "a seat that answered is not asked again";
    for (int n : {1, 3, 4}) h.send(n, "Dash", dash(false));
    record = h.table.tableRecord(1);
    EXPECT_EQ(record.getText("2D"), "true");
    EXPECT_EQ(record.getText("1D"), "false");
}

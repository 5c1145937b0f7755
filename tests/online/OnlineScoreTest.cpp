// The online score object on the app's online table: the totals and standing badges on the panels from every
// local chair, the ranking's order and ties, the score sheet rebuilt from the server's lists (texts as received,
// uneven lists, the bid winner's colour, the trump mark, a second rebuild), the local player's final place, and the
// end-of-game summary with its names. With ORVANTA_SHOTS_DIR set, the picture tests write online-scoresheet-*.png
// and online-summary-*.png there to be looked at.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] Totals, ranking and rotation
//   [SECTION] Score sheet
//   [SECTION] Final place
//   [SECTION] Summary
//   [SECTION] Pictures

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "connection/SCORE.h"
#include "connection/Start_gsv.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/gsv/RecordingGsvClient.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "support/OffscreenTarget.h"
#include "table/ScoreRow.h"
#include "table/Table.h"
#include "table/TableOverlays.h"

namespace {

using Totals = std::array<int, 4>;
using Lists = std::vector<std::string>;

// [SECTION] Fixture

int frameOf(const platform::DisplayObject* object) {
    // A null pointer or an object of another type casts to null, so a child that was not found
    // reads as -1. The frames compared in these tests start at 1, so the mismatch shows as a
    // failed expectation.
    auto* clip = dynamic_cast<const platform::MovieClip*>(object);
    return clip ? clip->currentFrame() : -1;
}

const platform::TextField* textAt(const platform::DisplayObject* object) {
    return dynamic_cast<const platform::TextField*>(object);
}

std::string textOf(const platform::DisplayObject* object) {
    // The marker keeps a missing field apart from a field that is there but empty, which the sheet
    // tests expect as "".
    const platform::TextField* field = textAt(object);
    return field ? field->text() : "<none>";
}

// The app's online table, before any game runs on it, at a stage of w x h in language `lang` (1 English, 2
// Arabic). The table's room is known to the game-server client with the seats' names.
struct OnlineTable {
    // The language is stored before the table opens, so whatever the screen reads while it is
    // being built is already the chosen one.
    explicit OnlineTable(int w = 1920, int h = 1080, int lang = 1) : t(w, h) {
        t.store().setInt("lang", lang);
        screen = t.openTable(shelltest::ShellApp::Game::Online);
        // A constructor cannot use gtest's fatal assertions, so a failed opening throws. The
        // helpers below dereference `screen` without a check and rely on this.
        if (!screen) throw std::runtime_error("the online table did not open");
        // The client is swapped for a recording one on the harness's loop, which lets seatNames
        // push server events by hand and have them handled when the harness advances.
        gsv().gsv = std::make_unique<platform::gsv::RecordingClient>(t.harness.loop());
        advance(0.1);
    }

    connection::Start_gsv& gsv() { return *t.app->gsv_class; }
    connection::SCORE& score() { return *gsv()._SCORE; }
    void advance(double seconds) { t.harness.advance(seconds); }

    // The table's room joined with these seat names ("1nm".."4nm"); a name left empty is no variable at all.
    void seatNames(const std::array<std::string, 4>& names) {
        // Builds the room the server would report and pushes it as a join. Calling it again pushes
        // the room anew with the same id, which is how the font test changes a name between cases.
        platform::gsv::Room room;
        room.id = 41;
        room.name = "Table 41";
        room.isGame = true;
        for (int seat = 1; seat <= 4; ++seat)
            if (!names[static_cast<std::size_t>(seat - 1)].empty())
                room.variables.putText(std::to_string(seat) + "nm", names[static_cast<std::size_t>(seat - 1)]);
        // The constructor put the recording client there. The cast is not checked, so a test that
        // installs another kind of client cannot use this helper.
        auto* client = dynamic_cast<platform::gsv::RecordingClient*>(gsv().gsv.get());
        client->push(platform::gsv::RoomJoined{room});
        // No time passes, but the harness gets to deliver the pushed event before the caller goes
        // on to read names.
        advance(0);
    }

    // Takes a panel, not a seat. Panel p holds seat (myChair + p) mod 4 + 1, so with the local
    // player at chair 1, panel 0 shows seat 2.
    std::string points(int panel) { return textOf(screen->seatPanel(panel)->find("panel_score.points")); }
    int badge(int panel) { return frameOf(screen->seatPanel(panel)->find("tarteb")); }
    // Held by seat, not by panel, so the standing can be checked even when no panel is written.
    Totals tartebs() { return {gsv().P1tarteb, gsv().P2tarteb, gsv().P3tarteb, gsv().P4tarteb}; }

    // The first child is the sheet's background and the rounds follow it, so round n is child n
    // and a sheet of n rounds has n + 1 children.
    platform::Container& rows() { return *screen->_ScoreSheet->scores(); }
    // Rounds count from 1. Round 0 would be the background, which the tests do not treat as a row,
    // and the helpers below use the result unchecked, so compare numChildren() before reading
    // cells.
    table::scoreRow* row(int round) { return dynamic_cast<table::scoreRow*>(rows().getChildAt(round).get()); }
    std::string cell(int round, const std::string& name) { return row(round)->text(name)->text(); }
    platform::Rgb colorOf(int round, const std::string& name) { return row(round)->text(name)->format().color; }
    int trumpFrame(int round) { return row(round)->trumpMark()->currentFrame(); }

    // Fills all fifteen lists with `rounds` rounds in which seat n made n tricks on a call of n + 1, had the total
    // 10 x round + n, the trump round mod 5, the over/under "-round" and the bid won by seat (round mod 4) + 1.
    void playedRounds(int rounds) {
        // Appends to the lists and clears nothing, so it is meant for a fresh table. For example,
        // round 2 gives seat 3 the call "4", the total "23" and the tricks "3", with trump "2",
        // over/under "-2" and seat 3 as bid winner.
        connection::SCORE& s = score();
        std::array<Lists*, 4> calls{&s.P1ArrayCalls, &s.P2ArrayCalls, &s.P3ArrayCalls, &s.P4ArrayCalls};
        std::array<Lists*, 4> totals{&s.P1ArrayScore, &s.P2ArrayScore, &s.P3ArrayScore, &s.P4ArrayScore};
        std::array<Lists*, 4> tricks{&s.P1ArrayTricks, &s.P2ArrayTricks, &s.P3ArrayTricks, &s.P4ArrayTricks};
        for (int r = 1; r <= rounds; ++r) {
            for (std::size_t n = 0; n < 4; ++n) {
                calls[n]->push_back(std::to_string(n + 2));
                totals[n]->push_back(std::to_string(10 * r + static_cast<int>(n) + 1));
                tricks[n]->push_back(std::to_string(n + 1));
            }
            // Both cycles start at round 1: round 4 has trump "4" and bid winner 1, round 5 has
            // trump "0" and bid winner 2.
            s.ColorArray.push_back(std::to_string(r % 5));
            s.OverUnderArray.push_back("-" + std::to_string(r));
            s.BidwinnerArray.push_back(std::to_string(r % 4 + 1));
        }
    }

    shelltest::ShellApp t;
    // Owned by the app inside `t`; this is only a borrowed pointer, set in the constructor's body.
    table::Table* screen = nullptr;
};

class OnlineScore : public ::testing::Test {
protected:
    // gtest builds the fixture anew for each test, so tests share no table. Cases looped inside
    // one test do share it, and what one case leaves behind is there for the next.
    OnlineTable on;
};

// [SECTION] Totals, ranking and rotation

TEST_F(OnlineScore, TheRankingOrdersTheTotalsByNumberAndBreaksTiesBySeat) {
    struct Case {
        const char* what;
        Totals totals;
        std::vector<int> sorted;
        // Places one to four show frames 2, 6, 11 and 14. The array is indexed by seat, so {11, 2,
        // 6, 14} puts seat 2 first and seat 1 third.
        Totals frames;  // seats 1..4
    };
    // In the first case seats 2 and 3 both have 20; the lower seat gets frame 2 and the other
    // frame 6. In the third, comparing texts would put "9" above "10".
    const Case cases[] = {
        {"two level for first", {10, 20, 20, 5}, {20, 20, 10, 5}, {11, 2, 6, 14}},
        {"all level", {7, 7, 7, 7}, {7, 7, 7, 7}, {2, 6, 11, 14}},
        {"numbers, not texts", {9, 10, -5, 0}, {10, 9, 0, -5}, {6, 2, 14, 11}},
        {"level at the bottom", {-3, 40, -3, 12}, {40, 12, -3, -3}, {11, 2, 14, 6}},
    };
    // At chair 0 panel p holds seat p + 1, so the panel loop below can use the seat arrays without
    // rotating them.
    on.gsv().myChair = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        on.score().UpdateScoreText(c.totals[0], c.totals[1], c.totals[2], c.totals[3]);
        // Ranks the totals stored by the call before it and writes the badges, so the two calls
        // must stay in this order.
        on.score().CheckKingKooz();
        // The cases run on one table, so an exact match of four entries also shows that a new
        // ranking replaces the last one instead of adding to it.
        EXPECT_EQ(on.score().FinalScoreArray, c.sorted);
        EXPECT_EQ(on.tartebs(), c.frames);
        for (int panel = 0; panel < 4; ++panel) {
            EXPECT_EQ(on.badge(panel), c.frames[static_cast<std::size_t>(panel)]);
            EXPECT_EQ(on.points(panel), std::to_string(c.totals[static_cast<std::size_t>(panel)]));
        }
    }
}

TEST_F(OnlineScore, EachPanelShowsTheTotalAndBadgeOfTheSeatItHoldsFromEveryLocalChair) {
    // Seat n has 10 x n: seat 4 is first (frame 2), seat 1 last (frame 14).
    const Totals totals{10, 20, 30, 40};
    const Totals frames{14, 11, 6, 2};
    struct Case {
        int myChair;
        Totals seatOnPanel;  // panel 0..3
    };
    // The last case uses chair 6, outside 0 to 3. It must seat the panels as chair 2 does, since 6
    // mod 4 is 2.
    const Case cases[] = {
        {0, {1, 2, 3, 4}}, {1, {2, 3, 4, 1}}, {2, {3, 4, 1, 2}}, {3, {4, 1, 2, 3}}, {6, {3, 4, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("local chair " + std::to_string(c.myChair));
        on.gsv().myChair = c.myChair;
        on.score().UpdateScoreText(totals[0], totals[1], totals[2], totals[3]);
        on.score().CheckKingKooz();
        for (int panel = 0; panel < 4; ++panel) {
            // Seats count from 1 and the arrays from 0. At local chair 1, panel 3 holds seat 1 and
            // so must show "10" with frame 14.
            const auto seat = static_cast<std::size_t>(c.seatOnPanel[static_cast<std::size_t>(panel)] - 1);
            EXPECT_EQ(on.points(panel), std::to_string(totals[seat])) << "panel " << panel;
            EXPECT_EQ(on.badge(panel), frames[seat]) << "panel " << panel;
        }
    }
}

TEST_F(OnlineScore, WithNoSeatTakenTheTotalsAreKeptButNoPanelIsWritten) {
    // The panels are first filled from a real chair, giving them known texts and badges; without
    // that, a panel left alone could not be told from one written wrongly.
    on.gsv().myChair = 0;
    on.score().UpdateScoreText(1, 2, 3, 4);
    on.score().CheckKingKooz();
    on.gsv().myChair = -1;
    on.score().UpdateScoreText(-8, 30, 5, 0);
    on.score().CheckKingKooz();
    EXPECT_EQ(on.score().scoreOf(2), 30);
    // The ranking still follows the new totals: 30, 5, 0 and -8 put seat 2 first, then seats 3, 4
    // and 1. The panels below keep the texts "1" to "4" and the badges of the earlier standing.
    EXPECT_EQ(on.tartebs(), (Totals{14, 2, 6, 11}));
    for (int panel = 0; panel < 4; ++panel) {
        EXPECT_EQ(on.points(panel), std::to_string(panel + 1));
        EXPECT_EQ(on.badge(panel), (Totals{14, 11, 6, 2})[static_cast<std::size_t>(panel)]);
    }
}

TEST_F(OnlineScore, ANegativeTotalShowsItsSign) {
    // From chair 1, panel 3 holds seat 1, panel 2 holds seat 4 and panel 0 holds seat 2, which is
    // why the expected texts are not in seat order.
    on.gsv().myChair = 1;
    on.score().UpdateScoreText(-12, 0, 7, -1);
    EXPECT_EQ(on.points(3), "-12");
    EXPECT_EQ(on.points(2), "-1");
    EXPECT_EQ(on.points(0), "0");
}

// [SECTION] Score sheet

TEST_F(OnlineScore, TheSheetShowsTheServersTextsAsTheyCame) {
    // A "c" cell joins two lists, tricks before call: tricks "3" and call "4" read "3/4", and
    // tricks "2" on a call of "0" read "2/0".
    connection::SCORE& s = on.score();
    s.P1ArrayCalls = {"4"};
    s.P1ArrayScore = {"07"};  // not a number's usual text: shown as it came
    s.P1ArrayTricks = {"3"};
    s.P2ArrayCalls = {"0"};
    s.P2ArrayScore = {"-25"};
    s.P2ArrayTricks = {"2"};
    s.P3ArrayCalls = {"5"};
    s.P3ArrayScore = {"30"};
    s.P3ArrayTricks = {"5"};
    s.P4ArrayCalls = {"2"};
    // Turning the text into a number and back would lose this sign, as it would the leading zero
    // of seat 1.
    s.P4ArrayScore = {"+3"};
    s.P4ArrayTricks = {"3"};
    s.OverUnderArray = {"-2"};
    s.ColorArray = {"3"};
    s.BidwinnerArray = {"3"};
    s.ShowScoreSheet();
    ASSERT_EQ(on.rows().numChildren(), 2);
    EXPECT_EQ(on.cell(1, "r"), "1");
    EXPECT_EQ(on.cell(1, "p1"), "07");
    EXPECT_EQ(on.cell(1, "c1"), "3/4");
    EXPECT_EQ(on.cell(1, "p2"), "-25");
    EXPECT_EQ(on.cell(1, "c2"), "2/0");
    EXPECT_EQ(on.cell(1, "c3"), "5/5");
    EXPECT_EQ(on.cell(1, "p4"), "+3");
    EXPECT_EQ(on.cell(1, "ou"), "-2");
    // The mark's frame is the trump number plus one.
    EXPECT_EQ(on.trumpFrame(1), 4) << "Spades";
}

TEST_F(OnlineScore, TheBidWinnersCellIsYellowAndTheTrumpMarkReadsTheItemAsAWholeNumber) {
    // The uncoloured cell is read from a sheet whose one trump item makes one row while no bid
    // winner is listed.
    const platform::Rgb artColor = [&] {
        on.score().ColorArray = {"0"};
        on.score().ShowScoreSheet();
        return on.colorOf(1, "c1");
    }();
    // If the art were already yellow, the colour checks below could not tell the bid winner's cell
    // from the others.
    ASSERT_NE(artColor, table::scoreRow::kBidWinnerColor);
    struct Case {
        const char* what;
        std::string bidWinner;
        std::string trump;
        // The seat loop runs from 1 to 4, so 0 matches none and the four cells must all keep the
        // art's colour.
        int yellowSeat;  // 0: none
        // Trumps 0 to 4 show the number plus one, so "4" gives frame 5. An item that cannot be
        // read shows frame 1, the same as "0".
        int trumpFrame;
    };
    // The art's mark rests on its first frame, so a trump it cannot read shows that one.
    const Case cases[] = {
        {"seat 3, sans", "3", "4", 3, 5},  {"seat 1, clubs", "1", "0", 1, 1}, {"seat 4, hearts", "4", "2", 4, 3},
        {"no number", "three", "x", 0, 1}, {"no seat", "5", "7", 0, 1},       {"empty items", "", "", 0, 1},
        {"a sign", "-2", "-1", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same row filled again: what an earlier round coloured must not stay.
        on.score().ColorArray = {"2", c.trump};
        // Round 1 is the same in each case, won by seat 2 with trump "2". The checks on it at the
        // end of the loop show that odd items in round 2 do not disturb the row above.
        on.score().BidwinnerArray = {"2", c.bidWinner};
        on.score().ShowScoreSheet();
        ASSERT_EQ(on.rows().numChildren(), 3);
        for (int seat = 1; seat <= 4; ++seat)
            EXPECT_EQ(on.colorOf(2, "c" + std::to_string(seat)),
                      seat == c.yellowSeat ? table::scoreRow::kBidWinnerColor : artColor)
                << "seat " << seat;
        EXPECT_EQ(on.colorOf(1, "c2"), table::scoreRow::kBidWinnerColor);
        EXPECT_EQ(on.colorOf(2, "p3"), on.colorOf(1, "p3")) << "the totals never turn yellow";
        EXPECT_EQ(on.trumpFrame(2), c.trumpFrame);
        EXPECT_EQ(on.trumpFrame(1), 3);
    }
}

TEST_F(OnlineScore, UnevenListsLeaveBlankCellsWhereASeatLacksAnItem) {
    on.playedRounds(5);
    connection::SCORE& s = on.score();
    // resize cuts from the end, so the seat loses its latest rounds while the earlier items keep
    // their places.
    s.P2ArrayScore.resize(4);   // seat 2's total of round 5 is missing
    s.P3ArrayTricks.resize(3);  // seat 3's tricks of rounds 4 and 5
    s.OverUnderArray.resize(2);
    s.BidwinnerArray.resize(4);
    s.P4ArrayCalls.push_back("9");  // longer than the sheet: no sixth row
    s.ShowScoreSheet();
    ASSERT_EQ(on.rows().numChildren(), 6) << "one row per trump item";
    // Seat 2 still has its call and tricks for round 5, yet both its cells are blank: one missing
    // item of the three empties the seat's entry for that round. The other seats are not affected,
    // seat 1 showing 10 x 5 + 1 = 51.
    EXPECT_EQ(on.cell(5, "p2"), "");
    EXPECT_EQ(on.cell(5, "c2"), "");
    EXPECT_EQ(on.cell(5, "p1"), "51");
    EXPECT_EQ(on.cell(5, "c1"), "1/2");
    EXPECT_EQ(on.cell(5, "p4"), "54");
    EXPECT_EQ(on.cell(4, "p2"), "42");
    // Seat 3's totals for these rounds are in the list; the missing tricks alone blank both cells.
    for (int round : {4, 5}) {
        EXPECT_EQ(on.cell(round, "p3"), "") << round;
        EXPECT_EQ(on.cell(round, "c3"), "") << round;
    }
    EXPECT_EQ(on.cell(3, "c3"), "3/4");
    // A missing over/under shows what the art shows; a missing bid winner colours nothing.
    EXPECT_EQ(on.cell(2, "ou"), "-2");
    EXPECT_EQ(on.cell(3, "ou"), "");
    for (int seat = 1; seat <= 4; ++seat)
        EXPECT_NE(on.colorOf(5, "c" + std::to_string(seat)), table::scoreRow::kBidWinnerColor);
    // Round 4 is the last one with a bid winner left after the cut: 4 mod 4 + 1 is seat 1.
    EXPECT_EQ(on.colorOf(4, "c1"), table::scoreRow::kBidWinnerColor);
}

TEST_F(OnlineScore, ARebuildFromTheSameListsLeavesEveryRowOnceAndARowFilledAgainForgetsItsRound) {
    on.playedRounds(3);
    on.score().ShowScoreSheet();
    // Kept to compare identity: after the second rebuild the very same object must still be the
    // first child.
    platform::DisplayObject* background = on.rows().getChildAt(0).get();
    std::vector<std::string> firstTexts;
    for (int round = 1; round <= 3; ++round) firstTexts.push_back(on.cell(round, "p2") + on.cell(round, "ou"));
    on.score().ShowScoreSheet();
    ASSERT_EQ(on.rows().numChildren(), 4);
    EXPECT_EQ(on.rows().getChildAt(0).get(), background) << "the background stays first";
    for (int round = 1; round <= 3; ++round) {
        EXPECT_EQ(on.cell(round, "p2") + on.cell(round, "ou"), firstTexts[static_cast<std::size_t>(round - 1)]);
        // Each row sits directly below the one before, so round 3 starts at twice the row height.
        EXPECT_DOUBLE_EQ(on.row(round)->y(), (round - 1) * on.row(1)->rowHeight()) << "stacked without gaps";
    }
    // The same rows filled from lists that lack what the first rounds had: nothing of the old texts stays.
    connection::SCORE& s = on.score();
    // Seat 2's calls and tricks stay filled. Emptying the totals is enough to blank its cells, and
    // any text still there would come from the earlier fill.
    s.P2ArrayScore.clear();
    s.OverUnderArray.clear();
    // Three items keep three rows alive. The rounds had trumps 1, 2 and 3, so their marks stood on
    // frames 2, 3 and 4 and must go back to frame 1 for an item that is no number.
    s.ColorArray = {"q", "q", "q"};
    s.ShowScoreSheet();
    ASSERT_EQ(on.rows().numChildren(), 4);
    for (int round = 1; round <= 3; ++round) {
        EXPECT_EQ(on.cell(round, "p2"), "");
        EXPECT_EQ(on.cell(round, "ou"), "");
        EXPECT_EQ(on.trumpFrame(round), 1);
    }
}

TEST_F(OnlineScore, AnEmptySheetShowsItsBackgroundOnlyAndKeepsTheBadges) {
    on.gsv().myChair = 0;
    on.playedRounds(2);
    on.score().UpdateScoreText(5, 9, 1, 3);
    // No separate ranking call is needed here: building a sheet that has rows also ranks the
    // stored totals, 9, 5, 3 and 1 putting seat 2 first and seat 1 second.
    on.score().ShowScoreSheet();
    const Totals ranked = on.tartebs();
    EXPECT_EQ(ranked, (Totals{6, 2, 14, 11}));
    // The trump list alone decides the number of rows, so emptying it empties the sheet even
    // though the other lists still hold two rounds.
    on.score().ColorArray.clear();
    // Ranked, these totals would move seat 1 to first place, so unchanged badges show that the
    // empty sheet skipped the ranking.
    on.score().UpdateScoreText(50, 0, 0, 0);
    on.score().ShowScoreSheet();
    EXPECT_EQ(on.rows().numChildren(), 1);
    EXPECT_EQ(on.tartebs(), ranked) << "no ranking without rows";
    EXPECT_EQ(on.badge(1), 2);
}

// The lists as the table-state record brings them: the sheet and the ranking follow, a text that is no number in
// its row's trump place leaving the mark as the art shows it.
TEST_F(OnlineScore, TheTableStateRecordsListsReachTheSheetAndRankTheNewTotals) {
    on.gsv().myChair = 2;
    platform::gsv::GsvObject record;
    record.putText("OUarr", "-1,2,").putText("CLRarr", "1,spades,").putText("BIDarr", "2,4,");
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        // Seat 3, for example, gets the calls "3,3,", the totals "13,23," and the tricks "0,1,".
        record.putText(s + "Carr", s + ",3,").putText(s + "Sarr", "1" + s + ",2" + s + ",").putText(s + "Tarr", "0,1,");
    }
    // The totals must be stored before the record is read, because reading it rebuilds the sheet
    // and ranks whatever totals are there at that moment.
    on.score().UpdateScoreText(21, 22, 23, 24);
    on.gsv()._UserData->GetScoreSheetArrays(record);
    // Two rounds and the background: the comma that ends each list text does not make a third
    // item.
    ASSERT_EQ(on.rows().numChildren(), 3);
    EXPECT_EQ(on.cell(2, "p3"), "23");
    EXPECT_EQ(on.cell(1, "c4"), "0/4");
    EXPECT_EQ(on.trumpFrame(1), 2);
    EXPECT_EQ(on.trumpFrame(2), 1);
    EXPECT_EQ(on.colorOf(2, "c4"), table::scoreRow::kBidWinnerColor);
    EXPECT_EQ(on.score().FinalScoreArray, (std::vector<int>{24, 23, 22, 21}));
    EXPECT_EQ(on.badge(0), 6) << "seat 3 on the local panel is second";
}

// [SECTION] Final place

TEST_F(OnlineScore, TheLocalPlaceIsTheBestPlaceOfTheLocalTotal) {
    struct Case {
        const char* what;
        Totals totals;
        int myChair;
        std::optional<int> place;
    };
    // The place is the first position in the ranking that holds the local total, so level seats
    // share the better place although their badges differ. In the last case the order is 9, 3, 1,
    // 1: seat 3 gets place 3, while its badge, with ties broken by seat, would be that of fourth.
    const Case cases[] = {
        {"tied first, the lower seat", {60, 60, 40, 20}, 0, 1},
        {"tied first, the higher seat", {60, 60, 40, 20}, 1, 1},
        {"third", {60, 60, 40, 20}, 2, 3},
        {"last by a negative total", {5, -30, 12, 0}, 1, 4},
        {"level at the bottom", {9, 1, 1, 3}, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, since a table counts its game's end once; on a shared one the
        // later cases would keep the first case's place.
        OnlineTable table;
        table.gsv().myChair = c.myChair;
        // Collects each report, so comparing it with a list of one item checks the value and that
        // it was reported exactly once.
        std::vector<std::optional<int>> heard;
        table.score().onMyPlaceFixed = [&heard](std::optional<int> place) { heard.push_back(place); };
        table.score().UpdateScoreText(c.totals[0], c.totals[1], c.totals[2], c.totals[3]);
        table.score().CheckKingKooz();
        table.score().UpdateMyPoints();
        EXPECT_EQ(table.score().myPlace, c.place);
        EXPECT_EQ(heard, (std::vector<std::optional<int>>{c.place}));
    }
}

TEST_F(OnlineScore, AGameEndWithoutListsRanksTheTotalsJustStoredAndCountsThePointsOnce) {
    on.gsv().myChair = 3;
    on.seatNames({"Rana", "Omar", "Lina", "Sami"});
    on.playedRounds(2);
    on.score().UpdateScoreText(10, 20, 30, 40);
    // Leaves a ranking with seat 4, the local seat, in first place. The last round must not go by
    // it.
    on.score().ShowScoreSheet();
    ASSERT_EQ(on.score().FinalScoreArray, (std::vector<int>{40, 30, 20, 10}));
    // The game's last round: its totals come, its lists do not ("OUarr" "empty").
    int heard = 0;
    on.score().onMyPlaceFixed = [&heard](std::optional<int>) { ++heard; };
    // Seat 4 drops from first to last: the new order is 70, 30, 20, 15.
    on.score().UpdateScoreText(70, 20, 30, 15);
    platform::gsv::GsvObject noLists;
    noLists.putText("OUarr", "empty");
    on.gsv()._UserData->GetScoreSheetArrays(noLists);
    // Must come before the summary call below, which uses the ranking up; the place is looked up
    // in that ranking.
    on.score().UpdateMyPoints();
    EXPECT_EQ(on.score().myPlace, 4) << "from the new totals, not the sheet's";
    on.score().UpdateBolaEndKingKooz();
    EXPECT_EQ(textOf(on.screen->BolaEndMc->find("score0")), "70");
    EXPECT_EQ(textOf(on.screen->BolaEndMc->find("score3")), "15");
    EXPECT_EQ(on.screen->P1nametxtFieldBE->text(), "Rana");
    EXPECT_EQ(on.screen->P4nametxtFieldBE->text(), "Sami");
    EXPECT_EQ(on.badge(0), 14) << "the panels show the new standing too";
    // A second game end at the same table counts nothing and changes no place.
    on.score().UpdateMyPoints();
    // The summary has emptied the ranking by now, so a fresh look-up would find no place. The
    // place staying 4 shows that the repeated call left it alone.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(on.score().myPlace, 4);
    // Leaving the table lets the next table's game count.
    on.gsv().Reset_Vars_Quit();
    EXPECT_FALSE(on.score().MyPointsUpdated);
}

TEST_F(OnlineScore, WithoutAnyTotalMatchingThereIsNoPlace) {
    on.gsv().myChair = 0;
    on.score().UpdateScoreText(3, 2, 1, 0);
    on.score().CheckKingKooz();
    on.score().UpdateBolaEndKingKooz();  // uses the ranking up, as the summary does
    // Seat 1 has the highest total and would be first if this ran before the summary. With the
    // ranking used up there is nothing to match, and the place is left without a value.
    on.score().UpdateMyPoints();
    EXPECT_EQ(on.score().myPlace, std::nullopt);
}

// [SECTION] Summary

TEST_F(OnlineScore, TheSummaryPutsEqualTotalsOnSuccessivePlacesInSeatOrder) {
    on.gsv().myChair = 1;
    on.seatNames({"Rana", "Omar", "Lina", "Sami"});
    // Seats 1 and 3 are level at 50. Seat 1 takes first place and seat 3 second, which moves seat
    // 2 to third.
    on.score().UpdateScoreText(50, 30, 50, 10);
    on.score().CheckKingKooz();
    on.score().UpdateBolaEndKingKooz();
    platform::MovieClip& summary = *on.screen->BolaEndMc;
    const std::array<std::string, 4> scores{"50", "50", "30", "10"};
    const std::array<std::string, 4> names{"Rana", "Lina", "Omar", "Sami"};
    const table::Table& screen = *on.screen;
    // Despite the seat-like names, these fields belong to places: the first holds the winner's
    // name, whichever seat that is. The summary is not rotated by the local chair either.
    const std::array fields{screen.P1nametxtFieldBE, screen.P2nametxtFieldBE, screen.P3nametxtFieldBE,
                            screen.P4nametxtFieldBE};
    const Totals frames{2, 6, 11, 14};
    for (std::size_t place = 0; place < 4; ++place) {
        // The score fields count places from 0 and the badges from 1, so the winner's line is
        // "score0" with "tarteb1".
        EXPECT_EQ(textOf(summary.find("score" + std::to_string(place))), scores[place]);
        EXPECT_EQ(frameOf(summary.find("tarteb" + std::to_string(place + 1))), frames[place]);
        EXPECT_EQ(fields[place]->text(), names[place]) << "place " << place + 1;
    }
    // Another summary therefore needs a new ranking first, as the loop in the font test does for
    // each case.
    EXPECT_TRUE(on.score().FinalScoreArray.empty()) << "used up";
}

TEST_F(OnlineScore, ASeatWithoutItsNameVariableLeavesItsPlacesNameAndUsesThePlaceUp) {
    on.gsv().myChair = 0;
    on.seatNames({"Rana", "", "Lina", "Sami"});
    // A text put there beforehand makes it visible that the field was left as it was, not cleared.
    on.screen->P2nametxtFieldBE->setText("earlier");
    // Seat 2 is second.
    on.score().UpdateScoreText(40, 30, 30, 10);
    on.score().CheckKingKooz();
    on.score().UpdateBolaEndKingKooz();
    EXPECT_EQ(on.screen->P1nametxtFieldBE->text(), "Rana");
    EXPECT_EQ(on.screen->P2nametxtFieldBE->text(), "earlier");
    EXPECT_EQ(on.screen->P3nametxtFieldBE->text(), "Lina") << "seat 3 takes third, not seat 2's second";
    EXPECT_EQ(on.screen->P4nametxtFieldBE->text(), "Sami");
}

TEST_F(OnlineScore, SummaryNamesTakeTheirFontByTheFirstLetterAndStayPlainText) {
    struct Case {
        const char* what;
        std::string name;
        const char* font;
    };
    // The first letter alone picks the font. The cases cover both ends of the Arabic range and the
    // letter just below it, which gets the English font as digits and markup signs do.
    const Case cases[] = {
        {"meem", "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF", "01_arabic"},  // starts with U+0645
        {"alef with hamza above, first of the range", "\xD8\xA3\xD8\xAD\xD9\x85\xD8\xAF", "01_arabic"},
        {"yeh, last of the range", "\xD9\x8A\xD8\xA7\xD8\xB3\xD8\xB1", "01_arabic"},
        {"Latin", "Mona", "01_english"},
        {"digit", "7amza", "01_english"},
        {"alef with madda, below the range", "\xD8\xA2\xD8\xAF\xD9\x85", "01_english"},
        {"markup", "<b>Omar</b> &amp;", "01_english"},
    };
    on.gsv().myChair = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        on.seatNames({c.name, "Omar", "Lina", "Sami"});
        // Seat 1 leads in each case, so the name under test lands in the first place's field.
        on.score().UpdateScoreText(90, 3, 2, 1);
        on.score().CheckKingKooz();
        on.score().UpdateBolaEndKingKooz();
        const platform::TextField& first = *on.screen->P1nametxtFieldBE;
        EXPECT_EQ(first.text(), c.name) << "as it came, never read as markup";
        EXPECT_EQ(first.format().font, c.font);
        // The font is chosen for each name separately: an Arabic winner does not change the second
        // line.
        EXPECT_EQ(on.screen->P2nametxtFieldBE->format().font, "01_english");
    }
}

// [SECTION] Pictures

struct Shot {
    int w, h, lang;
};

std::string shotName(const Shot& s) {
    // Gives for example "1920x1080_ar". It also names the test instances, where gtest accepts only
    // letters, digits and underscores, so a hyphen here would break the instantiation below.
    return std::to_string(s.w) + "x" + std::to_string(s.h) + (s.lang == 2 ? "_ar" : "_en");
}

class OnlineScoreShots : public ::testing::TestWithParam<Shot> {
protected:
    std::string shot(std::string_view what) const {
        return "online-" + std::string(what) + "-" + shotName(GetParam()) + ".png";
    }
    // A game of eleven rounds as the server reports it, the local player at chair 1, the totals of the last
    // round on the panels and the sheet built from the lists.
    void play() {
        on.gsv().myChair = 1;
        const std::array<std::string, 4> names{"Rana", "\xD9\x84\xD9\x8A\xD9\x84\xD9\x89", "Omar",
                                               "\xD9\x85\xD8\xAD\xD9\x85\xD8\xAF"};
        on.seatNames(names);
        // The sheet's header as the seat panels name it.
        for (int chair = 0; chair < 4; ++chair)
            on.screen->CheckNameTypeFillScoreSheet(names[static_cast<std::size_t>(chair)], chair);
        platform::gsv::GsvObject record;
        record.putText("OUarr", "-2,1,-1,3,-4,2,-1,1,0,-3,2,")
            .putText("CLRarr", "0,2,4,1,3,3,0,4,2,1,3,")
            .putText("BIDarr", "1,2,3,4,2,2,1,3,4,1,2,")
            .putText("1Carr", "5,3,2,0,4,1,6,3,2,5,3,")
            .putText("2Carr", "3,6,4,3,5,7,2,4,3,2,6,")
            .putText("3Carr", "2,2,5,4,1,3,4,6,3,4,2,")
            .putText("4Carr", "1,3,1,9,0,4,0,1,5,2,4,")
            .putText("1Tarr", "5,2,2,0,4,1,6,3,1,5,3,")
            .putText("2Tarr", "3,6,3,3,5,6,3,4,3,2,6,")
            .putText("3Tarr", "4,2,5,5,1,3,4,5,3,4,2,")
            .putText("4Tarr", "1,3,3,5,3,3,0,1,6,2,2,")
            .putText("1Sarr", "20,-3,9,19,41,52,88,106,96,131,149,")
            .putText("2Sarr", "13,49,39,52,78,68,58,75,88,98,134,")
            .putText("3Sarr", "-10,2,37,27,38,51,70,60,73,90,102,")
            .putText("4Sarr", "11,24,14,-6,-16,-26,-16,-6,-26,-14,-34,");
        // These are the last items of the four total lists, so the panels agree with the sheet's
        // eleventh row. They are stored first because reading the record ranks them.
        on.score().UpdateScoreText(149, 134, 102, -34);
        on.gsv()._UserData->GetScoreSheetArrays(record);
    }

    // Members are built in the order they are declared, so the target exists before the table is
    // made and outlives it. Both take their size from the same shot.
    support::OffscreenTarget target{GetParam().w, GetParam().h, support::TextLayout::Fonts};
    OnlineTable on{GetParam().w, GetParam().h, GetParam().lang};
};

TEST_P(OnlineScoreShots, TheSheetOfAGameInPlay) {
    play();
    on.screen->activate_dash_call(false);
    on.screen->activate_bid(false);
    on.screen->ScoreSheetClicked();
    on.advance(0.1);
    target.draw(on.t.harness.stage());
    target.saveShot(shot("scoresheet"));
    // Eleven rounds and the background. These checks run whether or not a picture is written, so
    // the test is of use without the folder set.
    EXPECT_EQ(on.rows().numChildren(), 12);
    EXPECT_EQ(on.cell(11, "p4"), "-34");
    EXPECT_EQ(on.badge(0), 6) << "the local seat 2 is second";
}

TEST_P(OnlineScoreShots, TheSummaryAtTheGamesEnd) {
    play();
    on.screen->activate_dash_call(false);
    on.screen->activate_bid(false);
    // The place is fixed while the ranking is still there; the summary call after it uses the
    // ranking up.
    on.score().UpdateMyPoints();
    on.score().UpdateBolaEndKingKooz();
    on.screen->BolaEndMcActivated();
    on.advance(0.1);
    target.draw(on.t.harness.stage());
    target.saveShot(shot("summary"));
    // The local seat 2 has 134 points, behind seat 1 with 149, so its Arabic name stands on the
    // second line.
    EXPECT_EQ(on.score().myPlace, 2);
    EXPECT_EQ(on.screen->P1nametxtFieldBE->text(), "Rana");
    EXPECT_EQ(on.screen->P2nametxtFieldBE->format().font, "01_arabic");
}

// Wide and tall stages in both languages, plus one longer shape each way. The generated names must
// stay distinct, since gtest refuses duplicates; two shots of one size differ by the language
// ending.
INSTANTIATE_TEST_SUITE_P(Online, OnlineScoreShots,
                         testing::Values(Shot{1920, 1080, 1}, Shot{1080, 1920, 1}, Shot{1920, 1080, 2},
                                         Shot{1080, 1920, 2}, Shot{2400, 1080, 2}, Shot{1080, 2400, 1}),
                         [](const auto& info) { return shotName(info.param); });

}  // namespace

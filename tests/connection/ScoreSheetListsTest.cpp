// The score-sheet lists of the table-state record: comma-terminated items kept as received, each list replaced
// whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "TableRecords.h"

namespace connection_test {
namespace {

using platform::gsv::GsvObject;
using Items = std::vector<std::string>;

// The lists are handed straight to the record reader and read back from the score object, without
// a room or a pump; only the last test goes through a whole reply.
class ScoreSheetLists : public ::testing::Test {
protected:
    void take(const GsvObject& params) { f.gsv._UserData->GetScoreSheetArrays(params); }
    connection::SCORE& score() { return *f.gsv._SCORE; }

    OnlineFixture f;
};

TEST_F(ScoreSheetLists, ItemsAreTheRunsClosedByACommaKeptAsTexts) {
    struct Case {
        const char* text;
        Items items;
    };
    // A comma closes an item, so "10,,25," gives three items and "5,7" gives one, the 7 being left
    // out.
    const Case cases[] = {
        {"2,-1,", {"2", "-1"}},
        {"10,,25,", {"10", "", "25"}},  // an empty item keeps its round's place
        {"5,7", {"5"}},                 // the last run is not closed
        {"", {}},
        {",,", {"", ""}},
        {"3,four,4,", {"3", "four", "4"}},  // an item that is no number is kept as it came
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GsvObject p;
        // "OUarr" needs a real list here: with the text "empty" in it the whole record is taken as
        // having no scored round, and "1Sarr" would not be read.
        p.putText("OUarr", "0,").putText("1Sarr", c.text);
        take(p);
        EXPECT_EQ(score().P1ArrayScore, c.items);
    }
}

TEST_F(ScoreSheetLists, FillsEveryListFromItsKeyAndRedrawsTheSheet) {
    GsvObject p;
    p.putText("OUarr", "2,-1,").putText("CLRarr", "3,4,").putText("BIDarr", "1,3,");
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        // The seat number is put into each text so that crossed keys show: seat 3's calls are
        // "3,0,", seat 4's scores "14,-2," and seat 2's tricks "2,1,".
        p.putText(s + "Carr", s + ",0,").putText(s + "Sarr", "1" + s + ",-2,").putText(s + "Tarr", s + ",1,");
    }
    take(p);
    EXPECT_EQ(score().OverUnderArray, (Items{"2", "-1"}));
    EXPECT_EQ(score().ColorArray, (Items{"3", "4"}));
    EXPECT_EQ(score().BidwinnerArray, (Items{"1", "3"}));
    EXPECT_EQ(score().P3ArrayCalls, (Items{"3", "0"}));
    EXPECT_EQ(score().P4ArrayScore, (Items{"14", "-2"}));
    EXPECT_EQ(score().P2ArrayTricks, (Items{"2", "1"}));
    // The sheet was shown, which ranks.
    EXPECT_EQ(score().FinalScoreArray.size(), 4u);
}

TEST_F(ScoreSheetLists, NoRoundScoredYetChangesNothing) {
    // A value is put in beforehand, and the record offers a different one, so an overwrite or a
    // clearing would both be seen.
    score().ColorArray = {"1"};
    GsvObject p;
    p.putText("OUarr", "empty").putText("CLRarr", "3,4,");
    take(p);
    EXPECT_EQ(score().ColorArray, Items{"1"});
    EXPECT_TRUE(score().FinalScoreArray.empty()) << "no sheet shown, so no ranking";
}

TEST_F(ScoreSheetLists, AShorterListLeavesNoStaleRowsAndAMissingKeyKeepsItsList) {
    // Three old items against one new one show that the list is replaced, not written over item by
    // item, which would leave "1" and "2" behind. "BIDarr" is absent from the record, so its two
    // items stay.
    score().ColorArray = {"0", "1", "2"};
    score().BidwinnerArray = {"4", "4"};
    GsvObject p;
    p.putText("OUarr", "1,").putText("CLRarr", "3,");
    take(p);
    EXPECT_EQ(score().ColorArray, Items{"3"});
    EXPECT_EQ(score().BidwinnerArray, (Items{"4", "4"}));
}

TEST_F(ScoreSheetLists, TheTotalsAreTakenFromTheRecordBeforeTheLists) {
    f.joinTable();
    // The reply goes through the table's own path, so the table has to be joined first.
    auto record = getVars(0, "bid", 2, "no");
    // The total and the last item of seat 1's list agree at 31, while seat 2 has a total and no
    // list.
    record.putInt("1scr", 31).putInt("2scr", -4).putText("OUarr", "1,").putText("1Sarr", "31,");
    f.reply("GetVars", record);
    EXPECT_EQ(score().P1Score, 31);
    EXPECT_EQ(score().P2Score, -4);
    EXPECT_EQ(score().P1ArrayScore, Items{"31"});
}

}  // namespace
}  // namespace connection_test

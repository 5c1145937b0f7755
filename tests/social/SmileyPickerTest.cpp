// The smiley picker at an online table: its grids, what its taps send, its slide and its closing, and the list it
// is read from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SocialTable.h"
#include "social/SmileList.h"

namespace socialtest {
namespace {

// A table is opened at chair 1 in each test. picker() is the container whose visibility tells
// whether the picker is open, and it needs open() to have run.
class SmileyPicker : public ::testing::Test {
protected:
    table::Table& open() { return t.open(1); }
    platform::Container& picker() { return *t.screen->container_nudges; }

    SocialTable t;
};

// The mask width and the orientation go in; x, y and scale are expected for the thumbnail with the
// given index, counted from 0 row by row.
struct GridCase {
    const char* what;
    double maskWidth;
    bool landscape;
    int thumb;
    double x, y, scale;
};

TEST_F(SmileyPicker, TheGridRule) {
    table::Table& s = open();
    ASSERT_EQ(s.array_nudges.size(), 4u);
    // The step is 150 in landscape and 300 in portrait, and the columns are the whole steps that
    // fit the mask, at least one. Thumbnail 3 at width 460 has 3 columns, so it stands in column 0
    // of row 1: x = 30, y = 150. In portrait at 700 there are 2 columns, so thumbnail 1 is at x =
    // 30 + 300.
    const GridCase cases[] = {
        {"a mask narrower than a step: one column", 100, true, 3, 30, 450, 1},
        {"landscape, three columns", 460, true, 3, 30, 150, 1},
        {"landscape, second column", 460, true, 1, 180, 0, 1},
        {"portrait, two columns", 700, false, 2, 30, 300, 2},
        {"portrait, second column", 700, false, 1, 330, 0, 2},
        {"portrait, narrower than a step", 250, false, 1, 30, 300, 2},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the mask's width is changed between the cases; the arranging call reads it anew and
        // moves the same thumbnails.
        s.container_nudges_mask->setWidth(c.maskWidth);
        if (c.landscape)
            s.reArrange_nudges();
        else
            s.reArrange_nudges_portrait();
        const auto& thumb = *s.array_nudges[static_cast<std::size_t>(c.thumb)];
        EXPECT_DOUBLE_EQ(thumb.x(), c.x);
        EXPECT_DOUBLE_EQ(thumb.y(), c.y);
        EXPECT_DOUBLE_EQ(thumb.scaleX(), c.scale);
    }
}

TEST_F(SmileyPicker, TheNudgeTapSendsAtOnceAndCloses) {
    table::Table& s = open();
    s.PanelClicked(2);
    ASSERT_TRUE(picker().visible());
    // The tapped panel's number is kept as text and goes out unchanged as "SmileTo". It counts
    // from the sender's own seat, and the receiver turns it into a chair.
    EXPECT_EQ(s._TableSmileIcons->tempto, "2");
    s.nudge_clicked(0);
    ASSERT_EQ(t.sentSmiles().size(), 1u);
    EXPECT_EQ(t.sentSmiles()[0].getInt("SmileNumber"), 0);
    EXPECT_EQ(t.sentSmiles()[0].getInt("catgr"), 0);
    EXPECT_EQ(t.sentSmiles()[0].getText("SmileTo"), "2");
    EXPECT_FALSE(picker().visible());
    EXPECT_TRUE(s.array_subNudges.empty()) << "no items for the nudge";
}

TEST_F(SmileyPicker, ACategorySlidesItsItemsInAndAnItemTapSendsThatSmiley) {
    table::Table& s = open();
    s.PanelClicked(3);
    // A category other than 0 sends nothing yet; it fills the second gallery and starts the slide.
    s.nudge_clicked(2);
    ASSERT_EQ(s.array_subNudges.size(), 5u);
    // The items start 10000 to the right of their place. Both galleries move left by 10000, so the
    // items end at 0 and the categories at -10000.
    EXPECT_DOUBLE_EQ(s.container_nudges_subGallery_holder->x(), 10000);
    t.advance(1);
    const double midway = s.container_nudges_subGallery_holder->x();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 10000);
    // This brings the total to 2.05 s, by which time the slide has ended and both galleries stand
    // exactly at their targets.
    t.advance(1.05);
    EXPECT_DOUBLE_EQ(s.container_nudges_subGallery_holder->x(), 0);
    EXPECT_DOUBLE_EQ(s.container_nudges_gallery_holder->x(), -10000);
    EXPECT_EQ(s.array_subNudges[4]->name(), "4") << "each item carries its number once laid out";

    s.SubNudgeClicked(4);
    ASSERT_EQ(t.sentSmiles().size(), 1u);
    EXPECT_EQ(t.sentSmiles()[0].getInt("SmileNumber"), 4);
    EXPECT_EQ(t.sentSmiles()[0].getInt("catgr"), 2);
    EXPECT_EQ(t.sentSmiles()[0].getText("SmileTo"), "3");
    EXPECT_FALSE(picker().visible());
    // No time is advanced after the tap: the galleries are put back at once and not by another
    // slide.
    EXPECT_DOUBLE_EQ(s.container_nudges_subGallery_holder->x(), -10000);
    EXPECT_DOUBLE_EQ(s.container_nudges_gallery_holder->x(), 0) << "the next opening shows the categories";
    // The taps on the seat panels stay off after a smiley is sent, until that smiley has ended.
    EXPECT_FALSE(s._TableSmileIcons->panelTapsOn());
}

TEST_F(SmileyPicker, ReopenedOnAnotherPanelItAimsThere) {
    table::Table& s = open();
    s.PanelClicked(2);
    // With the picker open, a tap on any panel only closes it, even a panel other than the one
    // aimed at. Another tap is needed to open it with a new aim.
    s.PanelClicked(0);  // closes, aim unchanged
    EXPECT_FALSE(picker().visible());
    EXPECT_EQ(s._TableSmileIcons->tempto, "2");
    s.PanelClicked(3);
    s.nudge_clicked(0);
    ASSERT_EQ(t.sentSmiles().size(), 1u);
    EXPECT_EQ(t.sentSmiles()[0].getText("SmileTo"), "3");
}

TEST_F(SmileyPicker, ItIsPlacedOverThePlayAreaAndTurningKeepsTheGalleryOpen) {
    table::Table& s = open();
    s.PanelClicked(1);
    s.nudge_clicked(1);
    // The slide is over before the screen turns, so the gallery is at rest at 0 when the layout
    // runs.
    t.advance(2.1);
    s.resize(1080, 1920, 0.5625);
    EXPECT_DOUBLE_EQ(s.container_nudges_subGallery_holder->x(), 0);
    EXPECT_TRUE(picker().visible());
    EXPECT_DOUBLE_EQ(s.array_subNudges[0]->scaleX(), 2) << "the portrait step and scale";
    // The placeholder is read after the resize, so the picker is compared with the portrait play
    // area.
    EXPECT_DOUBLE_EQ(picker().x(), s.placeholders.pr_play_area_mc.x);
}

TEST(SmileList, ABrokenListIsEmptyAndIncompleteEntriesKeepTheOthersNumbers) {
    // Unclosed tags and an empty text both give a list without categories, not a part of one.
    EXPECT_TRUE(social::parseSmileList("<nudges><category>").categories.empty());
    EXPECT_TRUE(social::parseSmileList("").categories.empty());
    // Category 0 has only a thumbnail, category 1 lacks one, and category 2 has three items with
    // an empty one in the middle. Incomplete entries keep their place, because the numbers are
    // what is sent: if they closed up, the receiver would show a different smiley.
    const auto list = social::parseSmileList(
        "<n><category><category_thumb>n.png</category_thumb></category>"
        "<category><category_xml>x</category_xml></category>"
        "<category><category_thumb>c.png</category_thumb><category_items>"
        "<item><img_src>a.png</img_src></item><item/><item><img_src>b.png</img_src></item>"
        "</category_items></category></n>");
    ASSERT_EQ(list.categories.size(), 3u);
    EXPECT_TRUE(list.names(0, 7)) << "the nudge, whatever the item";
    EXPECT_FALSE(list.names(1, 0)) << "a category without its thumbnail is skipped";
    EXPECT_TRUE(list.names(2, 0));
    EXPECT_FALSE(list.names(2, 1)) << "an item without its picture is skipped";
    EXPECT_TRUE(list.names(2, 2)) << "and the next keeps its number";
    EXPECT_FALSE(list.names(2, 3));
    EXPECT_FALSE(list.names(3, 0));
}

TEST(SmileyPickerBroken, ABrokenListGivesAnEmptyPickerThatASecondTapHides) {
    const auto file = std::filesystem::temp_directory_path() / "orvanta-broken-nodges.xml";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the picker reads it.
    std::ofstream(file) << "<nudges><category><category_thumb>";
    SocialTable t;
    table::Table& s = t.open(1);
    s._TableSmileIcons->listFile = file;
    // open() has already filled the picker, so its thumbnails are removed by hand and the list is
    // read again from the broken file.
    s.array_nudges.clear();
    s.container_nudges_gallery->removeChildren();
    s.xml_nudges_loaded();
    std::filesystem::remove(file);
    EXPECT_TRUE(s.array_nudges.empty());
    EXPECT_EQ(s.container_nudges_gallery->numChildren(), 0);
    // The picker opens even with nothing in it, and the next tap must still be able to close it.
    s.PanelClicked(1);
    EXPECT_TRUE(s.container_nudges->visible());
    s.PanelClicked(1);
    EXPECT_FALSE(s.container_nudges->visible());
}

}  // namespace
}  // namespace socialtest

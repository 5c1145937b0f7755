// The score sheet and the end-of-game summary on the table of the app with test services: the rows as the scorers
// hand them over, their layout in both orientations against the header, opening and closing from the score button
// and from the summary, the rows' touch scroll, the summary's names and buttons, and the pictures of both.
// With ORVANTA_SHOTS_DIR set, the picture tests write scoresheet-*.png and summary-*.png there to be looked at.
//
// Index:
//   [SECTION] Fixture
//   [SECTION] Art
//   [SECTION] Rows
//   [SECTION] Layout against the header
//   [SECTION] Opening and closing
//   [SECTION] Scroll
//   [SECTION] Summary
//   [SECTION] Pictures

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "offline/StartGame.h"
#include "platform/core/Trace.h"
#include "platform/display/TextField.h"
#include "platform/library/Library.h"
#include "shell/PictureHolder.h"
#include "shell/PictureHolders.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "support/OffscreenTarget.h"
#include "table/ScoreRow.h"
#include "table/Table.h"
#include "table/TableClips.h"
#include "table/TableOverlays.h"

namespace {

using shelltest::ShellApp;
using table::ScoreRowValues;

// [SECTION] Fixture

struct StageSize {
    // Width and height in stage units. The tests call a stage landscape when w > h, so a square
    // one would count as portrait.
    int w, h;
};

// GoogleTest picks this up by argument-dependent lookup and uses it to print the parameter in
// failure messages; without it the struct would be dumped as raw bytes.
void PrintTo(const StageSize& s, std::ostream* os) {
    *os << '{' << s.w << " x " << s.h << '}';
}

// Becomes the last part of a parameterised test's name, for example "1920x1080". GoogleTest
// accepts only letters, digits and underscores there, and the names must differ within a suite, so
// PrintTo's form with braces and spaces would not do.
std::string sizeName(const StageSize& s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

// The offline table of a started game, on a stage of the given size.
struct SheetApp {
    // `t` is built first, from the size, and the table is opened on it in the body. A constructor
    // cannot hold a fatal GoogleTest assertion, so a table that fails to open is left as a null
    // `screen`, and each test has to assert on that before it uses the fixture further.
    explicit SheetApp(StageSize size = {1920, 1080}) : t(size.w, size.h) {
        screen = t.openTable(shelltest::ShellApp::Game::Offline);
        if (screen) screen->_OFFLINEGame->Start();
    }

    platform::Stage& stage() { return t.harness.stage(); }
    // Bounds in the stage's coordinates. Header cells, row cells and the share button have
    // different parents with different scales, so their boxes can be compared only after this
    // conversion.
    platform::Rect onStage(const platform::DisplayObject* object) { return object->getBounds(&stage()); }
    // Advances the app by n steps of a sixtieth of a second: frames(240) is four seconds,
    // frames(600) ten.
    void frames(int n) {
        for (int i = 0; i < n; ++i) t.harness.advance(1.0 / 60);
    }
    // The row of round k, counted from 1. Child 0 of the list is the background box, so the
    // round's number is also the child's index. The result is null if that child is not a
    // scoreRow; the table must have opened and the list must hold k rows.
    table::scoreRow* row(int k) {
        return dynamic_cast<table::scoreRow*>(screen->_ScoreSheet->scores()->getChildAt(k).get());
    }
    // The names of the sounds gathered since the last clear(), so the list grows over several
    // taps: one click after opening the sheet, two after closing it again.
    std::vector<std::string> played() { return t.harness.sounds().played(); }

    // Owns the app for the whole test; `screen` is a plain pointer to the table opened in it and
    // must not outlive it.
    ShellApp t;
    table::Table* screen = nullptr;
};

// `count` rounds as a scorer hands them over. Round 1 is the one the checks read: seat 1 won the bid with 5 and took
// 6 tricks, the calls came to 11 (under by 2), hearts were trumps.
std::vector<ScoreRowValues> rounds(int count) {
    // Every value follows from the round's number, so a test can work out what any row must show
    // without keeping this list. A count of 0 gives an empty list. Round 2, for example, has the
    // totals 20, -6, -6 and 8.
    std::vector<ScoreRowValues> out;
    for (int k = 1; k <= count; ++k) {
        ScoreRowValues v;
        v.round = k;
        v.totals = {10 * k, -3 * k, 7 * k - 20, 4 * k};
        v.tricks = {6, 3, 2, 2};
        v.calls = {5, 3, 2, 1};
        // Round 1 gets -2 because its calls, 5 + 3 + 2 + 1 = 11, fall two short of the 13 tricks.
        // Later rounds don't derive this from their calls: they run through +1, -1, 0 from round 2
        // on, so that a few rows show all three forms of the sign.
        v.overUnder = k == 1 ? -2 : (k % 3) - 1;
        // The trump mark stands on the frame one above this value: 2 in round 1 is frame 3, 4 in
        // round 4 is frame 5, and 0 in round 5 is frame 1. The formula alone would give round 1
        // the value 1.
        v.trump = k == 1 ? 2 : k % 5;
        // Seats count from 1. After round 1 the winner moves on by one seat a round: seat 3 in
        // round 2, 4 in round 3, 1 in round 4, 2 in round 5. The row tests repeat this formula to
        // know which cell must be yellow, so the two have to be changed together.
        v.bidWinner = k == 1 ? 1 : (k % 4) + 1;
        out.push_back(v);
    }
    return out;
}

std::string textOf(const table::scoreRow* row, std::string_view name) {
    const platform::TextField* field = row ? row->text(name) : nullptr;
    return field ? field->text() : "<none>";
}

platform::Rgb colourOf(const table::scoreRow* row, std::string_view name) {
    return row->text(name)->format().color;
}

// [SECTION] Art

TEST(ScoreSheetArt, TheClipsAreBuiltWithoutFaultsAndHaveTheirParts) {
    // Builds the clips from a bare library, without an app, so what is checked is the art as made,
    // before any layout or round has touched it.
    platform::Library library;
    // Both registrations come before the first make(), which looks the clips up by name. The trace
    // capture in turn has to be in place before make(), or complaints raised while the clips are
    // built would be missed.
    table::registerScoreSheetClips();
    shell::registerPictureHolders();
    platform::TraceCapture traces;
    auto sheet = library.make<table::ScoreSheet>("ScoreSheet");
    auto row = library.make<table::scoreRow>("scoreRow");
    auto summary = library.make("BolaEnd");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(summary, nullptr);
    // Each traced line is reported as a failure of its own and the test goes on, so one run lists
    // every complaint along with the missing parts.
    for (const std::string& line : traces.lines()) ADD_FAILURE() << "the art traced: " << line;

    // A dotted name is followed from parent to child, so a part that exists under another parent
    // still counts as missing.
    for (const char* part : {"bgImg", "frame", "names.oubg", "scores_container.scores.box", "shareBtn"})
        EXPECT_NE(sheet->find(part), nullptr) << part;
    // The summary's names and badges are numbered from 1 but its scores from 0: the first place
    // has name1, tarteb1 and score0.
    for (int n = 1; n <= 4; ++n) {
        const std::string k = std::to_string(n);
        auto* head = dynamic_cast<platform::MovieClip*>(sheet->find("names.p" + k + "bg"));
        ASSERT_NE(head, nullptr) << n;
        EXPECT_EQ(head->totalFrames(), 2) << "a landscape and a portrait form";
        EXPECT_NE(dynamic_cast<shell::PictureHolder*>(sheet->find("names.p" + k + "Img.img")), nullptr) << n;
        EXPECT_NE(sheet->find("names.p" + k + "Img.img.chars"), nullptr) << n;
        EXPECT_NE(dynamic_cast<platform::TextField*>(sheet->find("names.p" + k + "name")), nullptr) << n;
        EXPECT_NE(summary->find("name" + k), nullptr) << n;
        EXPECT_NE(summary->find("score" + std::to_string(n - 1)), nullptr) << n;
        auto* badge = dynamic_cast<platform::MovieClip*>(summary->find("tarteb" + k));
        ASSERT_NE(badge, nullptr) << n;
        EXPECT_GE(badge->totalFrames(), 14) << "the place frames 2, 6, 11 and 14";
    }
    // The box has to be the first child: the rows are added after it, which draws them over it and
    // makes a round's number its row's index in the list.
    EXPECT_EQ(sheet->scores()->getChildAt(0)->name(), "box");
    for (std::string_view name : table::scoreRow::kTextNames) EXPECT_NE(row->text(name), nullptr) << name;
    ASSERT_NE(row->trumpMark(), nullptr);
    EXPECT_EQ(row->trumpMark()->totalFrames(), 5) << "four suits and Sans";
    EXPECT_NE(row->getChildByName("rowbg"), nullptr);
    EXPECT_EQ(row->scaleFactor, 1) << "until the first layout";
    EXPECT_EQ(sheet->scaleFactor, 1);
}

// [SECTION] Rows

class ScoreRowsTest : public testing::TestWithParam<StageSize> {};

// Takes the list through 5, 3, 7, 2 and 0 rounds, so it shrinks, grows past its earlier length and
// empties. After each step the child count must be the number of rounds plus one for the
// background.
TEST_P(ScoreRowsTest, TheRowsAreReplacedWholeRoundByRound) {
    const StageSize size = GetParam();
    SheetApp app(size);
    ASSERT_NE(app.screen, nullptr);
    platform::Container* list = app.screen->_ScoreSheet->scores();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->numChildren(), 1) << "before the first round only the background is there";
    // Held so that later checks can compare identity: the background must remain the same object,
    // not an equal one made again.
    const auto box = list->getChildAt(0);

    app.screen->showScoreRows(rounds(5));
    ASSERT_EQ(list->numChildren(), 6);
    EXPECT_EQ(list->getChildAt(0), box) << "the background stays";
    // Holding the fifth row keeps it alive after the list drops it, so its parent can still be
    // read. A null parent shows that it really left the list and was not just hidden.
    const auto fifth = list->getChildAt(5);
    app.screen->showScoreRows(rounds(3));
    ASSERT_EQ(list->numChildren(), 4) << "the rows are replaced, not added to";
    EXPECT_EQ(list->getChildAt(0), box);
    EXPECT_EQ(fifth->parent(), nullptr);
    app.screen->showScoreRows(rounds(7));
    ASSERT_EQ(list->numChildren(), 8);

    const bool landscape = size.w > size.h;
    // Row height follows the stage's width alone, against a design width of 1920 in landscape and
    // 1080 in portrait. The two sizes of this suite are the design sizes, so it comes to 105.6 and
    // 84.
    const double rowHeight = landscape ? 105.6 * size.w / 1920 : 84.0 * size.w / 1080;
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE("row " + std::to_string(k));
        table::scoreRow* row = app.row(k);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(textOf(row, "r"), std::to_string(k)) << "row k is round k";
        EXPECT_EQ(textOf(row, "p1"), std::to_string(10 * k));
        EXPECT_EQ(textOf(row, "p2"), std::to_string(-3 * k));
        // Positions are in the list's own coordinates and start at 0: in landscape the third row
        // stands at 2 x 105.6 = 211.2.
        EXPECT_NEAR(row->y(), (k - 1) * rowHeight, 1e-6);
        EXPECT_NEAR(row->rowHeight(), rowHeight, 1e-6);
        EXPECT_NEAR(row->width(), size.w, 1e-6) << "a row runs across the screen";
        EXPECT_EQ(row->text("p3")->format().size, landscape ? 32 : 24);
        for (int seat = 1; seat <= 4; ++seat) {
            // The same formula as in rounds(). Comparing two booleans checks both directions at
            // once: the winner's cell must be yellow and the other three must not be.
            const bool winner = seat == (k == 1 ? 1 : (k % 4) + 1);
            EXPECT_EQ(colourOf(row, "c" + std::to_string(seat)) == 0xFFFF00, winner) << "seat " << seat;
        }
    }
    table::scoreRow* first = app.row(1);
    // A seat's cell shows tricks taken, then tricks called: 6 taken on a call of 5 reads "6/5".
    EXPECT_EQ(textOf(first, "c1"), "6/5");
    EXPECT_EQ(textOf(first, "c4"), "2/1");
    EXPECT_EQ(textOf(first, "ou"), "-2");
    EXPECT_EQ(textOf(app.row(2), "ou"), "+1") << "over shows its sign";
    EXPECT_EQ(textOf(app.row(3), "ou"), "-1");
    EXPECT_EQ(textOf(app.row(4), "ou"), "0");
    EXPECT_EQ(first->trumpMark()->currentFrame(), 3) << "hearts";
    EXPECT_EQ(app.row(5)->trumpMark()->currentFrame(), 1) << "clubs";
    EXPECT_EQ(app.row(4)->trumpMark()->currentFrame(), 5) << "Sans";
    EXPECT_NE(colourOf(first, "c2"), 0xFFFF00);
    // Seat 3 won round 2, so the first seat's cell there is an ordinary one, as is the second
    // seat's in round 1. Equal colours show that filling a row leaves the cells of the other seats
    // alone.
    EXPECT_EQ(colourOf(first, "c2"), colourOf(app.row(2), "c1")) << "the other cells keep the art's colour";

    // The background covers the rows and, below the last of them, the room the share button takes with its two
    // margins; it shrinks back with a shorter list.
    auto share = app.screen->_ScoreSheet->getChildByName("shareBtn");
    // 15 is the share button's distance from the screen's corner, here counted once above and once
    // below the button.
    const double room = share->height() + 2 * 15;
    EXPECT_NEAR(app.screen->_ScoreSheet->roomUnderRows(), room, 1e-6);
    EXPECT_NEAR(box->height(), 7 * rowHeight + room, 1e-6);
    EXPECT_NEAR(box->width(), size.w, 1e-6);
    app.screen->showScoreRows(rounds(2));
    EXPECT_NEAR(box->height(), 2 * rowHeight + room, 1e-6);
    // With no rounds the box is not stretched to the bare room for the button: its scale goes back
    // to 1, also after longer lists have stretched it.
    app.screen->showScoreRows({});
    EXPECT_EQ(list->numChildren(), 1);
    EXPECT_NEAR(box->scaleY(), 1, 1e-12) << "an empty list leaves the background at its own size";
}

// The rows are not handed over again after the turn, so their new places, widths and text sizes
// have to come from the layout that the resize sets off.
TEST_P(ScoreRowsTest, TurningTheDeviceLaysTheRowsOutAgainAndKeepsTheirColours) {
    const StageSize size = GetParam();
    SheetApp app(size);
    ASSERT_NE(app.screen, nullptr);
    app.screen->showScoreRows(rounds(4));
    // Width and height change places, so from here on size.h is the stage's width. That is why the
    // orientation and the row height below are worked out from size.h.
    app.stage().resize(size.h, size.w);
    const bool landscape = size.h > size.w;
    const double rowHeight = landscape ? 105.6 * size.h / 1920 : 84.0 * size.h / 1080;
    for (int k = 1; k <= 4; ++k) {
        table::scoreRow* row = app.row(k);
        EXPECT_NEAR(row->y(), (k - 1) * rowHeight, 1e-6) << k;
        EXPECT_NEAR(row->width(), size.h, 1e-6) << k;
        EXPECT_EQ(row->text("r")->format().size, landscape ? 32 : 24) << k;
    }
    EXPECT_EQ(colourOf(app.row(1), "c1"), 0xFFFF00u) << "a layout changes the texts' size only";
    EXPECT_NE(colourOf(app.row(1), "c2"), 0xFFFF00u);
    // Round 2 was won by seat (2 % 4) + 1 = 3, so a second row with its winner in another column
    // is checked too.
    EXPECT_EQ(colourOf(app.row(2), "c3"), 0xFFFF00u);
}

// Runs each test of the suite once per size and names the runs by it, as in
// "Table/ScoreRowsTest.TheRowsAreReplacedWholeRoundByRound/1080x1920".
INSTANTIATE_TEST_SUITE_P(Table, ScoreRowsTest, testing::Values(StageSize{1920, 1080}, StageSize{1080, 1920}),
                         [](const auto& info) { return sizeName(info.param); });

// [SECTION] Layout against the header

class SheetLayoutTest : public testing::TestWithParam<StageSize> {};

// The rows are filled before the sheet is opened, since row 1 is measured against the header.
// Widths and positions are mostly compared on the stage, as header and rows hang in different
// containers.
TEST_P(SheetLayoutTest, TheSheetFillsTheScreenAndItsColumnsLineUpWithTheHeader) {
    const StageSize size = GetParam();
    SheetApp app(size);
    ASSERT_NE(app.screen, nullptr);
    table::ScoreSheet& sheet = *app.screen->_ScoreSheet;
    app.screen->showScoreRows(rounds(3));
    app.screen->ScoreSheetClicked();
    const double w = size.w, h = size.h;
    const bool landscape = w > h;
    // One scale for both axes, set by the side that is tighter against the design size, which is
    // 1920 x 1080 or that turned. 960 x 540 gives 0.5; 1080 x 2400 gives the smaller of 1 and
    // 1.25, so 1.
    const double fit = landscape ? std::min(w / 1920, h / 1080) : std::min(w / 1080, h / 1920);
    EXPECT_NEAR(sheet.scaleFactor, fit, 1e-12);
    EXPECT_EQ(sheet.screenWidth, w);
    EXPECT_EQ(sheet.screenHeight, h);
    EXPECT_NEAR(app.row(1)->scaleFactor, fit, 1e-12);

    // The backdrop covers the screen, turned in portrait.
    auto bg = sheet.getChildByName("bgImg");
    // The checks on its box ask for cover, not for an exact fit: the backdrop may reach past the
    // edges but must leave no gap on any side.
    EXPECT_EQ(bg->rotation(), landscape ? 0 : 90);
    const platform::Rect sheetBox{0, 0, w, h};
    const platform::Rect bgBox = bg->getBounds(&sheet);
    EXPECT_LE(bgBox.x, 1e-6);
    EXPECT_LE(bgBox.y, 1e-6);
    EXPECT_GE(bgBox.right(), w - 1e-6);
    EXPECT_GE(bgBox.bottom(), h - 1e-6);
    // The border runs 5 inside the screen's edges, the share button sits 15 from the lower-right corner.
    auto frame = sheet.getChildByName("frame");
    EXPECT_NEAR(frame->x(), 5, 1e-9);
    // The frame's size doesn't follow from its scale: on 1080 x 2400 the scale is 1, yet it must
    // measure 1070 x 2390. The border therefore reaches all four edges on screens of other
    // proportions while its scale stays uniform.
    EXPECT_NEAR(frame->width(), w - 10, 1e-6);
    EXPECT_NEAR(frame->height(), h - 10, 1e-6);
    EXPECT_NEAR(frame->scaleX(), fit, 1e-12);
    auto share = sheet.getChildByName("shareBtn");
    EXPECT_NEAR(share->x() + share->width(), w - 15, 1e-6);
    EXPECT_NEAR(share->y() + share->height(), h - 15, 1e-6);
    EXPECT_NEAR(share->scaleX(), fit, 1e-12);

    // The header and the rows beneath it, with the gap.
    platform::Container* names = sheet.names();
    // The header scales by width alone, so that it spans the screen. For the sizes tested here
    // this equals `fit`; the two would part on a screen whose height is the tighter side.
    EXPECT_NEAR(names->scaleX(), landscape ? w / 1920 : w / 1080, 1e-12);
    // The gap is 20 design units and scales with `fit`, so it is 10 on a 960 x 540 stage.
    EXPECT_NEAR(sheet.scoresContainer()->y(), names->height() + 20 * fit, 1e-9);
    EXPECT_GE(sheet.scoresContainer()->y(), names->getBounds(&sheet).bottom()) << "the rows start under the header";
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("seat " + std::to_string(n));
        const std::string k = std::to_string(n);
        auto* head = dynamic_cast<platform::MovieClip*>(names->getChildByName("p" + k + "bg").get());
        // The head clip has one frame for each orientation, so a layout that forgot to switch it
        // would show the wrong column widths.
        EXPECT_EQ(head->currentFrame(), landscape ? 1 : 2);
        const platform::Rect column = app.onStage(head);
        for (std::string_view cell : {"p", "c"}) {
            // The total ("p1") and the tricks over calls ("c1") are separate fields, and both have
            // to stay within the head of their seat.
            const platform::Rect box = app.onStage(app.row(1)->text(std::string(cell) + k));
            EXPECT_GE(box.x, column.x) << cell << ": the rows' cells of a seat lie under its head";
            EXPECT_LE(box.right(), column.right()) << cell;
        }
        // The header's name field sits on its place, inside its head, and shows the seat's name.
        platform::TextField* field = std::array{app.screen->P1nametxtFieldSS.get(), app.screen->P2nametxtFieldSS.get(),
                                                app.screen->P3nametxtFieldSS.get(),
                                                app.screen->P4nametxtFieldSS.get()}[static_cast<std::size_t>(n - 1)];
        // The art's own name field serves as a hidden placeholder: the live field is put into the
        // same parent at its position and width, so the two share one coordinate space and can be
        // compared directly.
        auto place = names->getChildByName("p" + k + "name");
        EXPECT_EQ(field->parent(), names);
        EXPECT_FALSE(place->visible());
        EXPECT_TRUE(field->visible());
        EXPECT_NEAR(field->x(), place->x(), 1e-9);
        EXPECT_NEAR(field->width(), place->width(), 1e-9);
        // Measured in the header's own units, before its scale, so the same width holds for each
        // stage size of one orientation.
        EXPECT_NEAR(field->width(), landscape ? 261.95 : 114.15, 1e-9);
        EXPECT_EQ(field->height(), 40);
        EXPECT_FALSE(field->multiline());
        EXPECT_FALSE(field->text().empty());
        EXPECT_EQ(field->format().size,
                  landscape ? table::ScoreSheet::kLandscapeNameSize : table::ScoreSheet::kPortraitNameSize);
        const platform::Rect nameBox = app.onStage(field);
        EXPECT_GE(nameBox.x, column.x);
        EXPECT_LE(nameBox.right(), column.right());
        // The seat's picture lies on its own head, left of its name, and no later head (drawn over the earlier
        // ones) covers it.
        const platform::Rect picture = app.onStage(names->getChildByName("p" + k + "Img").get());
        EXPECT_GE(picture.x, column.x) << "the picture lies on its own head";
        EXPECT_LE(picture.right(), nameBox.x) << "before its name";
        // The loop covers the heads to the right of this one, so seat 1 is checked against three
        // and seat 4 against none. A higher child index means drawn later, hence on top.
        for (int later = n + 1; later <= 4; ++later) {
            auto next = names->getChildByName("p" + std::to_string(later) + "bg");
            EXPECT_GT(names->getChildIndex(next.get()), names->getChildIndex(head)) << "drawn over this head";
            EXPECT_LE(picture.right(), app.onStage(next.get()).x) << "clear of the head of seat " << later;
        }
    }
    const platform::Rect ouHead = app.onStage(names->getChildByName("oubg").get());
    const platform::Rect ouCell = app.onStage(app.row(1)->text("ou"));
    EXPECT_GE(ouCell.x, ouHead.x);
    EXPECT_LE(ouCell.right(), ouHead.right());
    // Everything of a row lies on the screen.
    // The trump mark stays clear of the frame's innermost line (inset 5, drawn to 8.2 units in).
    const platform::Rect mark = app.onStage(app.row(1)->trumpMark());
    // With a further 2 units of clearance: on a 1920 x 1080 stage the mark has to end by 1920 - 5
    // - 8.2 - 2 = 1904.8.
    EXPECT_LE(mark.right(), w - 5 - 8.2 * fit - 2) << "the trump column is not clipped by the frame";
    // The heads lie side by side.
    for (int n = 1; n < 4; ++n) {
        const platform::Rect head = app.onStage(names->getChildByName("p" + std::to_string(n) + "bg").get());
        const platform::Rect next = app.onStage(names->getChildByName("p" + std::to_string(n + 1) + "bg").get());
        EXPECT_LE(head.right(), next.x) << "the head of seat " << n << " runs under the next";
    }
    EXPECT_GE(app.onStage(app.row(1)->text("r")).x, 0);
    (void)sheetBox;
}

TEST_P(SheetLayoutTest, TheSummaryLiesWithinTheScreen) {
    const StageSize size = GetParam();
    SheetApp app(size);
    ASSERT_NE(app.screen, nullptr);
    // This call toggles the summary. The first one shows it; a second, as in the test below, hides
    // it again.
    app.screen->BolaEndMcActivated();
    const platform::Rect box = app.onStage(app.screen->BolaEndMc.get());
    // Taking the larger of the two ratios checks the side that limits the size, whichever it is
    // for the given screen; the other side may stay well short of 0.95.
    EXPECT_NEAR(std::max(box.width / size.w, box.height / size.h), 0.95, 1e-6) << "it fills the screen";
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.right(), size.w + 1e-6);
    EXPECT_LE(box.bottom(), size.h + 1e-6);
}

TEST_P(SheetLayoutTest, TheSummaryVeilsTheWholeScreenAndTakesThePressesMeantForTheTable) {
    const StageSize size = GetParam();
    SheetApp app(size);
    ASSERT_NE(app.screen, nullptr);
    auto* summary = dynamic_cast<table::BolaEnd*>(app.screen->BolaEndMc.get());
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(summary->veil(), nullptr);
    // A seat picture beside the summary's panel.
    const platform::Rect picture = app.onStage(app.screen->panel1->playerImage());
    // The middle of the picture, worked out once for the stage's first size. Each later hit test
    // uses the same point, so the stage has to be back at that size by then.
    const double px = picture.x + picture.width / 2, py = picture.y + picture.height / 2;
    // Finds the topmost object under the point and climbs through its parents, so a press on any
    // child counts as one on the target.
    auto pressLandsOn = [&](const platform::DisplayObject* target) {
        for (const platform::DisplayObject* o = app.stage().objectUnder(px, py); o; o = o->parent())
            if (o == target) return true;
        return false;
    };
    // Shows first that the point does reach the panel. Without this, the later check that it no
    // longer does could pass for a point that never hit it.
    ASSERT_TRUE(pressLandsOn(app.screen->panel1.get()));

    app.screen->BolaEndMcActivated();
    auto covers = [&](double w, double h) {
        const platform::Rect veil = app.onStage(summary->veil());
        EXPECT_NEAR(veil.x, 0, 1e-6);
        EXPECT_NEAR(veil.y, 0, 1e-6);
        EXPECT_NEAR(veil.width, w, 1e-6);
        EXPECT_NEAR(veil.height, h, 1e-6);
        // The veil is no part of the summary's size: the panel fits 0.95 of the screen by its tighter side.
        EXPECT_NEAR(std::max(summary->width() / w, summary->height() / h), 0.95, 1e-6);
    };
    covers(size.w, size.h);
    EXPECT_FALSE(pressLandsOn(app.screen->panel1.get())) << "the table beneath takes no press";
    EXPECT_TRUE(pressLandsOn(summary));
    // The veil has to follow a turn while the summary is open, not just the size it had on
    // opening.
    app.stage().resize(size.h, size.w);
    covers(size.h, size.w);
    // Back to the first size, so that px and py lie on the seat's picture again for the last
    // check.
    app.stage().resize(size.w, size.h);
    // Hidden with the summary.
    app.screen->BolaEndMcActivated();
    EXPECT_TRUE(pressLandsOn(app.screen->panel1.get()));
}

// The first two are the design sizes. 960 x 540 shows that lengths scale down, and 1080 x 2400 is
// taller than the portrait design, so width and height no longer ask for the same scale.
INSTANTIATE_TEST_SUITE_P(Table, SheetLayoutTest,
                         testing::Values(StageSize{1920, 1080}, StageSize{1080, 1920}, StageSize{960, 540},
                                         StageSize{1080, 2400}),
                         [](const auto& info) { return sizeName(info.param); });

// [SECTION] Opening and closing

class SheetToggleTest : public testing::TestWithParam<StageSize> {};

TEST_P(SheetToggleTest, TheScoreButtonOpensTheSheetWithoutTheBannerAndATapOnItClosesIt) {
    SheetApp app(GetParam());
    ASSERT_NE(app.screen, nullptr);
    table::Table& screen = *app.screen;
    screen.showScoreRows(rounds(3));
    ASSERT_FALSE(screen._ScoreSheet->visible());
    ASSERT_TRUE(screen.container_ad->visible());

    // Drops whatever was played while the table opened and the game started, so that the exact
    // list compared below holds just the tap's own sound.
    app.t.harness.sounds().clear();
    app.t.harness.tap("btn_score_mc");
    EXPECT_TRUE(screen._ScoreSheet->visible());
    EXPECT_TRUE(screen.ScoreScreenBlackScreen->visible());
    EXPECT_FALSE(screen.container_ad->visible()) << "the banner hides while the sheet is open";
    EXPECT_EQ(app.played(), std::vector<std::string>{"click"});

    // The tap lands on a part deep inside the sheet and must still close it, since the player may
    // touch it anywhere. It adds one more sound to the list, which makes two.
    app.t.harness.tap("_ScoreSheet.names.p2bg");
    EXPECT_FALSE(screen._ScoreSheet->visible());
    EXPECT_FALSE(screen.ScoreScreenBlackScreen->visible());
    EXPECT_TRUE(screen.container_ad->visible());
    EXPECT_EQ(app.played().size(), 2u);

    // Closed, the sheet no longer listens: a click that reached it anyway opens nothing.
    screen._ScoreSheet->dispatchEvent(platform::events::click, true);
    EXPECT_FALSE(screen._ScoreSheet->visible());

    // A tap on a row closes it as well.
    app.t.harness.tap("btn_score_mc");
    ASSERT_TRUE(screen._ScoreSheet->visible());
    app.t.harness.tap("row2.p3");
    EXPECT_FALSE(screen._ScoreSheet->visible());
}

TEST_P(SheetToggleTest, FromTheSummaryTheSheetClosesBackToItAndLeavesTheBannerAlone) {
    SheetApp app(GetParam());
    ASSERT_NE(app.screen, nullptr);
    table::Table& screen = *app.screen;
    screen.BolaEndMcActivated();
    ASSERT_TRUE(screen.BolaEndMc->visible());
    for (bool banner : {true, false}) {
        SCOPED_TRACE(banner ? "banner shown" : "banner hidden");
        // Both states are needed. Closing the sheet from the table shows the banner again, so with
        // a banner already shown a wrong "show" on this path would go unnoticed; a hidden one
        // gives it away.
        screen.container_ad->setVisible(banner);
        app.t.harness.tap("BolaEndMc.score");
        EXPECT_TRUE(screen._ScoreSheet->visible());
        EXPECT_TRUE(screen.ScoreScreenBlackScreen->visible());
        EXPECT_EQ(screen.container_ad->visible(), banner);
        app.t.harness.tap("_ScoreSheet.names");
        EXPECT_FALSE(screen._ScoreSheet->visible());
        // The next pass of the loop depends on this as well, since it taps the score button of the
        // summary again.
        EXPECT_TRUE(screen.BolaEndMc->visible()) << "the summary shows again";
        EXPECT_EQ(screen.container_ad->visible(), banner);
    }
    // The back key closes the sheet however it was opened.
    app.t.harness.tap("BolaEndMc.score");
    app.t.harness.pressKey(platform::keys::back);
    EXPECT_FALSE(screen._ScoreSheet->visible());
    // The key must be used up by closing the sheet; it may not also bring up the question about
    // quitting.
    EXPECT_FALSE(screen.quitMessageShown());
    EXPECT_TRUE(screen.BolaEndMc->visible());
}

// showScoreRows is not called here, so the sheet is opened in the state the table was built with:
// the background box is the list's one child.
TEST_P(SheetToggleTest, BeforeTheFirstRoundTheSheetShowsTheHeaderAndAnEmptyList) {
    SheetApp app(GetParam());
    ASSERT_NE(app.screen, nullptr);
    app.screen->ScoreSheetClicked();
    EXPECT_TRUE(app.screen->_ScoreSheet->visible());
    EXPECT_EQ(app.screen->_ScoreSheet->scores()->numChildren(), 1);
    ASSERT_NE(app.screen->ScoreScroll, nullptr) << "an empty list still gets its scroller";
    EXPECT_TRUE(app.screen->ScoreScroll->attached());
    EXPECT_NE(app.t.harness.find("_ScoreSheet.names.p1Img.img"), nullptr);
    // The same call opens and closes, depending on whether the sheet is showing.
    app.screen->ScoreSheetClicked();
    EXPECT_FALSE(app.screen->_ScoreSheet->visible());
}

INSTANTIATE_TEST_SUITE_P(Table, SheetToggleTest, testing::Values(StageSize{1920, 1080}, StageSize{1080, 1920}),
                         [](const auto& info) { return sizeName(info.param); });

// [SECTION] Scroll

class SheetScrollTest : public testing::TestWithParam<StageSize> {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests of this suite
        // can use `screen` unchecked.
        ASSERT_NE(app.screen, nullptr);
        // 26 rows make 2745.6 units in landscape and 2184 in portrait, more than the whole stage
        // is high, so in both orientations there is something to scroll.
        app.screen->showScoreRows(rounds(26));
        app.screen->ScoreSheetClicked();
    }
    // A finger drag of `dy` stage units from the middle of the rows' area, one step a frame, then the release.
    void drag(double dy) {
        const double x = GetParam().w / 2.0;
        const double y = app.screen->_ScoreSheet->scoresContainer()->y() + 400;
        app.stage().mouseDown(x, y);
        // A frame passes between the press and the first move, and one after each move, so the
        // scroller sees the finger travel over time and not as a single jump.
        app.frames(1);
        constexpr int kSteps = 10;
        for (int i = 1; i <= kSteps; ++i) {
            // The finger moves in ten equal steps: a drag of -300 goes up 30 units a frame. `dy`
            // is a double, so the division keeps fractions.
            app.stage().mouseMove(x, y + dy * i / kSteps);
            app.frames(1);
        }
        // No frame follows the release, so callers have to advance the app themselves to let the
        // rows glide or settle.
        app.stage().mouseUp(x, y + dy);
    }
    // Grows as the rows move up, so a drag with a negative `dy` raises it.
    double scrolled() const { return app.screen->ScoreScroll->scrollPosition().y; }

    // Built with the fixture, before SetUp runs, for the size of the current test run.
    SheetApp app{GetParam()};
};

TEST_P(SheetScrollTest, TheViewportIsTheDeviceBelowTheHeader) {
    const StageSize size = GetParam();
    table::Table& screen = *app.screen;
    const double top = screen._ScoreSheet->scoresContainer()->y();
    // In the coordinates of the rows' container, hence the origin at 0, 0. Its height is what is
    // left of the stage below the container's top edge.
    const platform::Rect viewport{0, 0, static_cast<double>(size.w), size.h - top};
    EXPECT_EQ(screen.ScoreScrollMask, viewport);
    ASSERT_NE(screen.ScoreScroll, nullptr);
    EXPECT_EQ(screen.ScoreScroll->containerViewport(), viewport);
    EXPECT_FALSE(screen.ScoreScroll->horizontalScrollingEnabled);
    ASSERT_TRUE(screen._ScoreSheet->scores()->scrollRect().has_value()) << "the rows show through the viewport";
    // The clipping rectangle may hold whole units where the viewport has a fraction, so a
    // difference of up to 1 is accepted.
    EXPECT_NEAR(screen._ScoreSheet->scores()->scrollRect()->height, std::trunc(size.h - top), 1);

    // Every layout and every rebuild of the rows makes a new scroller for the viewport of the day.
    const shell::VScrollController* before = screen.ScoreScroll.get();
    app.stage().resize(size.h, size.w);
    EXPECT_NE(screen.ScoreScroll.get(), before);
    const double turnedTop = screen._ScoreSheet->scoresContainer()->y();
    // After the turn size.h is the width and size.w the height, and the header's height has
    // changed too, so the top is read again.
    EXPECT_EQ(screen.ScoreScrollMask, (platform::Rect{0, 0, static_cast<double>(size.h), size.w - turnedTop}));
    before = screen.ScoreScroll.get();
    screen.showScoreRows(rounds(2));
    EXPECT_NE(screen.ScoreScroll.get(), before);
    EXPECT_TRUE(screen.ScoreScroll->attached());
}

TEST_P(SheetScrollTest, ADragScrollsTheRowsAndLeavesTheSheetOpen) {
    // The drag starts and ends on the sheet, where a tap would close it, so the sheet staying open
    // shows that the movement kept the release from counting as a tap.
    drag(-300);
    EXPECT_TRUE(app.screen->_ScoreSheet->visible()) << "a drag is no tap";
    // Four seconds for the glide to run out before the position is read.
    app.frames(240);
    EXPECT_GT(scrolled(), 200) << "the rows moved up under the finger";
    const double rest = scrolled();
    // The list ends below its last row by the room the share button takes: scrolled to its end, the last row
    // stands whole above the button.
    // Two long drags: one alone glides a landscape sheet of 26 rows most of the way only.
    drag(-5000);
    app.frames(600);
    drag(-5000);
    app.frames(600);
    const table::ScoreSheet& sheet = *app.screen->_ScoreSheet;
    const double listHeight = 26 * app.row(1)->rowHeight() + sheet.roomUnderRows();
    // The furthest the list can go: its full height less the height of the viewport. The two
    // checks that follow hold the position between 30 units short of this and 1 unit past it.
    const double end = listHeight - app.screen->ScoreScrollMask.height;
    EXPECT_LE(scrolled(), end + 1) << "from " << rest;
    EXPECT_GT(scrolled(), end - 30) << "from " << rest;
    const platform::Rect lastRow = app.onStage(app.row(26));
    const platform::Rect share = app.onStage(sheet.getChildByName("shareBtn").get());
    EXPECT_LE(lastRow.bottom(), share.y) << "the last row ends above the share button";
    // The row's top lies less than two row heights above the button, so the gap between its lower
    // edge and the button is under one row height.
    EXPECT_GT(lastRow.y, share.y - 2 * lastRow.height) << "and the list ends soon after it";
    EXPECT_TRUE(app.screen->_ScoreSheet->visible());
    // A plain tap on the resting list still closes the sheet.
    app.t.harness.tap("_ScoreSheet.names");
    EXPECT_FALSE(app.screen->_ScoreSheet->visible());
}

TEST_P(SheetScrollTest, APressThatStopsTheGlidingRowsDoesNotCloseTheSheet) {
    drag(-400);
    app.frames(2);
    // Makes sure the case is the one meant. Had the rows come to rest already, the press below
    // would be a plain tap and would rightly close the sheet.
    ASSERT_FALSE(app.screen->ScoreScroll->resting()) << "still gliding";
    const double x = GetParam().w / 2.0;
    const double y = app.screen->_ScoreSheet->scoresContainer()->y() + 200;
    // Press and release at one point, with no movement: on a resting list this closes the sheet.
    // Here the press is taken as catching the gliding rows.
    app.stage().mouseDown(x, y);
    app.stage().mouseUp(x, y);
    EXPECT_TRUE(app.screen->_ScoreSheet->visible());
}

// The three rows are 3 x 105.6 = 316.8 units high and fit the viewport together with the room for
// the button, so there is nowhere to scroll to.
TEST(SheetScroll, AShortListDoesNotScroll) {
    SheetApp app;
    ASSERT_NE(app.screen, nullptr);
    app.screen->showScoreRows(rounds(3));
    app.screen->ScoreSheetClicked();
    const double y = app.screen->_ScoreSheet->scoresContainer()->y() + 100;
    app.stage().mouseDown(960, y);
    for (int i = 1; i <= 10; ++i) {
        // Pulls the list up by 300 units in all, which would scroll a longer list.
        app.stage().mouseMove(960, y - 30 * i);
        app.frames(1);
    }
    app.stage().mouseUp(960, y - 300);
    // Ten seconds, so that the position is read after any spring-back has ended.
    app.frames(600);
    EXPECT_NEAR(app.screen->ScoreScroll->scrollPosition().y, 0, 1e-9) << "it springs back to the top";
    // The finger moved, so this was no tap, even though the list ended where it started.
    EXPECT_TRUE(app.screen->_ScoreSheet->visible());
}

INSTANTIATE_TEST_SUITE_P(Table, SheetScrollTest, testing::Values(StageSize{1920, 1080}, StageSize{1080, 1920}),
                         [](const auto& info) { return sizeName(info.param); });

// [SECTION] Summary

TEST(Summary, ItShowsThePlacesAndBindsItsButtonsWhileShown) {
    // Fills the four places as the end of a game would, checks their look and layout, then tries
    // the buttons with the summary shown and hidden.
    SheetApp app;
    ASSERT_NE(app.screen, nullptr);
    table::Table& screen = *app.screen;
    ASSERT_FALSE(screen.BolaEndMc->visible()) << "hidden at build";
    screen.BolaEndMcActivated();
    ASSERT_TRUE(screen.BolaEndMc->visible());

    const std::array fields{screen.P1nametxtFieldBE.get(), screen.P2nametxtFieldBE.get(), screen.P3nametxtFieldBE.get(),
                            screen.P4nametxtFieldBE.get()};
    // The second name is Arabic text given as UTF-8 bytes; it alone must come out in the Arabic
    // font and run from right to left. Placing it between Latin names shows that the font is
    // chosen for each field separately.
    const std::array<std::string, 4> names{"Zaflat", "\xD9\x84\xD9\x8A\xD9\x84\xD9\x89", "El-King", "El-Ettem"};
    const std::array<int, 4> badgeFrames{2, 6, 11, 14};
    for (int place = 0; place < 4; ++place) {
        // Places are passed counting from 0, while the children's names count from 1: place 0 goes
        // with name1 and tarteb1.
        screen.CheckNameTypeFillBolaEnd(names[place], place);
        auto* badge = dynamic_cast<platform::MovieClip*>(screen.BolaEndMc->find("tarteb" + std::to_string(place + 1)));
        ASSERT_NE(badge, nullptr);
        badge->gotoAndStop(badgeFrames[static_cast<std::size_t>(place)]);
    }
    screen.CheckNameTypeFillBolaEnd("nobody", 4);  // no such place: nothing written
    for (int place = 0; place < 4; ++place) {
        SCOPED_TRACE("place " + std::to_string(place + 1));
        platform::TextField& field = *fields[static_cast<std::size_t>(place)];
        auto placeholder = screen.BolaEndMc->getChildByName("name" + std::to_string(place + 1));
        EXPECT_EQ(field.parent(), screen.BolaEndMc.get());
        EXPECT_FALSE(placeholder->visible());
        EXPECT_NEAR(field.x(), placeholder->x(), 1e-9);
        EXPECT_NEAR(field.y(), placeholder->y(), 1e-9);
        EXPECT_NEAR(field.width(), placeholder->width(), 1e-9);
        EXPECT_EQ(field.height(), 40);
        EXPECT_EQ(field.text(), names[place]);
        EXPECT_EQ(field.format().font, place == 1 ? "01_arabic" : "01_english");
        EXPECT_EQ(field.rightToLeft(), place == 1);
        // Each place's name, score and badge share a line, first place on top.
        auto score = screen.BolaEndMc->getChildByName("score" + std::to_string(place));
        auto badge = screen.BolaEndMc->getChildByName("tarteb" + std::to_string(place + 1));
        const platform::Rect nameBox = field.getBounds(screen.BolaEndMc.get());
        for (const auto& other : {score, badge}) {
            const platform::Rect box = other->getBounds(screen.BolaEndMc.get());
            // Together these two checks mean that the boxes overlap vertically. Exact alignment is
            // not asked for, since name, score and badge differ in height.
            EXPECT_LT(box.y, nameBox.bottom()) << other->name();
            EXPECT_GT(box.bottom(), nameBox.y) << other->name();
        }
        if (place > 0) {
            EXPECT_GT(field.y(), fields[static_cast<std::size_t>(place - 1)]->y());
        }
    }

    // Shown, its score button opens the sheet; hidden, neither button answers.
    app.t.harness.tap("BolaEndMc.score");
    ASSERT_TRUE(screen._ScoreSheet->visible());
    // Called directly to close the sheet again, which puts the summary back as it was; the next
    // call then hides it.
    screen.ScoreSheetClickedBolaEnd();
    screen.BolaEndMcActivated();
    EXPECT_FALSE(screen.BolaEndMc->visible());
    // A hidden button cannot be tapped, so the clicks are sent to both buttons directly. If they
    // still listened, the sheet would open or the layout would change to "Menu".
    screen.BolaEndMc->getChildByName("score")->dispatchEvent(platform::events::click, true);
    screen.BolaEndMc->getChildByName("back")->dispatchEvent(platform::events::click, true);
    EXPECT_FALSE(screen._ScoreSheet->visible());
    EXPECT_EQ(app.t.app->current_layout, "table");
}

TEST(Summary, ItsBackButtonLeavesTheOfflineTableForTheMenu) {
    SheetApp app;
    ASSERT_NE(app.screen, nullptr);
    app.screen->BolaEndMcActivated();
    app.t.harness.tap("BolaEndMc.back");
    // Lets a second pass before the layout is read, so that the change of screen has time to take
    // place.
    app.t.harness.advance(1);
    EXPECT_EQ(app.t.app->current_layout, "Menu");
}

TEST(Summary, LeavingSetsThePanelsPointsBackToZeroInWhite) {
    SheetApp app;
    ASSERT_NE(app.screen, nullptr);
    for (int k = 0; k < 4; ++k) {
        auto* points = dynamic_cast<platform::TextField*>(app.screen->seatPanel(k)->find("panel_score.points"));
        ASSERT_NE(points, nullptr) << k;
        // A copy of the format is changed and then set back on the field, so just the colour
        // differs from what the art gave it.
        platform::TextFormat red = points->format();
        red.color = 0xFF0000;
        points->setFormat(red);
        // Gives -1, -8, -15 and -22. None of them is zero and none is shown in white, so the reset
        // has to change both text and colour on each of the four panels.
        points->setText(std::to_string(-7 * k - 1));
    }
    app.screen->ResetPanelScoreText();
    for (int k = 0; k < 4; ++k) {
        auto* points = dynamic_cast<platform::TextField*>(app.screen->seatPanel(k)->find("panel_score.points"));
        EXPECT_EQ(points->text(), "0") << k;
        EXPECT_EQ(points->format().color, 0xFFFFFFu) << k;
    }
}

// [SECTION] Pictures

// What the sheet and the summary look like after a long game, drawn through the backend's renderer.
class SheetShotsTest : public testing::TestWithParam<StageSize> {
protected:
    // Without a render target there is nothing to draw on, so the test stops here and reports
    // SDL's own reason.
    void SetUp() override { ASSERT_TRUE(target.ok()) << SDL_GetError(); }

    // Gives the two orientations separate files, for example "scoresheet-landscape.png", so that
    // neither run overwrites the other's picture.
    std::string shot(std::string_view what) const {
        return std::string(what) + (GetParam().w > GetParam().h ? "-landscape.png" : "-portrait.png");
    }
    // Pixels of the bid winner's yellow inside a cell.
    int yellowIn(const platform::DisplayObject* cell) {
        // The cell's box on the stage serves directly as a pixel area, because the target has the
        // same size as the stage. The casts cut off fractions.
        const platform::Rect box = app.onStage(cell);
        return target.count(static_cast<int>(box.x), static_cast<int>(box.y), static_cast<int>(box.width),
                            static_cast<int>(box.height), {0xFF, 0xFF, 0x00}, 60);
    }

    // The fonts first, so that the app's texts are laid out with them.
    support::OffscreenTarget target{GetParam().w, GetParam().h, support::TextLayout::Fonts};
    // Has to stay declared after `target`: members are built in order of declaration and destroyed
    // in reverse, so the app also goes before the target does.
    SheetApp app{GetParam()};
};

TEST_P(SheetShotsTest, TheSheetAfterALongGame) {
    table::Table& screen = *app.screen;
    auto rows = rounds(22);
    // Replaces the tricks, calls and totals with more varied ones. The bid winners are left as
    // rounds() set them, so round 1 still belongs to seat 1, which the colour checks below rely
    // on.
    for (auto& r : rows) {
        // The fourth seat takes what the other three leave of the 13 tricks: round 1 gives 1, 4, 2
        // and 6.
        r.tricks = {r.round % 7, (r.round + 3) % 5, (r.round * 2) % 6,
                    13 - r.round % 7 - (r.round + 3) % 5 - (r.round * 2) % 6};
        // By these formulas the first three can reach 6 + 4 + 4 = 14, as they would in a round 41,
        // which would leave the fourth with -1.
        if (r.tricks[3] < 0) r.tricks[3] = 0;
        r.calls = {(r.round + 1) % 6, 3, 2 + r.round % 3, 4};
        // Mixes signs and lengths to try the width of the cells: round 1 has -27, 7, 9 and 96,
        // round 22 has 246, 154, -33 and -9.
        r.totals = {13 * r.round - 40, 7 * r.round, -2 * r.round + 11, 101 - 5 * r.round};
    }
    screen.showScoreRows(rows);
    screen.ScoreSheetClicked();
    target.draw(app.stage());
    target.saveShot(shot("scoresheet"));

    // The bid winner's cell is yellow on the screen, the other cells of its row are not.
    table::scoreRow* first = app.row(1);
    // The yellow is looked for in the drawn pixels, so this also catches a cell whose format is
    // right but whose text isn't drawn. The neighbouring cells must have none at all.
    EXPECT_GT(yellowIn(first->text("c1")), 20);
    EXPECT_EQ(yellowIn(first->text("c2")), 0);
    EXPECT_EQ(yellowIn(first->text("p1")), 0);
    // The last rows lie beyond the viewport until scrolled.
    EXPECT_GT(app.onStage(app.row(22)).bottom(), GetParam().h);
}

TEST_P(SheetShotsTest, TheSummary) {
    table::Table& screen = *app.screen;
    // The game is over: no phase panel is up.
    screen.activate_dash_call(false);
    screen.activate_bid(false);
    screen.BolaEndMcActivated();
    const std::array<int, 4> scores{62, 48, 31, -4};
    const std::array<int, 4> frames{2, 6, 11, 14};
    const std::array<std::string, 4> names{"El-Ettem", "Zaflat", "\xD9\x84\xD9\x8A\xD9\x84\xD9\x89", "El-King"};
    for (int place = 0; place < 4; ++place) {
        auto* score = dynamic_cast<platform::TextField*>(screen.BolaEndMc->find("score" + std::to_string(place)));
        ASSERT_NE(score, nullptr);
        // Scores are set in order of place, from 62 down to -4, so the picture includes a negative
        // one.
        score->setText(std::to_string(scores[place]));
        auto* badge = dynamic_cast<platform::MovieClip*>(screen.BolaEndMc->find("tarteb" + std::to_string(place + 1)));
        ASSERT_NE(badge, nullptr);
        badge->gotoAndStop(frames[place]);
        screen.CheckNameTypeFillBolaEnd(names[place], place);
    }
    target.draw(app.stage());
    target.saveShot(shot("summary"));
    // The first place's gold medal shows.
    const platform::Rect medal = app.onStage(screen.BolaEndMc->find("tarteb1"));
    // Counts pixels of the medal's gold inside the first badge; this fails if the badge stands on
    // another frame or is covered.
    EXPECT_GT(target.count(static_cast<int>(medal.x), static_cast<int>(medal.y), static_cast<int>(medal.width),
                           static_cast<int>(medal.height), {0xE8, 0xB9, 0x23}),
              50);
}

INSTANTIATE_TEST_SUITE_P(Table, SheetShotsTest, testing::Values(StageSize{1920, 1080}, StageSize{1080, 1920}),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace

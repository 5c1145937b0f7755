// The score sheet keeps the rows it has from one round to the next and fills them again: a kept row must show what a
// new row would, however its round's values or the screen changed since it was made.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "offline/StartGame.h"
#include "platform/display/TextField.h"
#include "shell/ShellApp.h"
#include "shell/orvanta_web9.h"
#include "table/ScoreRow.h"
#include "table/Table.h"
#include "table/TableOverlays.h"

namespace {

using table::ScoreRowValues;

ScoreRowValues round(int k, int bidWinner, int trump) {
    ScoreRowValues v;
    v.round = k;
    v.totals = {k, 2 * k, 3 * k, 4 * k};
    v.tricks = {4, 3, 3, 3};
    v.calls = {4, 2, 2, 2};
    v.overUnder = k - 2;
    v.trump = trump;
    v.bidWinner = bidWinner;
    return v;
}

struct RowCell {
    std::string text;
    platform::Rgb colour;
    double size;
    platform::Rect box;
};

// What a row shows: every text with its colour, size and place, the trump's frame and the row's place.
struct RowLook {
    std::vector<RowCell> cells;
    int trumpFrame = 0;
    double y = 0;
    double height = 0;
    double scale = 0;
};

RowLook lookOf(const table::scoreRow& row) {
    RowLook look;
    for (std::string_view name : table::scoreRow::kTextNames) {
        const platform::TextField* field = row.text(name);
        if (!field) continue;
        look.cells.push_back({field->text(),
                              field->format().color,
                              field->format().size,
                              {field->x(), field->y(), field->width(), field->height()}});
    }
    look.trumpFrame = row.trumpMark() ? row.trumpMark()->currentFrame() : 0;
    look.y = row.y();
    look.height = row.rowHeight();
    look.scale = row.scaleX();
    return look;
}

void expectSameLook(const RowLook& kept, const RowLook& fresh) {
    ASSERT_EQ(kept.cells.size(), fresh.cells.size());
    for (std::size_t i = 0; i < kept.cells.size(); ++i) {
        SCOPED_TRACE(std::string(table::scoreRow::kTextNames[i]));
        EXPECT_EQ(kept.cells[i].text, fresh.cells[i].text);
        EXPECT_EQ(kept.cells[i].colour, fresh.cells[i].colour);
        EXPECT_EQ(kept.cells[i].size, fresh.cells[i].size);
        EXPECT_EQ(kept.cells[i].box, fresh.cells[i].box);
    }
    EXPECT_EQ(kept.trumpFrame, fresh.trumpFrame);
    EXPECT_DOUBLE_EQ(kept.y, fresh.y);
    EXPECT_DOUBLE_EQ(kept.height, fresh.height);
    EXPECT_DOUBLE_EQ(kept.scale, fresh.scale);
}

TEST(ScoreRowsReuseTest, AKeptRowShowsWhatANewRowWould) {
    shelltest::ShellApp t(1920, 1080);
    shell::orvanta_web9& app = t.start();
    app.gsv_class->IsOffline = true;
    app.addScreen("Play");
    table::Table* screen = app.screenAs<table::Table>("table");
    ASSERT_NE(screen, nullptr);
    screen->_OFFLINEGame->Start();
    platform::Container* list = screen->_ScoreSheet->scores();
    ASSERT_NE(list, nullptr);
    auto rowAt = [&](int k) { return dynamic_cast<table::scoreRow*>(list->getChildAt(k).get()); };

    // Round 2 first shown with seat 3 winning the bid in hearts, then with seat 1 winning it in clubs; the screen
    // turns in between.
    screen->showScoreRows({round(1, 2, 0), round(2, 3, 2)});
    const std::shared_ptr<platform::DisplayObject> kept = list->getChildAt(2);
    ASSERT_NE(dynamic_cast<table::scoreRow*>(kept.get()), nullptr);
    t.harness.stage().resize(1080, 1920);
    const std::vector<ScoreRowValues> now{round(1, 2, 0), round(2, 1, 0), round(3, 4, 4)};
    screen->showScoreRows(now);
    ASSERT_EQ(list->numChildren(), 4);
    EXPECT_EQ(list->getChildAt(2), kept) << "the row was kept";
    const std::vector<RowLook> keptLooks{lookOf(*rowAt(1)), lookOf(*rowAt(2)), lookOf(*rowAt(3))};

    // The same list shown on rows made anew.
    screen->showScoreRows({});
    ASSERT_EQ(list->numChildren(), 1);
    screen->showScoreRows(now);
    ASSERT_EQ(list->numChildren(), 4);
    EXPECT_NE(list->getChildAt(2), kept) << "the rows were made anew";
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE("round " + std::to_string(k));
        expectSameLook(keptLooks[static_cast<std::size_t>(k - 1)], lookOf(*rowAt(k)));
    }
}

}  // namespace

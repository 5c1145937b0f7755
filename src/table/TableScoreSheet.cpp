// The table's score sheet and end-of-game summary: their preparation, their toggles and taps, the rows and their
// touch scroll, and the names in both.
//
// Index:
//   [SECTION] Helpers
//   [SECTION] Preparation
//   [SECTION] Names
//   [SECTION] Opening and closing the sheet
//   [SECTION] Rows and scroll
//   [SECTION] Summary

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Trace.h"
#include "platform/library/Library.h"
#include "shell/orvanta_web9.h"
#include "table/Quit.h"
#include "table/ScoreRow.h"
#include "table/SeatNames.h"
#include "table/Table.h"

namespace table {

namespace {

constexpr std::string_view kArea = "table";
// The name fields of the header and of the summary are one line of this height.
constexpr double kNameFieldHeight = 40;
constexpr double kSummaryNameSize = 50;
constexpr platform::Rgb kNameColor = 0xFFFFFF;

// [SECTION] Helpers

platform::TextFormat nameFormat(NameScript script, double size, platform::TextAlign englishAlign) {
    platform::TextFormat format;
    format.font = script == NameScript::Arabic ? "01_arabic" : "01_english";
    format.size = size;
    format.color = kNameColor;
    format.align = script == NameScript::Arabic && englishAlign == platform::TextAlign::Left
                       ? platform::TextAlign::Right
                       : englishAlign;
    return format;
}

// Lays `field` over `place` (hidden from now on) inside `parent`, as one line of the name fields' height.
void layNameFieldOver(platform::TextField& field, platform::Container& parent, platform::DisplayObject* place,
                      const platform::TextFormat& format) {
    field.setFormat(format);
    field.setMultiline(false);
    field.setWordWrap(true);
    field.setMouseEnabled(false);
    field.setHeight(kNameFieldHeight);
    if (place) {
        field.setPosition(place->x(), place->y());
        field.setWidth(place->width());
        place->setVisible(false);
    } else {
        platform::debugTrace(kArea, "a name field has no place in " + parent.name());
    }
    field.setVisible(true);
    if (field.parent() != &parent) parent.addChild(field.shared_from_this());
}

void writeName(platform::TextField* field, const std::string& name, double size, platform::TextAlign englishAlign) {
    if (!field) return;
    const NameScript script = nameScriptOf(name);
    field->setFormat(nameFormat(script, size, englishAlign));
    field->setRightToLeft(script == NameScript::Arabic);
    field->setText(name);
}

}  // namespace

// [SECTION] Preparation

void Table::PrepareScoreSheetMc() {
    _ScoreSheet->setVisible(false);
    if (platform::Container* names = _ScoreSheet->names()) {
        const std::array fields{P1nametxtFieldSS.get(), P2nametxtFieldSS.get(), P3nametxtFieldSS.get(),
                                P4nametxtFieldSS.get()};
        const platform::TextFormat format =
            nameFormat(NameScript::English, _ScoreSheet->nameSize(), platform::TextAlign::Center);
        for (std::size_t n = 0; n < fields.size(); ++n)
            layNameFieldOver(*fields[n], *names, names->getChildByName("p" + std::to_string(n + 1) + "name").get(),
                             format);
    } else {
        platform::debugTrace(kArea, "the score sheet has no header");
    }
    for (std::string_view name : {"score", "back"}) {
        if (auto* button = dynamic_cast<platform::Container*>(BolaEndMc->getChildByName(name).get()))
            button->setButtonMode(true);
    }
}

void Table::PrepareBolaEndMc() {
    BolaEndMc->setVisible(false);
    const std::array fields{P1nametxtFieldBE.get(), P2nametxtFieldBE.get(), P3nametxtFieldBE.get(),
                            P4nametxtFieldBE.get()};
    const platform::TextFormat format = nameFormat(NameScript::English, kSummaryNameSize, platform::TextAlign::Left);
    for (std::size_t n = 0; n < fields.size(); ++n)
        layNameFieldOver(*fields[n], *BolaEndMc, BolaEndMc->getChildByName("name" + std::to_string(n + 1)).get(),
                         format);
}

// [SECTION] Names

void Table::CheckNameTypeFillScoreSheet(const std::string& name, int column) {
    const std::array fields{P1nametxtFieldSS.get(), P2nametxtFieldSS.get(), P3nametxtFieldSS.get(),
                            P4nametxtFieldSS.get()};
    if (column < 0 || column > 3) return;
    writeName(fields[static_cast<std::size_t>(column)], name, _ScoreSheet->nameSize(), platform::TextAlign::Center);
}

void Table::CheckNameTypeFillBolaEnd(const std::string& name, int place) {
    const std::array fields{P1nametxtFieldBE.get(), P2nametxtFieldBE.get(), P3nametxtFieldBE.get(),
                            P4nametxtFieldBE.get()};
    if (place < 0 || place > 3) return;
    writeName(fields[static_cast<std::size_t>(place)], name, kSummaryNameSize, platform::TextAlign::Left);
}

// [SECTION] Opening and closing the sheet

void Table::ScoreSheetClicked() {
    toggleScoreSheet(SheetOpener::ScoreButton);
}

void Table::ScoreSheetClickedBolaEnd() {
    toggleScoreSheet(SheetOpener::Summary);
}

void Table::toggleScoreSheet(SheetOpener opener) {
    const bool open = !_ScoreSheet->visible();
    if (open && leaving()) return;
    app().playSound();
    // Whichever toggle bound the sheet's taps, they go.
    scoreSheetTaps_.clear();
    if (!open) {
        ScoreScreenBlackScreen->setVisible(false);
        _ScoreSheet->setVisible(false);
        if (opener == SheetOpener::ScoreButton) container_ad->setVisible(true);
        return;
    }
    _ScoreSheet->setVisible(true);
    ScoreScreenBlackScreen->setVisible(true);
    // The share button's tap reaches it before the sheet, so the picture shows the sheet that the tap then closes.
    if (auto share = _ScoreSheet->getChildByName("shareBtn"))
        scoreSheetTaps_ += share->on(platform::events::click, [this](platform::Event&) { share_table(); });
    // The rows' scroller hears the press first (it listens on their container, below the sheet): a press that
    // caught the rows gliding, and a release that ends a drag, are the scroller's and close nothing.
    scoreSheetTaps_ += _ScoreSheet->on(platform::events::mouseDown, [this](platform::Event& event) {
        sheetPressY_ = event.stageY;
        sheetPressCaughtRows_ = ScoreScroll && !ScoreScroll->resting();
    });
    scoreSheetTaps_ += _ScoreSheet->on(platform::events::click, [this, opener](platform::Event& event) {
        const double sensor = ScoreScroll ? ScoreScroll->sensor : 0;
        if (sheetPressCaughtRows_ || std::abs(event.stageY - sheetPressY_) > sensor) return;
        toggleScoreSheet(opener);
    });
    if (opener == SheetOpener::ScoreButton) container_ad->setVisible(false);
}

// [SECTION] Rows and scroll

void Table::showScoreRows(const std::vector<ScoreRowValues>& rows) {
    std::vector<ScoreRowTexts> texts;
    texts.reserve(rows.size());
    for (const ScoreRowValues& values : rows) texts.push_back(textsOf(values));
    showScoreSheetRows(texts);
}

void Table::showScoreSheetRows(const std::vector<ScoreRowTexts>& rows) {
    platform::Container* list = _ScoreSheet->scores();
    if (!list) {
        platform::debugTrace(kArea, "showScoreRows: the score sheet has no rows list");
        return;
    }
    // Child 0 is the list's background; the rows follow it in order. The rows already there are filled and laid out
    // again rather than made anew, since a round usually adds one row to a list that is otherwise the same: making
    // every row again from the art after every round was most of a round's work. Rows past the new list's end go.
    while (list->numChildren() > static_cast<int>(rows.size()) + 1) list->removeChildAt(list->numChildren() - 1);
    shell::orvanta_web9& application = app();
    platform::Library& library = application.services().library();
    int next = 1;  // the list's child that shows the next round
    for (const ScoreRowTexts& values : rows) {
        std::shared_ptr<scoreRow> row = std::dynamic_pointer_cast<scoreRow>(list->getChildAt(next));
        const bool made = !row;
        if (made) row = library.make<scoreRow>("scoreRow");
        if (!row) {
            platform::debugTrace(kArea, "showScoreRows: the art has no scoreRow; round " +
                                            std::to_string(values.round) + " is not shown");
            continue;
        }
        // A row that shows its round as it stands keeps it: most rounds change only the last row.
        if (!made && row->shows(values, application.deviceWidth, application.deviceHeight)) {
            ++next;
            continue;
        }
        row->setName("row" + std::to_string(values.round));
        row->fill(values);
        row->resize(application.deviceWidth, application.deviceHeight);
        row->setY((values.round - 1) * row->rowHeight());
        if (made) list->addChildAt(row, next);
        ++next;
    }
    _ScoreSheet->fitBox();
    updateScoreSheetScroll();
}

void Table::updateScoreSheetScroll() {
    platform::Container* container = _ScoreSheet->scoresContainer();
    platform::Container* list = _ScoreSheet->scores();
    if (!container || !list) {
        platform::debugTrace(kArea, "updateScoreSheetScroll: the score sheet has no rows list");
        return;
    }
    const shell::orvanta_web9& application = app();
    ScoreScrollMask = {0, 0, application.deviceWidth, std::max(0.0, application.deviceHeight - container->y())};
    if (ScoreScroll) ScoreScroll->removeScrollControll();
    ScoreScroll = std::make_unique<shell::VScrollController>(application.services().stage());
    ScoreScroll->horizontalScrollingEnabled = false;
    ScoreScroll->addScrollControll(list->shared_from_this(),
                                   std::static_pointer_cast<platform::Container>(container->shared_from_this()),
                                   ScoreScrollMask);
}

// [SECTION] Summary

void Table::BolaEndMcActivated() {
    bolaEndTaps_.clear();
    if (BolaEndMc->visible()) {
        BolaEndMc->setVisible(false);
        return;
    }
    if (leaving()) return;
    BolaEndMc->setVisible(true);
    if (auto score = BolaEndMc->getChildByName("score"))
        bolaEndTaps_ += score->on(platform::events::click, [this](platform::Event&) { ScoreSheetClickedBolaEnd(); });
    if (auto back = BolaEndMc->getChildByName("back"))
        bolaEndTaps_ += back->on(platform::events::click, [this](platform::Event&) { _Quit->QuitGameFromNewBolaMc(); });
}

void Table::ResetPanelScoreText() {
    for (SeatPanel* panel : seatPanels()) {
        auto* points = dynamic_cast<platform::TextField*>(panel->find("panel_score.points"));
        if (!points) continue;
        platform::TextFormat format = points->format();
        format.color = 0xFFFFFF;
        points->setFormat(format);
        points->setText("0");
    }
}

}  // namespace table

/*
 * Turns a round's figures into cell texts, then writes, colours and places them on a row over a
 * drawn background. `onBuilt` must come first: it finds or makes the background layer and reads
 * the art's colour, over/under text and trump frame before a fill can overwrite them. Filling and
 * laying out may then follow in either order, since `fill` keeps a cell's size and `resize` keeps
 * its colour. Each records what it did, for `shows` to compare. All places are in unscaled row
 * units; the row's own scale fits them to the screen.
 */
#include "table/ScoreRow.h"

#include <algorithm>
#include <string>

namespace table {

namespace {

// [SECTION] Columns

constexpr SheetColumns kLandscapeColumns{.designWidth = 1920,
                                         .designHeight = 1080,
                                         .seatHeadX = {100.5, 501.75, 899.8, 1301.15},
                                         .seatHeadWidth = 380,
                                         .overUnderHeadX = 1698.45,
                                         .overUnderHeadWidth = 138};
constexpr SheetColumns kPortraitColumns{.designWidth = 1080,
                                        .designHeight = 1920,
                                        .seatHeadX = {63.5, 266.35, 469.2, 672.15},
                                        .seatHeadWidth = 190,
                                        .overUnderHeadX = 874.25,
                                        .overUnderHeadWidth = 138};

// One form of the row, in row units (before the row's scale).
struct RowForm {
    double textSize;
    double rowHeight;
    double textHeight;
    // r, p1, c1, .. p4, c4, ou, then cl.
    std::array<double, 11> x;
    std::array<double, 10> width;
    double trumpMarkScale = 1;
};

// Cells must stay inside their seat's head in the columns above: `p1` starts at 145.75 and `c1`
// ends at 262.7 + 166 = 428.7, within the first head's 100.5 to 480.5.
constexpr RowForm kLandscapeRow{
    .textSize = 32,
    .rowHeight = 105.6,
    .textHeight = 42,
    .x = {8.55, 145.75, 262.7, 544.15, 661.1, 944.15, 1061.1, 1344.15, 1461.1, 1715.35, 1838.15},
    .width = {104, 104, 166, 104, 166, 104, 166, 104, 166, 104}};
constexpr RowForm kPortraitRow{.textSize = 24,
                               .rowHeight = 84,
                               .textHeight = 34,
                               .x = {8.55, 84, 161, 286.95, 363.95, 489.95, 566.95, 693.95, 770.95, 906.65, 1017.9},
                               .width = {46.45, 72, 74, 72, 74, 72, 74, 72, 74, 74.6},
                               .trumpMarkScale = 0.8};

const RowForm& rowForm(SheetForm form) {
    return form == SheetForm::Landscape ? kLandscapeRow : kPortraitRow;
}

// Only a positive number needs its sign added: 3 gives "+3", 0 gives "0", -2 gives "-2".
std::string signedNumber(int n) {
    return n > 0 ? "+" + std::to_string(n) : std::to_string(n);
}

}  // namespace

// Every seat gets cells here, so none is blank on this path; 3 tricks against a call of 5 read
// "3/5".
ScoreRowTexts textsOf(const ScoreRowValues& values) {
    ScoreRowTexts texts;
    texts.round = values.round;
    for (std::size_t seat = 0; seat < 4; ++seat)
        texts.seats[seat] =
            ScoreRowTexts::SeatCells{std::to_string(values.totals[seat]),
                                     std::to_string(values.tricks[seat]) + "/" + std::to_string(values.calls[seat])};
    texts.overUnder = signedNumber(values.overUnder);
    texts.trump = values.trump;
    texts.bidWinner = values.bidWinner;
    return texts;
}

// A square screen counts as portrait.
SheetForm sheetFormFor(double w, double h) {
    return w > h ? SheetForm::Landscape : SheetForm::Portrait;
}

const SheetColumns& sheetColumns(SheetForm form) {
    return form == SheetForm::Landscape ? kLandscapeColumns : kPortraitColumns;
}

// [SECTION] The row

void scoreRow::onBuilt() {
    rowbg_ = child<platform::Container>("rowbg");
    if (!rowbg_) {
        rowbg_ = std::make_shared<platform::Container>();
        rowbg_->setName("rowbg");
        // At index 0 the background lies behind the texts and the mark.
        addChildAt(rowbg_, 0);
    }
    txtfr.size = kLandscapeRow.textSize;
    // `c1` stands for all four tricks-and-call cells: its colour is the one `fill` gives back to
    // each.
    if (auto* cell = text("c1")) cellColor_ = cell->format().color;
    if (auto* ou = text("ou")) artOverUnder_ = ou->text();
    if (auto* mark = trumpMark()) artTrumpFrame_ = mark->currentFrame();
}

// Null when the child is missing or is no text field, so callers check before use.
platform::TextField* scoreRow::text(std::string_view name) const {
    return dynamic_cast<platform::TextField*>(getChildByName(name).get());
}

platform::MovieClip* scoreRow::trumpMark() const {
    return dynamic_cast<platform::MovieClip*>(getChildByName("cl").get());
}

void scoreRow::fill(const ScoreRowValues& values) {
    fill(textsOf(values));
}

void scoreRow::fill(const ScoreRowTexts& values) {
    auto write = [this](std::string_view name, const std::string& value) {
        if (auto* field = text(name)) field->setText(value);
    };
    write("r", std::to_string(values.round));
    for (std::size_t seat = 0; seat < 4; ++seat) {
        const std::string n = std::to_string(seat + 1);
        const auto& cells = values.seats[seat];
        write("p" + n, cells ? cells->total : std::string());
        write("c" + n, cells ? cells->tricksAndCall : std::string());
    }
    write("ou", values.overUnder.value_or(artOverUnder_));
    // The trump value counts from 0 and frames from 1: trump 0 shows frame 1, trump 3 frame 4.
    if (auto* mark = trumpMark()) mark->gotoAndStop(values.trump ? *values.trump + 1 : artTrumpFrame_);
    for (int seat = 1; seat <= 4; ++seat) {
        platform::TextField* cell = text("c" + std::to_string(seat));
        if (!cell) continue;
        platform::TextFormat format = cell->format();
        // Set on all four cells at every fill, so that a reused row loses the yellow of its former
        // bid winner. Seats count from 1 here.
        format.color = values.bidWinner == seat ? kBidWinnerColor : cellColor_;
        cell->setFormat(format);
    }
    filled_ = values;
}

void scoreRow::resize(double w, double h) {
    // Written as a negation so that NaN is turned away along with zero and negative sizes; the
    // last layout then stays whole.
    if (!(w > 0) || !(h > 0)) return;
    const SheetForm form = sheetFormFor(w, h);
    const RowForm& f = rowForm(form);
    const SheetColumns& columns = sheetColumns(form);
    // The smaller ratio is only published; the row itself is scaled by width alone further down.
    // At 2400 x 1080 this gives 1, while the row's scale is 1.25.
    scaleFactor = std::min(w / columns.designWidth, h / columns.designHeight);
    txtfr.size = f.textSize;
    for (std::size_t i = 0; i < kTextNames.size(); ++i) {
        platform::TextField* field = text(kTextNames[i]);
        if (!field) continue;
        // Only the size: the bid winner's colour, and any other the texts were given, stay.
        platform::TextFormat format = field->format();
        format.size = txtfr.size;
        field->setFormat(format);
        field->setX(f.x[i]);
        field->setWidth(f.width[i]);
        field->setHeight(f.textHeight);
        field->setY((f.rowHeight - f.textHeight) / 2);
    }
    if (auto* mark = trumpMark()) {
        // The portrait trump column runs close to the sheet's frame: its mark is drawn a little smaller there,
        // in the middle of its place.
        const double natural = mark->width() / std::max(mark->scaleX(), 1e-9);
        mark->setScale(f.trumpMarkScale);
        mark->setX(f.x[10] + natural * (1 - f.trumpMarkScale) / 2);
        // Must follow `setScale`, since the height read here is the scaled one.
        mark->setY((f.rowHeight - mark->height()) / 2);
    }
    drawBackground(form);
    rowHeight_ = f.rowHeight;
    setScale(w / columns.designWidth);
    laidOutWidth_ = w;
    laidOutHeight_ = h;
}

double scoreRow::rowHeight() const {
    // Before the first layout the landscape height stands in. A landscape row laid out 960 wide
    // has scale 0.5 and gives 52.8.
    return (rowHeight_ > 0 ? rowHeight_ : kLandscapeRow.rowHeight) * scaleY();
}

void scoreRow::drawBackground(SheetForm form) {
    // Drawn anew for each form, so that its lines keep their width; the seat and over/under bands continue the
    // header's column heads down the sheet.
    const RowForm& f = rowForm(form);
    const SheetColumns& columns = sheetColumns(form);
    platform::Graphics& g = rowbg_->graphics();
    // Without this the translucent fills of earlier layouts would pile up and darken the row.
    g.clear();
    g.beginFill(0x000000, 0.3);
    g.drawRect(0, 0, columns.designWidth, f.rowHeight);
    g.endFill();
    g.beginFill(0xFFFFFF, 0.05);
    for (double x : columns.seatHeadX) g.drawRect(x, 0, columns.seatHeadWidth, f.rowHeight);
    g.drawRect(columns.overUnderHeadX, 0, columns.overUnderHeadWidth, f.rowHeight);
    g.endFill();
    g.beginFill(0xE8B923, 0.3);
    // The line lies inside the row's bottom edge, from 82.5 to 84 in portrait, so it adds nothing
    // to the row's height.
    g.drawRect(0, f.rowHeight - 1.5, columns.designWidth, 1.5);
    g.endFill();
}

}  // namespace table

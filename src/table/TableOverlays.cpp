#include "table/TableOverlays.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/display/TextField.h"
#include "platform/library/Library.h"

namespace table {

namespace {

// The gap between the header and the rows, in design units.
constexpr double kRowsGap = 20;
// The border lies this far inside the screen's edges, and the share button this far from its lower-right corner.
constexpr double kFrameInset = 5;
constexpr double kShareButtonMargin = 15;

// A column head's plate, from its left to its right edge in header units.
struct PlateSpan {
    double left;
    double right;
};

// The header's places in its own units (before its scale); the pictures keep their y.
struct HeaderForm {
    // The pictures' size: smaller in portrait, where seat 1's picture stands 49.4 units before its name.
    double pictureSize;
    double nameWidth;
    std::array<double, 4> nameX;
    std::array<double, 4> pictureX;
    // Each head's plate runs from just before its picture, which stands left of the head's own x, to the end of
    // the seat's column (in portrait, to just before the next seat's picture), and holds the whole of its seat's
    // column; no plate lies over another.
    std::array<PlateSpan, 4> plates;
};
constexpr double kHeadY = 14.1;
constexpr double kNameY = 42.9;
constexpr double kPlateHeight = 97.6;
constexpr double kPlateRadius = 18;
constexpr double kUnderlineInset = 14;
// The plates are opaque, so that one lying over the end of another hides it; the colour is that of the former
// see-through plates over the sheet's backdrop. A thin rim in the backdrop's colour at the header parts a plate from
// the one beneath it.
constexpr platform::Rgb kPlateColor = 0x03120B;
constexpr platform::Rgb kPlateRimColor = 0x072917;
constexpr double kPlateRim = 3;
constexpr platform::Rgb kUnderlineColor = 0xE8B923;
// The picture holders' box.
constexpr double kPictureBox = 145;
constexpr HeaderForm kLandscapeHeader{.pictureSize = 72,
                                      .nameWidth = 261.95,
                                      .nameX = {162.05, 584.8, 980.85, 1375.65},
                                      .pictureX = {79.6, 497.7, 894.8, 1287.9},
                                      .plates = {{{75.6, 480.5}, {493.7, 881.75}, {890.8, 1275.9}, {1283.9, 1681.15}}}};
// In portrait a seat's picture stands just before its name, in the gap after the previous seat's cells, so that
// the plates lie side by side, each holding its own seat's column.
constexpr HeaderForm kPortraitHeader{.pictureSize = 46,
                                     .nameWidth = 114.15,
                                     .nameX = {98.45, 303.8, 505.25, 706.85},
                                     .pictureX = {48.45, 253.8, 455.25, 656.85},
                                     .plates = {{{44.45, 243.8}, {249.8, 445.25}, {451.25, 646.85}, {652.85, 862.15}}}};

// Draws a head's plate into `plate`, which lies at the head's x, with its underline along the part of it that is
// seen (up to `seenRight`, where the next plate begins).
void drawPlate(platform::Container& plate, const PlateSpan& span, double seenRight, double headX) {
    const double x = span.left - headX;
    const double w = span.right - span.left;
    platform::Graphics& g = plate.graphics();
    g.clear();
    g.lineStyle(kPlateRim, kPlateRimColor);
    g.beginFill(kPlateColor);
    g.drawRoundRect(x, 0, w, kPlateHeight, 2 * kPlateRadius);
    g.endFill();
    g.lineStyle();
    g.beginFill(kUnderlineColor);
    g.drawRoundRect(x + kUnderlineInset, kPlateHeight - 6,
                    std::min(span.right, seenRight) - span.left - 2 * kUnderlineInset, 3, 3);
    g.endFill();
}

void setFrame(platform::DisplayObject* object, int frame) {
    if (auto* clip = dynamic_cast<platform::MovieClip*>(object)) clip->gotoAndStop(frame);
}

}  // namespace

void ScoreSheet::onBuilt() {
    // The border is drawn over the rows and must never take their presses.
    if (auto frame = getChildByName("frame")) frame->setMouseEnabled(false);
}

platform::Container* ScoreSheet::names() const {
    return dynamic_cast<platform::Container*>(getChildByName("names").get());
}

platform::Container* ScoreSheet::scoresContainer() const {
    return dynamic_cast<platform::Container*>(getChildByName("scores_container").get());
}

platform::Container* ScoreSheet::scores() const {
    auto* container = scoresContainer();
    return container ? dynamic_cast<platform::Container*>(container->getChildByName("scores").get()) : nullptr;
}

void ScoreSheet::resize(double w, double h) {
    if (!(w > 0) || !(h > 0)) return;
    const SheetForm form = sheetFormFor(w, h);
    const bool landscape = form == SheetForm::Landscape;
    const SheetColumns& columns = sheetColumns(form);
    screenWidth = w;
    screenHeight = h;
    scaleFactor = std::min(w / columns.designWidth, h / columns.designHeight);

    if (auto bg = getChildByName("bgImg")) {
        // The backdrop is drawn for landscape; in portrait it is turned a quarter about its corner and put back on
        // the screen by its height, which now runs across.
        bg->setRotation(landscape ? 0 : 90);
        bg->setX(landscape ? 0 : w);
        bg->setScale(landscape ? std::max(w / 1920, h / 1080) : std::max(w / 1080, h / 1920));
    }
    drawFrame(w, h);
    if (auto share = getChildByName("shareBtn")) {
        share->setScale(scaleFactor);
        share->setPosition(w - (share->width() + kShareButtonMargin), h - (share->height() + kShareButtonMargin));
    }
    layoutHeader(form);
    if (auto* header = names()) {
        header->setScale(w / columns.designWidth);
        if (landscape) header->setX(0);
        if (auto* container = scoresContainer()) container->setPosition(0, header->height() + kRowsGap * scaleFactor);
    }
    resizeRows();
}

void ScoreSheet::layoutHeader(SheetForm form) {
    platform::Container* header = names();
    if (!header) return;
    const bool landscape = form == SheetForm::Landscape;
    const HeaderForm& f = landscape ? kLandscapeHeader : kPortraitHeader;
    const SheetColumns& columns = sheetColumns(form);
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k + 1);
        if (auto head = header->getChildByName("p" + n + "bg")) {
            setFrame(head.get(), landscape ? 1 : 2);
            head->setPosition(columns.seatHeadX[k], kHeadY);
            if (auto* headClip = dynamic_cast<platform::Container*>(head.get())) {
                const double seenRight = k + 1 < f.plates.size() ? f.plates[k + 1].left : f.plates[k].right;
                if (auto plate = headClip->child<platform::Container>("plate"))
                    drawPlate(*plate, f.plates[k], seenRight, columns.seatHeadX[k]);
            }
        }
        if (auto name = header->getChildByName("p" + n + "name")) {
            name->setPosition(f.nameX[k], kNameY);
            name->setWidth(f.nameWidth);
        }
        if (auto picture = header->getChildByName("p" + n + "Img")) {
            picture->setX(f.pictureX[k]);
            picture->setScale(f.pictureSize / kPictureBox);
        }
    }
    if (auto head = header->getChildByName("oubg")) head->setPosition(columns.overUnderHeadX, kHeadY);

    // The names are written in the size of the form, their font and colour kept.
    nameSize_ = landscape ? kLandscapeNameSize : kPortraitNameSize;
    for (const auto& child : header->children()) {
        auto* field = dynamic_cast<platform::TextField*>(child.get());
        if (!field) continue;
        platform::TextFormat format = field->format();
        format.size = nameSize_;
        field->setFormat(format);
    }
}

void ScoreSheet::drawFrame(double w, double h) {
    auto frame = child<platform::Container>("frame");
    if (!frame || !(scaleFactor > 0)) return;
    frame->setScale(scaleFactor);
    frame->setPosition(kFrameInset, kFrameInset);
    // Drawn anew at the size it covers, in its own units, so that its lines keep one width on any screen; nothing
    // lies outside 0..fw x 0..fh, so that it is exactly w - 10 by h - 10.
    const double fw = (w - 2 * kFrameInset) / scaleFactor;
    const double fh = (h - 2 * kFrameInset) / scaleFactor;
    platform::Graphics& g = frame->graphics();
    g.clear();
    // It stays thin: the trump column runs close to the portrait screen's right edge.
    g.lineStyle(5, 0x6B4423);
    g.drawRoundRect(2.5, 2.5, fw - 5, fh - 5, 30);
    g.lineStyle(2, 0x8E5B2E);
    g.drawRoundRect(6, 6, fw - 12, fh - 12, 24);
    g.lineStyle(1.2, 0xE8B923, 0.9);
    g.drawRoundRect(7.6, 7.6, fw - 15.2, fh - 15.2, 20);
    g.lineStyle();
}

void ScoreSheet::resizeRows() {
    platform::Container* list = scores();
    if (!list) return;
    if (list->numChildren() > 1 && screenWidth > 0 && screenHeight > 0) {
        for (int index = 1; index < list->numChildren(); ++index) {
            auto* row = dynamic_cast<scoreRow*>(list->getChildAt(index).get());
            if (!row) continue;
            row->resize(screenWidth, screenHeight);
            row->setY((index - 1) * row->rowHeight());
        }
    }
    fitBox();
}

void ScoreSheet::fitBox() {
    platform::Container* list = scores();
    if (!list || list->numChildren() == 0) return;
    auto box = list->getChildAt(0);
    box->setScale(1);
    platform::Rect rows;
    for (int index = 1; index < list->numChildren(); ++index)
        rows = rows.united(list->getChildAt(index)->getBounds(list));
    // A box that grew with a longer list would keep the scroll's extent long after the list shrank: it always
    // starts again from its own size.
    if (rows.empty()) return;
    box->setPosition(0, 0);
    box->setWidth(rows.right());
    box->setHeight(rows.bottom() + roomUnderRows());
}

double ScoreSheet::roomUnderRows() const {
    const platform::Container* list = scores();
    auto share = getChildByName("shareBtn");
    if (!list || !share || !share->visible() || !(share->height() > 0)) return 0;
    // The share button lies over the lower-right corner of the rows' viewport: the list runs on below its last
    // row by the button's height and both its margins, so that scrolled to its end the last row stands clear
    // above the button.
    const platform::Rect inList = share->getBounds(list);
    const double listUnitsPerSheetUnit = inList.height / share->height();
    return inList.height + 2 * kShareButtonMargin * listUnitsPerSheetUnit;
}

void registerScoreSheetClips() {
    static const bool registered = [] {
        platform::Library::registerClass<ScoreSheet>("ScoreSheet");
        platform::Library::registerClass<scoreRow>("scoreRow");
        return true;
    }();
    (void)registered;
}

}  // namespace table

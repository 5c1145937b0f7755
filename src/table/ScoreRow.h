#pragma once
// One row of the score sheet (clip class scoreRow): the round `r`, each seat's total `p1`..`p4`, its tricks won
// against its final call `c1`..`c4`, the over/under `ou` and the trump's mark `cl`, over the row's background
// `rowbg`. The row lays itself out for either orientation, in columns that line up with the sheet's header.
//
// Index:
//   [SECTION] Columns
//   [SECTION] The row

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "table/ScoreRowValues.h"

namespace table {

// [SECTION] Columns

// The two forms of the sheet: landscape when the screen is wider than it is tall.
enum class SheetForm { Landscape, Portrait };
SheetForm sheetFormFor(double w, double h);

// Where the sheet's header puts its column heads, in the units of the header and of a row (both 1920 wide in
// landscape, 1080 in portrait): the rows' cells of seat n lie inside the head of seat n.
struct SheetColumns {
    double designWidth;
    double designHeight;
    std::array<double, 4> seatHeadX;
    double seatHeadWidth;
    double overUnderHeadX;
    double overUnderHeadWidth;
};
const SheetColumns& sheetColumns(SheetForm form);

// [SECTION] The row

class scoreRow : public platform::MovieClip {
public:
    // The ten texts, in column order after `r`: p1, c1, .. p4, c4, then ou.
    static constexpr std::array<std::string_view, 10> kTextNames{"r",  "p1", "c1", "p2", "c2",
                                                                 "p3", "c3", "p4", "c4", "ou"};
    // The colour of the bid winner's tricks-and-call cell.
    static constexpr platform::Rgb kBidWinnerColor = 0xFFFF00;

    void onBuilt() override;

    // Writes one round: the round number, the totals, "tricks/call" per seat (the bid winner's cell yellow), the
    // over/under with its sign and the trump's mark.
    void fill(const ScoreRowValues& values);
    // Writes one round from its texts: a seat without cells blank, a missing over/under or trump as the art shows
    // it, the bid winner's cell yellow and every other in the art's colour. A row filled again forgets its old
    // round.
    void fill(const ScoreRowTexts& values);

    // Lays the row out for a screen of w x h: text size, cell places and widths, the background's height, and the
    // row's scale (the row is then w wide). Only the texts' size changes; their colours stay.
    void resize(double w, double h);
    // Whether the row shows `values` laid out for a screen of w x h already, so that nothing needs writing.
    bool shows(const ScoreRowTexts& values, double w, double h) const {
        return filled_ && *filled_ == values && laidOutWidth_ == w && laidOutHeight_ == h;
    }

    // The row's height on its parent after the last layout.
    double rowHeight() const;

    platform::TextField* text(std::string_view name) const;
    platform::MovieClip* trumpMark() const;

    // min(w / 1920, h / 1080) in landscape, min(w / 1080, h / 1920) in portrait; 1 until the first layout.
    double scaleFactor = 1;
    // The row's text format: only its size is used, applied to all ten texts.
    platform::TextFormat txtfr;

private:
    void drawBackground(SheetForm form);

    std::shared_ptr<platform::Container> rowbg_;
    double rowHeight_ = 0;
    // What the row was last filled with and laid out for.
    std::optional<ScoreRowTexts> filled_;
    double laidOutWidth_ = 0;
    double laidOutHeight_ = 0;
    // The art's colour of the tricks-and-call cells, which every cell but the bid winner's keeps, and what the
    // art shows in the over/under and trump cells.
    platform::Rgb cellColor_ = 0xFFFFFF;
    std::string artOverUnder_;
    int artTrumpFrame_ = 1;
};

}  // namespace table

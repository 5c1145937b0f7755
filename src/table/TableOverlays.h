#pragma once
// The score sheet of the table (clip class ScoreSheet): a full-screen overlay with a header of the four players
// (seat 1 to seat 4 from left to right, whatever the local chair) over the list of scored rounds, one scoreRow each.
// FIXME: the other overlays of the table (settings menu, last trick, quit box) keep their least forms in the table
// until they come with their own work.

#include <string_view>

#include "platform/display/MovieClip.h"
#include "table/ScoreRow.h"

namespace table {

// Children: `bgImg` (the backdrop), `frame` (the border, drawn to any size), `names` (the header: `p1bg`..`p4bg`
// column heads on frame 1 in landscape and 2 in portrait, `oubg` the over/under head, `p1Img`..`p4Img` with their
// picture holders `img`, and the hidden name places `p1name`..`p4name`), `scores_container.scores` (child 0 the
// background `box`, child k the row of round k) and `shareBtn`.
class ScoreSheet : public platform::MovieClip {
public:
    // The header's name size in each form, in header units.
    static constexpr double kLandscapeNameSize = 30;
    static constexpr double kPortraitNameSize = 22;

    void onBuilt() override;

    // Lays the sheet out for a screen of w x h (landscape when w > h) and then its rows; the sheet is meant to lie
    // at the screen's corner at scale 1.
    void resize(double w, double h);
    // Lays every row out for the last screen size and stacks them by their index, then fits the box to them.
    void resizeRows();
    // Fits the background box to the rows under it: their extent and the room the share button takes below the
    // last of them, or the box's own size when there are none.
    void fitBox();
    // The room, in the list's units, that the list keeps below its last row for the share button.
    double roomUnderRows() const;

    platform::Container* names() const;
    platform::Container* scoresContainer() const;
    platform::Container* scores() const;
    // The size of the header's names in the current form.
    double nameSize() const { return nameSize_; }

    // The last layout's fit factor (1 until the first layout) and screen size (0 until then).
    double scaleFactor = 1;
    double screenWidth = 0;
    double screenHeight = 0;

private:
    void layoutHeader(SheetForm form);
    void drawFrame(double w, double h);

    double nameSize_ = kLandscapeNameSize;
};

// The clip classes of the score sheet, ScoreSheet and scoreRow, under their art's class names. Safe to call again.
void registerScoreSheetClips();

}  // namespace table

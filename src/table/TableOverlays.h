#pragma once
// FIXME: the overlays of the table (score sheet with its rows and scroll, end-of-game summary, settings menu, last
// trick, quit box) come with their own work; the table holds these least forms of them until then.

#include "platform/display/MovieClip.h"

namespace table {

// The score sheet (class ScoreSheet): `names.p1name`..`p4name` and `names.p1Img.img`..`p4Img.img` head the four
// columns, `scores_container.scores` holds the rows, `shareBtn` shares the table.
class ScoreSheet : public platform::MovieClip {
public:
    // Fits the sheet's 1920 x 1080 design into w x h at one scale and spreads its backdrop over the whole screen.
    // FIXME: the portrait form of the sheet and the rows' own layout come with the score sheet.
    void resize(double w, double h);
};

}  // namespace table

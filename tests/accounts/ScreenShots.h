#pragma once
// What the drawn suites of the account and picture screens share: the two screen shapes in both languages, the
// pictures' names, and the check that a part lies on the screen and is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"
#include "support/OffscreenTarget.h"

namespace accountstest {

inline constexpr platform::Rgb kBlack = 0x000000;

struct Shot {
    int width;
    int height;
    int lang;
};

inline const auto kShots =
    testing::Values(Shot{1920, 1080, 1}, Shot{1920, 1080, 2}, Shot{1080, 1920, 1}, Shot{1080, 1920, 2});

inline std::string shotCaseName(const testing::TestParamInfo<Shot>& info) {
    return std::string(info.param.width > info.param.height ? "Landscape" : "Portrait") +
           (info.param.lang == 1 ? "English" : "Arabic");
}

inline std::string shotName(const std::string& screen, const Shot& shot) {
    return screen + "-" + (shot.width > shot.height ? "landscape" : "portrait") + "-" + (shot.lang == 1 ? "en" : "ar") +
           ".png";
}

// Whether `object` lies on the screen and is drawn over more than `share` of its box in `target`, drawn over black
// (most of it unless told).
inline void expectDrawnOnScreen(const support::OffscreenTarget& target, const platform::Stage& stage,
                                const platform::DisplayObject& object, const std::string& what, double share = 0.5) {
    const platform::Rect box = object.getBounds(&stage);
    EXPECT_GE(box.x, -1) << what;
    EXPECT_GE(box.y, -1) << what;
    EXPECT_LE(box.right(), target.width() + 1) << what;
    EXPECT_LE(box.bottom(), target.height() + 1) << what;
    const int drawn =
        target.countNot(kBlack, std::max(0, int(box.x)), std::max(0, int(box.y)),
                        std::min(target.width(), int(box.right())), std::min(target.height(), int(box.bottom())));
    EXPECT_GT(drawn, box.width * box.height * share) << what;
}

}  // namespace accountstest

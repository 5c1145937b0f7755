#include "table/TableOverlays.h"

#include <algorithm>

namespace table {

namespace {
constexpr double kDesignWidth = 1920;
constexpr double kDesignHeight = 1080;
}  // namespace

void ScoreSheet::resize(double w, double h) {
    const double scale = std::min(w / kDesignWidth, h / kDesignHeight);
    if (!(scale > 0)) return;
    setScale(scale);
    if (auto bg = getChildByName("bg")) {
        bg->setScaleX(w / scale / kDesignWidth);
        bg->setScaleY(h / scale / kDesignHeight);
    }
}

}  // namespace table

#pragma once
// The trick on the table: the card each seat has played in the current trick, flown in from the side of the table
// where its player sits as the local player sees it, in the units of the 1500 x 650 trick layer (the view's origin
// is the layer's top-left corner). The side of a chair comes from the table's seat rule, which the owner supplies.

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "cards/visual/VisualCard.h"
#include "platform/display/Container.h"
#include "platform/display/Geometry.h"

namespace velmora::visual {

// The sides of the table as the local player sees it, as seat panels number them.
enum class TableSide { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class TableDeck : public platform::Container {
public:
    // The side (0 to 3, as TableSide) at which a chair 0 to 3 sits, or nothing when no side can be told (the
    // local player is leaving the table).
    using SideOfChair = std::function<std::optional<int>(int chair)>;

    static constexpr double kFlySeconds = 0.1;

    explicit TableDeck(SideOfChair sideOfChair = {});
    void setSideOfChair(SideOfChair sideOfChair) { sideOfChair_ = std::move(sideOfChair); }

    // Turns the card face up, unrotated and out of button mode. Then, when the chair's side is known, keeps it as
    // that chair's card, puts it on top of this view (out of the hand that held it) at the side's start place and
    // flies it to the side's resting place; otherwise the card goes nowhere and the chair keeps its last card.
    void addCard(const std::shared_ptr<VisualCard>& card, int chair);
    // Takes the four seats' cards out of the view; the fields keep them.
    void reset();

    // The resting place of the card that comes from a side, for the sweep and the last-trick view.
    platform::Point restingPlace(TableSide side) const;
    platform::Point startPlace(TableSide side) const;

    // The card that player 1 to 4 (chair 0 to 3) put on the table last; meaningful only for a seat that has
    // played in the current trick.
    std::shared_ptr<VisualCard> playerCard1, playerCard2, playerCard3, playerCard4;
    // The card field of a chair 0 to 3 (playerCard1 for chair 0); any other chair is a programming fault and
    // throws std::out_of_range.
    std::shared_ptr<VisualCard>& playerCardOf(int chair);

    // Start and resting places of the four sides. Each card moves along one coordinate only.
    double pos_down_initial_x = 580;
    double pos_down_initial_y = 440;
    double pos_down_last_y = 290;
    double pos_right_initial_x = 1920;
    double pos_right_initial_y = 120;
    double pos_right_last_x = 870;
    double pos_top_initial_x = 630;
    double pos_top_initial_y = -100;
    double pos_top_last_y = 0;
    double pos_left_initial_x = 0;
    double pos_left_initial_y = 120;
    double pos_left_last_x = 340;

private:
    SideOfChair sideOfChair_;
};

}  // namespace velmora::visual

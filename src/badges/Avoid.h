#pragma once
// The void-suit markers of the table (`Table._Avoid`): the `avoidIcon` of every seat panel whose player's dealt hand
// lacks at least one of the four suits. Offline the dealt hands are counted here; online the server's flags for the
// deal are shown as they come. The markers are set for all four panels when a round starts and stay for the round.

#include <array>
#include <memory>
#include <vector>

#include "badges/SeatPanels.h"

namespace connection {
class Start_gsv;
}
namespace velmora::visual {
class VisualCard;
}

namespace badges {

class Avoid {
public:
    using Hand = std::vector<std::shared_ptr<velmora::visual::VisualCard>>;

    // `gsv` and `panels` must outlive this object.
    Avoid(connection::Start_gsv& gsv, SeatPanels& panels);

    // Offline: works out the four flags from the dealt hands (array_kroot_player_1 .. _4), then showAvoidsOffline.
    void CheckAvoid();
    // Online: takes the deal's four flags from UserData.AvoidArray, then ShowAvoids.
    void GetAvoids();
    // Offline drawing: panel i shows chair i's flag (the local player always sits in chair 0).
    void showAvoidsOffline();
    // Online drawing: each chair's flag on the panel that shows that chair; nothing changes while the local chair
    // names no seat.
    void ShowAvoids();

    // The server's flags of chairs 0 to 3 as GetAvoids last took them.
    bool Chair1Avoid = false, Chair2Avoid = false, Chair3Avoid = false, Chair4Avoid = false;
    // The flags on display, by chair: true when that chair's dealt hand lacks a suit.
    std::array<bool, 4> ArrayAvoid{Chair1Avoid, Chair2Avoid, Chair3Avoid, Chair4Avoid};
    // The dealt hands CheckAvoid last examined, by chair: the game state's own lists.
    std::array<const Hand*, 4> ArrayKrootAll{};

private:
    void showOnPanel(int panel, bool shown);

    connection::Start_gsv& gsv_;
    SeatPanels& panels_;
};

}  // namespace badges

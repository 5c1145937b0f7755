#pragma once
// What the badge objects reach on the table screen: its four seat panels, whose children `comboIcon` (the seat
// badge) and `avoidIcon` (the void-suit marker) they draw on, and the language the panels show. The table screen
// implements it; tests build panels of their own.

namespace platform {
class Container;
}

namespace badges {

class SeatPanels {
public:
    virtual ~SeatPanels() = default;

    // The seat panel panel0..panel3 (0 the local player at the bottom); null when it is missing.
    virtual platform::Container* seatPanel(int panel) = 0;
    // The app's language, which picks the word of a badge: 1 English, 2 Arabic.
    virtual int language() const = 0;
};

}  // namespace badges

#pragma once
// The seat-to-panel rule: which of the four seat panels shows a chair, as the local player sees the table. Panel 0
// is the local player at the bottom, 1 the next chair, 2 the opposite one, 3 the previous one.

namespace connection {

// The panel 0 to 3 that shows `chair` for the local chair `myChair`. The remainder is taken non-negative, so any
// pair of whole numbers gives a panel in range (a watcher's chairs 4 to 7 count as 0 to 3, and -1, the local
// chair while a table is being left, still indexes safely); callers that must show nothing then test the range of
// `myChair` themselves.
constexpr int panelForChair(int chair, int myChair) {
    return ((chair - myChair) % 4 + 4) % 4;
}

// Whether the local chair names a seat to see the table from: 0 to 3 seated, 4 to 7 watching chair - 4.
constexpr bool seesTable(int myChair) {
    return myChair >= 0 && myChair <= 7;
}

}  // namespace connection

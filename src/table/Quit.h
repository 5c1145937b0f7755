#pragma once
// The ways out of a table (`Table._Quit`).
// FIXME: the full leaves (the online leave with its room request and the move to Home, the idle kick's message,
// the lost connection, the last trick and countdown clean-up) come with leaving the table; these do the least that
// lets a player leave for the Menu.

namespace table {

class Table;

class Quit {
public:
    // `table` owns this object.
    explicit Quit(Table& table) : table_(table) {}

    // Leaves the offline table for the Menu: every tween and delayed call stopped, the taps of the table released,
    // the names emptied and the shared game state back to its start.
    void QuitGameClickedOFFLINE();
    // Leaves an online table; until the online leave is built, it goes the offline way.
    void QuitGameClickedONLINE();

private:
    Table& table_;
};

}  // namespace table

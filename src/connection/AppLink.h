#pragma once
// What the connection object reads of the app object, which owns it.
//
// FIXME: the app object implements it once it is built; until then tests do.

namespace connection {

class TableParts;

class AppLink {
public:
    virtual ~AppLink() = default;
    // The table screen while it is the screen on display; null on any other screen.
    virtual TableParts* displayedTable() = 0;
    // The local player's built-in character, 1 to 4 (ChosenAvatar).
    virtual int chosenAvatar() const = 0;
};

}  // namespace connection

#pragma once
// The table's dispatcher object, made with the table screen. So far it holds the two operations that the
// offline and the online game share: laying out the four hands once they are built, and the turn light on the
// seat panels.
//
// FIXME: the table message queue, its pump and the dispatch of the server's replies by command come with the
// online table.

namespace connection {

class Start_gsv;
class TableParts;

class ARRANGE {
public:
    // Both must outlive this object (the table screen owns it; the connection object lives for the whole run).
    ARRANGE(Start_gsv& gsv, TableParts& table);

    // Lays out all four hands (sorted the first time, as a row) and turns every card face up, or face down for a
    // user who watches the table.
    void arrange();
    // Puts out the turn light of all four seat panels (each stopped at its frame "show"), then lights the panel
    // that shows the player to move by playing its light from "show". Nothing lights while the player to move is
    // not 1 to 4 or the local chair names no seat to see the table from.
    void check_player2();

    // A round's end is being waited for before the next message is handled.
    bool WaitingRoundFinish = false;

private:
    Start_gsv& gsv_;
    TableParts& table_;
};

}  // namespace connection

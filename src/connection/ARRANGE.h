#pragma once
// The table's dispatcher object, made with the table screen: the intake of the table extension's replies into the
// lobby's queue, the dispatch of one reply by its command, and the two operations that the offline and the online
// game share (laying out the four hands, the turn light).

#include <array>
#include <memory>
#include <string>

#include "platform/gsv/GsvEvents.h"
#include "platform/gsv/GsvObject.h"

namespace connection {}  // namespace connection

namespace platform {
class Container;
class MovieClip;
}  // namespace platform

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

    // The intake: a reply of this table's room, while no leave runs, joins the tail of the queue; the pump hands
    // it on. Any other reply is dropped with a trace.
    void onExtensionResponse(const platform::gsv::ExtensionResponse& response);
    // Dispatches one reply by its command name (exact); unknown names change nothing.
    void MakeParams(const platform::gsv::GsvObject& params, const std::string& command);
    // Every key of the record, sorted, with its type, to the debug trace.
    void PrintParams(const platform::gsv::GsvObject& params) const;

    // A round's end is being waited for before the next message is handled.
    bool WaitingRoundFinish = false;

private:
    void startGame();
    // The "FT" reply: one seat's vote to start with computers, or the vote's end.
    void voteReply(const platform::gsv::GsvObject& params);

    // The turn light of a seat panel, or null with a trace when the panel or its light is missing.
    platform::MovieClip* turnLight(int panel);

    struct Light {
        const platform::Container* seat = nullptr;
        std::weak_ptr<platform::MovieClip> led;
        int show = 0;  // the light's frame labelled "show", 0 when it has none
    };

    Start_gsv& gsv_;
    TableParts& table_;
    std::array<Light, 4> lights_{};
};

}  // namespace connection

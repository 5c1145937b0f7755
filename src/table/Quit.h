#pragma once
// The ways out of a table (`Table._Quit`): the quit box's yes in either game, the end-of-game summary's back
// button, the idle kick and a lost connection. Each leave runs in a fixed order: whatever could still act on the
// table stops first, the overlays close, the shared game state is reset, the seat names and points are emptied,
// and the next screen opens: the Menu after an offline game or a lost connection, Home 0.5 s after an online leave
// (with the kick message in Home's message box when the player was kicked).
//
// A leave runs once: from its first step on, the table takes no input and every further way out does nothing.

#include <string>
#include <string_view>

#include "platform/core/Loop.h"
#include "platform/core/Signal.h"

namespace table {

class Table;

// The steps of the leaves, in the words of the table. Not every leave takes every step.
enum class LeaveStep {
    StopMotion,        // every running tween and pending delayed call stopped, none completed
    EmptyQueue,        // the table message queue emptied
    Release,           // Table::destroy
    CloseOverlays,     // settings menu, score sheet, summary, quit box, each only when open
    RemoveLastTrick,   // the last trick's cards off the last-trick layer
    LeaveRoom,         // the leave-room request for the table's room
    HidePhasePanels,   // the bid panel, and the Dash panel where the leave hides it
    StopCountdown,     // the own turn countdown stopped, its clip on the idle frame
    Teardown,          // the table's teardown and the full reset of the shared game state
    LeaveSeat,         // myChair -1 until Home opens
    ClearNames,        // the four seat name fields emptied
    ClearRestartVote,  // the local restart vote cleared, the restart item refreshed without its tap
    ResetPoints,       // every panel's points "0" in white
    KeepKick,          // the kick and its message kept for Home
    ResetTrickView,    // the cards of the unfinished trick off the table
    ScheduleHome,      // Home opens 0.5 s later
    HomeLayout,        // current_layout "home"; whatever reached the queue meanwhile is dropped
    SeatReset,         // myChair 0
    NextScreen,        // the table off the display, the next screen on
    KickMessage,       // Home's message box shows the kick message
};

std::string_view leaveStepName(LeaveStep step);

class Quit {
public:
    enum class Kicked { No, Yes };

    static constexpr std::string_view kIdleKickMessage = "You have been kicked from the table for being idle";
    // How long an online table stays on screen, emptied, before Home opens.
    static constexpr platform::Seconds kHomeDelay = 0.5;

    // `table` owns this object.
    explicit Quit(Table& table) : table_(table) {}

    // The quit box's yes offline: to the Menu at once.
    void QuitGameClickedOFFLINE();
    // The quit box's yes at an online table, and the idle kick (Kicked::Yes with kIdleKickMessage): the room is
    // left and Home opens 0.5 s later, showing `Message` in its message box when kicked.
    void QuitGameClickedONLINE(Kicked kicked = Kicked::No, std::string Message = "...");
    // The end-of-game summary's back button: the leave of the game being played (offline to the Menu, online to
    // Home), never as kicked.
    void QuitGameFromNewBolaMc();
    // The connection to the game server was lost at the table: to the Menu at once, without a message and without
    // a leave-room request.
    void LostConnectionTableHandler();

    // A leave has begun; the table takes no input from then on.
    bool leaving() const { return leaving_; }

    // Written by the online leave, read when Home opens.
    bool KickedFromTable = false;
    std::string KickedFromTableMessage;

    // Tells each step of a leave as it begins (also written to the debug trace).
    platform::Signal<LeaveStep> stepStarted;

private:
    // Marks the leave begun and shuts the table's input; false when a leave is already under way.
    bool beginLeave();
    // The second half of the offline leave, from the table's release on.
    void QuitGameOFFLINE();
    // Opens Home after an online leave.
    void joinChat();
    // What an online leave and a lost connection share, from the queue emptied to the points reset; the room is
    // left only while the connection stands.
    enum class Room { Leave, Gone };
    void leaveOnlineTable(Room room);

    void step(LeaveStep step);
    void emptyQueue();
    void closeOverlays();
    void removeOnlineLastTrick();
    void hideBidAndDashInPlay();
    void hidePhasePanels();
    void stopCountdown();
    // The table's teardown (the connection object's ResetMyVars.Reset).
    void teardown();
    void emptySeats();
    void clearRestartVote();
    // Takes the table off the app's display and opens `screenName`.
    void switchTo(std::string_view screenName);

    Table& table_;
    bool leaving_ = false;
    platform::Lifetime lifetime_;
};

}  // namespace table

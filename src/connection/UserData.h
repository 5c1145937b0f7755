#pragma once
// The table-state record object (`Start_gsv._UserData`, one for the run): the table-join handshake, the intake of
// the table-state record "GetVars" into the shared game state, the resume of a running game from it, and the
// score-sheet lists. It also holds the few table-wide values the phases, badges and dispatcher read.
//
// Index:
//   [SECTION] Table-wide values
//   [SECTION] Handshake
//   [SECTION] Table-state record and resume
//   [SECTION] Score-sheet lists

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Text.h"
#include "platform/gsv/GsvObject.h"

namespace connection {

class AppLink;
class Start_gsv;

// A whole number as the server may send it in a text: decimal digits with an optional "-" and nothing else.
using platform::wholeNumber;

class UserData {
public:
    // Both outlive this object (the connection object owns it).
    UserData(Start_gsv& gsv, AppLink& app);

    // [SECTION] Table-wide values
    // "yes" once the table's game has started; sets the pump's pace.
    std::string bd2 = "no";
    // The phase the record names: "dashCall", "bid", "call" or "PLAYING".
    std::string CurrentState = "dashCall";
    // Each chair's Dash answer: "true", "false" (declined) or "empty" (not answered).
    std::array<std::string, 4> DashArray{"empty", "empty", "empty", "empty"};
    // Each chair's void flag for the current deal ("1Av" .. "4Av"): true when its dealt hand lacks a suit.
    std::array<bool, 4> AvoidArray{};
    // The table's turn time in seconds ("idle" of the table-state record); 10 until one is received.
    int GameTimer = 10;
    // 1 when the table admits computer players ("AI").
    int AllowComputer = 0;
    // The four hand texts the server dealt, index 0 for player 1; a missing one counts as the empty text.
    std::vector<std::string> PlayerCardsArray;
    // The card each chair has on the table in the current trick, as card text, or "empty".
    std::array<std::string, 4> CardsOnGroundArray{"empty", "empty", "empty", "empty"};
    // Tricks each chair has won in the round.
    std::array<int, 4> TricksWonArray{};

    // Back to a new table's values, at every table join: no table inherits the last one's hands, phase or pace.
    void resetTable();

    // [SECTION] Handshake
    // The creator's answer to "RoomCreated": "AdminJoin" to the table room; the vote dimmed when computers are
    // not admitted.
    void SendAdminData();
    // A joining player's answer to "UserJoined": "joinRoom" with the seat asked for.
    void SendUserData();

    // [SECTION] Table-state record and resume
    // Checks the record whole, then takes it in and resumes a running game. A record that fails a check changes
    // nothing; the reason is traced and false answered.
    bool UpdateUserData(const platform::gsv::GsvObject& params);
    // Rebuilds the running round at the phase the record named; nothing before the game has started.
    void CheckAnySavedParams();

    // [SECTION] Score-sheet lists
    // Fills the fifteen score lists from a record's comma-terminated texts and redraws the sheet; "OUarr"
    // "empty" changes nothing. A missing key or an item that is no whole number leaves that item as it was.
    void GetScoreSheetArrays(const platform::gsv::GsvObject& params);

    // Why the last record was refused; empty when it was taken.
    const std::string& lastRefusal() const { return lastRefusal_; }

private:
    // The cards on the table, put down in play order from the trick's leader.
    void CheckCardsOnGround(const std::string& card1, const std::string& card2, const std::string& card3,
                            const std::string& card4);
    std::optional<std::string> refusalOf(const platform::gsv::GsvObject& params) const;
    // The picture text: the picture address, "&", the account id.
    std::string pictureText() const;

    Start_gsv& gsv_;
    AppLink& app_;
    std::string lastRefusal_;
};

}  // namespace connection

#pragma once
// What the shared game state and the table's dispatcher reach on the table screen while it is displayed. The
// table screen implements it; the connection object asks the app for it (AppLink::displayedTable).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gsv/GsvObject.h"
#include "table/ScoreRowValues.h"

namespace platform {
class Container;
}
namespace rounds {
class RoundHost;
}
namespace velmora::visual {
class VisualCard;
}

namespace connection {

class ARRANGE;

class TableParts {
public:
    virtual ~TableParts() = default;

    // The seat panel panel0..panel3 (0 the local player at the bottom); null when it is missing.
    virtual platform::Container* seatPanel(int panel) = 0;
    // The trick layer play_area_mc_cards (1500 x 650) and the hand strip container_cards (1005 x 357).
    virtual platform::Container& trickLayer() = 0;
    virtual platform::Container& handStrip() = 0;
    // The table's message dispatcher.
    virtual ARRANGE& dispatcher() = 0;

    // The table's side of the online score object's per-round reset (SCORE.ResetBool): every seat's tricks won
    // back to 0 and the "With" pairs kept by trick play back to 5.
    virtual void resetTricksWon() = 0;
    // The offline engine's teardown when a table is left: its scores, its computer seats and its round counters
    // (SCORE_OFFLINE.Destroy, CPU.Destroy, StartGame.Destroy), in this order.
    virtual void destroyOfflineGame() = 0;
    // Empties the lists of the card views on the table that the computer seats and trick play keep.
    virtual void clearTableCardLists() = 0;

    // [SECTION] Online table (defaults for doubles that play no online table)
    // A leave of this table has begun: it takes no replies any more.
    virtual bool leaving() const { return false; }
    // The round controllers' view of the screen; null where there is none.
    virtual rounds::RoundHost* roundHost() { return nullptr; }
    // The current trick's card views in play order (TRICKS.tempCardsTableArray); null where there is none.
    virtual std::vector<std::shared_ptr<velmora::visual::VisualCard>>* trickCards() { return nullptr; }
    // Each seat's tricks text (TRICKS.UpdateTricksText), players 1 to 4.
    virtual void showTricksWon(const std::array<int, 4>& /*tricks*/) {}
    // The start-with-computers vote (panel0.autoStartBtn): dimmed to 0.2 without its tap, or back at full
    // strength with it.
    virtual void dimStartVote() {}
    virtual void enableStartVote() {}
    // The green glow on the panel showing `chair`; every seat glow and the auto-play glow off; the auto-play
    // button's yellow glow back while auto-play is on.
    virtual void GlowPanel(int /*chair*/) {}
    virtual void TurnOffGlow() {}
    virtual void glowAutoPlayWhenOn() {}
    // The badges' handlers of the "Bid" (a bid, a pass) and "Call" replies; each checks its record.
    virtual void bidReply(const platform::gsv::GsvObject& /*params*/) {}
    virtual void passReply(const platform::gsv::GsvObject& /*params*/) {}
    virtual void callReply(const platform::gsv::GsvObject& /*params*/) {}
    // The resumed round's badges: every seat's bid (BID.update_bidP1_icons..), or every seat's final call and the
    // bid winner's (CALL.update_player1_call_icon.., BID.update_bid_winner_icon).
    virtual void showBidBadges() {}
    virtual void showCallBadges() {}
    // Online trick play's "Card" reply (TRICKS.GetPlayedCard) and a new round's deal (ROUNDS.get_start_new_round).
    virtual void GetPlayedCard(const platform::gsv::GsvObject& /*params*/) {}
    virtual void get_start_new_round(const platform::gsv::GsvObject& /*params*/) {}
    // The turn countdown stopped with its clip reset, and its idle counter back at 0 (Computer.IdleCounter,
    // IdleTime, ResetMyFrame).
    virtual void resetCountdown() {}
    // The local restart vote cleared and the restart item refreshed (ROUNDS.VoteReset, CheckResetVisible).
    virtual void clearRestartVote() {}
    // The seat panels from a "get_update_panels" reply (UPDATE.update_player_panel).
    virtual void update_player_panel(const platform::gsv::GsvObject& /*params*/) {}

    // [SECTION] Online scores (SCORE)
    // Replaces every row of the score sheet with `rows` (round 1 first) and rebuilds the sheet's scroll.
    virtual void showScoreSheetRows(const std::vector<table::ScoreRowTexts>& /*rows*/) {}
    // The end-of-game summary (BolaEndMc) with its texts score0..score3 and badges tarteb1..tarteb4; null where
    // there is none.
    virtual platform::Container* summaryPanel() { return nullptr; }
    // Writes `name` as plain text into the summary's name field of `place` (0 the 1st), in the Arabic or the
    // English format by its first letter.
    virtual void CheckNameTypeFillBolaEnd(const std::string& /*name*/, int /*place*/) {}

    // A "GetSmile" reply, shown by the table's smiley object (TableSmileIcons.ActivateSmile).
    virtual void smileReply(const platform::gsv::GsvObject& /*params*/) {}
};

}  // namespace connection

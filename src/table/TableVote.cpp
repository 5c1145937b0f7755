// The own panel's start-with-computers vote and auto-play toggle, and what the online dispatcher reaches on the
// table: the vote's states and glows, the trick's cards and the tricks texts, and the badges' reply handlers.

#include "badges/BID.h"
#include "badges/CALL.h"
#include "badges/PASS.h"
#include "platform/core/Trace.h"
#include "shell/orvanta_web9.h"
#include "table/Table.h"

namespace table {

namespace {

constexpr std::string_view kArea = "table";
constexpr double kGlowSeconds = 0.1;
constexpr double kVoteSentAlpha = 0.2;

platform::GlowProps glowOf(platform::Rgb colour) {
    return platform::GlowProps{.alpha = 1, .blurX = 10, .blurY = 10, .strength = 5, .color = colour};
}

}  // namespace

// [SECTION] The own panel's taps

void Table::StartUnFullGame() {
    // Dimmed before sending: dimStartVote drops the tap handler, so each enabling of the button
    // gives at most one tapped vote.
    dimStartVote();
    platform::gsv::GsvObject vote;
    vote.putInt("ch", app().gsv_class->myChair);
    platform::gsv::Client* client = app().gameClient();
    if (!client || !client->sendExtensionRequest("FT", std::move(vote)))
        platform::debugTrace(kArea, "StartUnFullGame: no table room to send the vote to");
}

// A toggle. Switching off comes first and needs no room; switching on needs a joined room whose
// bd2 variable is "yes", and a missing client, room or variable counts as no.
void Table::ActivatingAutoPlay() {
    auto autoPlay = panel0->getChildByName("autoPlayBtn");
    if (_Computer->AutoPlay) {
        if (autoPlay) {
            // The glow tween is stopped before the filters go, or it could set the glow again
            // after they were cleared.
            tweens().killTweensOf(autoPlay.get());
            autoPlay->setFilters({});
        }
        _Computer->AutoPlay = false;
        return;
    }
    // Before the game has started there is no turn to play for the player.
    platform::gsv::Client* client = app().gameClient();
    const auto room = client ? client->lastJoinedRoom() : std::nullopt;
    if (!room || room->variables.getText("bd2").value_or("") != "yes") return;
    _Computer->AutoPlay = true;
    glowAutoPlayWhenOn();
}

// [SECTION] What the online dispatcher reaches

std::vector<std::shared_ptr<velmora::visual::VisualCard>>* Table::trickCards() {
    // A pointer into _TRICKS' own list, not a copy: changes made through it are changes to the
    // table's trick.
    return &_TRICKS->tempCardsTableArray;
}

void Table::showTricksWon(const std::array<int, 4>& tricks) {
    _TRICKS->UpdateTricksText(tricks[0], tricks[1], tricks[2], tricks[3]);
}

void Table::dimStartVote() {
    startVoteTap_.disconnect();
    if (auto autoStart = panel0->getChildByName("autoStartBtn")) autoStart->setAlpha(kVoteSentAlpha);
}

// Undoes dimStartVote: full alpha and a working tap again. Without the button on the panel nothing
// is connected.
void Table::enableStartVote() {
    auto autoStart = panel0->getChildByName("autoStartBtn");
    if (!autoStart) return;
    autoStart->setAlpha(1);
    startVoteTap_ = autoStart->on(platform::events::click, [this](platform::Event&) { StartUnFullGame(); });
}

void Table::GlowPanel(int chair) {
    const int panel = panelForChair(chair);
    // No glow for a chair outside 0 to 3, a chair without a panel, or a seat without its picture;
    // the caller need not check first.
    if (chair < 0 || chair > 3 || panel < 0) return;
    SeatPanel* seat = seatPanels()[static_cast<std::size_t>(panel)];
    auto picture = seat ? seat->getChildByName("player_image") : nullptr;
    if (picture) tweens().glowTo(picture, kGlowSeconds, glowOf(0x00FF00));
}

void Table::glowAutoPlayWhenOn() {
    // The flag is checked here, so callers may ask for the glow whatever the state.
    if (!_Computer->AutoPlay) return;
    if (auto autoPlay = panel0->getChildByName("autoPlayBtn"))
        tweens().glowTo(autoPlay, kGlowSeconds, glowOf(0xFFFF00));
}

void Table::clearRestartVote() {
    // Cleared first, so that CheckResetVisible runs with the vote already gone.
    _ROUNDS->VoteReset = false;
    _ROUNDS->CheckResetVisible();
}

void Table::resetCountdown() {
    _Computer->IdleCounter = 0;
    countdown().stopTimer();
}

void Table::bidReply(const platform::gsv::GsvObject& params) {
    _BID->update_bidicons(params);
}

void Table::passReply(const platform::gsv::GsvObject& params) {
    _PASS->update_passicons(params);
}

void Table::callReply(const platform::gsv::GsvObject& params) {
    _CALL->UpdateCallData(params);
}

void Table::showBidBadges() {
    // Players count from 1 to 4 here, unlike the chairs 0 to 3 of GlowPanel.
    for (int player = 1; player <= 4; ++player) _BID->update_bid_icon(player);
}

void Table::showCallBadges() {
    for (int player = 1; player <= 4; ++player) _CALL->update_call_icon(player);
    _BID->update_bid_winner_icon();
}

}  // namespace table

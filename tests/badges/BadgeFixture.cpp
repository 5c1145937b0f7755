/*
 * Sets up a game state whose badges draw onto test panels, and turns what a panel shows into a
 * short text that tests can compare. A new bench has already joined a room and started a round, so
 * a test only sets the values it needs and calls a badge operation. The reply builders make the
 * messages for bids, passes and final calls, putting the player's number in front of each
 * per-player key, as in "2B" for player 2.
 */
#include "BadgeFixture.h"

namespace badges_test {

namespace {

std::string numberName(int frame) {
    if (frame == 14) return "zero";
    if (frame == 16) return "pass";
    return std::to_string(frame);
}

void describe(std::string& shown, std::string& hidden, const std::string& part, bool visible) {
    std::string& into = visible ? shown : hidden;
    if (!into.empty()) into += " ";
    into += part;
}

}  // namespace

// Visible parts come first and hidden ones follow in parentheses, each group in the order mark,
// number, word. The ring is named only while visible, so its absence means it is off.
std::string PanelsDouble::look(int panel) {
    platform::Container* seat = seatPanel(panel);
    if (!seat->find("comboIcon")->visible()) return "hidden";
    std::string shown, hidden;
    auto* mark = part(panel, "typeIcon");
    auto* number = part(panel, "indexText");
    auto* word = part(panel, "comboText");
    describe(shown, hidden, "mark=" + mark->currentLabel(), mark->visible());
    describe(shown, hidden, "#" + numberName(number->currentFrame()), number->visible());
    describe(shown, hidden, "word=" + word->currentLabel(), word->visible());
    if (seat->find("comboIcon.icon.withRing")->visible()) describe(shown, hidden, "ring", true);
    if (hidden.empty()) return shown;
    return shown.empty() ? "(" + hidden + ")" : shown + " (" + hidden + ")";
}

BadgeBench::BadgeBench()
    : gsv(harness.tweens(), app, 7),
      badges(
          gsv, panels, [this] { return clientInUse; }, actions) {
    gsv.IsOffline = false;
    gsv.myChair = 0;
    platform::gsv::Room room;
    room.id = 42;
    room.name = "table";
    client.push(platform::gsv::RoomJoined{room});
    // A step of no length lets the pushed join be handled without moving the clock.
    harness.advance(0);
    newRound();
}

void BadgeBench::newRound(const std::string& phase) {
    gsv.ResetForNewRound();
    // Set after the reset and in both places that hold the phase, so that the two agree.
    gsv.current_state = phase;
    gsv._UserData->CurrentState = phase;
}

GsvObject bidReply(int pl, int number, int suit) {
    GsvObject r;
    r.putBool("IsBid", true).putInt("Pl", pl);
    r.putInt(std::to_string(pl) + "B", number).putInt(std::to_string(pl) + "S", suit);
    // The value of trn wraps round the table: player 1 gives 2 and player 4 gives 1.
    r.putInt("trn", pl % 4 + 1).putInt("MC", number).putInt("MS", suit).putBool("FB", false).putInt("BW", 5);
    return r;
}

GsvObject passReply(int pl, const std::string& text) {
    GsvObject r;
    r.putBool("IsBid", false).putInt("Pl", pl).putText(std::to_string(pl) + "C", text);
    r.putInt("trn", pl % 4 + 1).putInt("MC", 4).putInt("MS", 0).putBool("FB", false).putInt("BW", 5);
    return r;
}

namespace {

GsvObject calls(const std::vector<int>& finalCalls, int trn) {
    GsvObject r;
    // Keys count from 1, so the first element becomes "1FC"; a shorter list leaves the later
    // players' keys out.
    for (std::size_t i = 0; i < finalCalls.size(); ++i) r.putInt(std::to_string(i + 1) + "FC", finalCalls[i]);
    r.putInt("trn", trn);
    return r;
}

}  // namespace

GsvObject finalBidReply(std::vector<int> finalCalls, int trn, int bw, int fc, int fs, int lc, const std::string& stat) {
    GsvObject r = calls(finalCalls, trn);
    r.putBool("IsBW", true).putText("stat", stat).putInt("BW", bw).putInt("FC", fc).putInt("FS", fs).putInt("LC", lc);
    return r;
}

GsvObject callerReply(std::vector<int> finalCalls, int trn, bool isLastCall) {
    GsvObject r = calls(finalCalls, trn);
    r.putBool("IsBW", false).putBool("IsLC", isLastCall);
    return r;
}

}  // namespace badges_test

/*
 * Holds four seat totals and fifteen text lists, and draws them on whichever table screen is
 * displayed at the moment of the call. Storing totals marks the ranking stale; CheckKingKooz turns
 * them into FinalScoreArray and into place frames kept in Start_gsv, from which the badges are
 * drawn. At a game end UpdateMyPoints has to run before UpdateBolaEndKingKooz, because the summary
 * empties FinalScoreArray without marking the ranking stale. A missing screen or panel skips only
 * the drawing, so the stored state stays current.
 */
#include "connection/SCORE.h"

// Index:
//   [SECTION] Helpers
//   [SECTION] Totals and the per-round reset
//   [SECTION] Score sheet
//   [SECTION] Ranking
//   [SECTION] Game end

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "connection/AppLink.h"
#include "connection/Seats.h"
#include "connection/Start_gsv.h"
#include "connection/TableParts.h"
#include "connection/UserData.h"
#include "offline/Ranking.h"
#include "platform/core/Trace.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"

namespace connection {

// [SECTION] Helpers

namespace {

constexpr std::string_view kTrace = "connection";

// The lists can differ in length, so a short one answers null instead of being read past its end.
// The pointer refers into the list and lasts only until that list changes.
const std::string* itemAt(const std::vector<std::string>& list, std::size_t i) {
    return i < list.size() ? &list[i] : nullptr;
}

// The cast gives null for a missing object and for one of another class, so both are skipped.
void setText(platform::DisplayObject* field, const std::string& text) {
    if (auto* t = dynamic_cast<platform::TextField*>(field)) t->setText(text);
}

void showFrame(platform::DisplayObject* clip, int frame) {
    if (auto* c = dynamic_cast<platform::MovieClip*>(clip)) c->gotoAndStop(frame);
}

}  // namespace

SCORE::SCORE(Start_gsv& gsv, AppLink& app) : gsv_(gsv), app_(app) {}

int SCORE::scoreOf(int seat) const {
    // Seat 1 reads index 0. A seat outside 1 to 4 makes `at` throw std::out_of_range; for seat 0
    // the index wraps to a huge value.
    const std::array<int, 4> totals{P1Score, P2Score, P3Score, P4Score};
    return totals.at(static_cast<std::size_t>(seat - 1));
}

// [SECTION] Totals and the per-round reset

void SCORE::UpdateScoreText(int Scr1, int Scr2, int Scr3, int Scr4) {
    P1Score = Scr1;
    P2Score = Scr2;
    P3Score = Scr3;
    P4Score = Scr4;
    // Set before the early returns, so totals that arrive with no seat taken or no screen are
    // still ranked later.
    totalsRanked_ = false;
    if (gsv_.myChair < 0) return;
    TableParts* table = app_.displayedTable();
    if (!table) return;
    for (int seat = 1; seat <= 4; ++seat) {
        // For local chair 2, seat 1 is chair 0 and lands on panel 2, the opposite side.
        platform::Container* panel = table->seatPanel(panelForChair(seat - 1, gsv_.myChair));
        if (panel) setText(panel->find("panel_score.points"), std::to_string(scoreOf(seat)));
    }
}

void SCORE::ResetBool() {
    ResetBool(app_.displayedTable());
}

void SCORE::ResetBool(TableParts* table) {
    if (table) table->resetTricksWon();
}

// [SECTION] Score sheet

std::vector<table::ScoreRowTexts> SCORE::sheetRows() const {
    const std::array<const std::vector<std::string>*, 4> calls{&P1ArrayCalls, &P2ArrayCalls, &P3ArrayCalls,
                                                               &P4ArrayCalls};
    const std::array<const std::vector<std::string>*, 4> totals{&P1ArrayScore, &P2ArrayScore, &P3ArrayScore,
                                                                &P4ArrayScore};
    const std::array<const std::vector<std::string>*, 4> tricks{&P1ArrayTricks, &P2ArrayTricks, &P3ArrayTricks,
                                                                &P4ArrayTricks};
    std::vector<table::ScoreRowTexts> rows;
    rows.reserve(ColorArray.size());
    for (std::size_t i = 0; i < ColorArray.size(); ++i) {
        table::ScoreRowTexts row;
        row.round = static_cast<int>(i) + 1;
        for (std::size_t s = 0; s < 4; ++s) {
            const std::string* call = itemAt(*calls[s], i);
            const std::string* total = itemAt(*totals[s], i);
            const std::string* won = itemAt(*tricks[s], i);
            // All three items or none: won "3" with call "4" reads "3/4", while a seat with no
            // call yet stays blank even if its total has arrived.
            if (call && total && won) row.seats[s] = table::ScoreRowTexts::SeatCells{*total, *won + "/" + *call};
        }
        // The range test keeps a number such as 7 from reaching the row; the rest of the row is
        // still filled.
        if (auto trump = wholeNumber(ColorArray[i]); trump && *trump >= 0 && *trump <= 4)
            row.trump = *trump;
        else
            platform::debugTrace(kTrace, "score sheet: round " + std::to_string(i + 1) + " has no trump to show");
        if (const std::string* ou = itemAt(OverUnderArray, i)) row.overUnder = *ou;
        if (const std::string* winner = itemAt(BidwinnerArray, i)) row.bidWinner = wholeNumber(*winner);
        rows.push_back(std::move(row));
    }
    return rows;
}

void SCORE::ShowScoreSheet() {
    const std::vector<table::ScoreRowTexts> rows = sheetRows();
    if (TableParts* table = app_.displayedTable())
        table->showScoreSheetRows(rows);
    else
        platform::debugTrace(kTrace, "ShowScoreSheet: the table screen is not displayed");
    // The ranking reads the stored totals, not the sheet's texts, so UpdateScoreText has to have
    // stored this round's totals first.
    if (!rows.empty()) CheckKingKooz();
}

// [SECTION] Ranking

void SCORE::CheckKingKooz() {
    const offline::Ranking ranking = offline::CheckKingKooz({P1Score, P2Score, P3Score, P4Score});
    FinalScoreArray.assign(ranking.FinalScoreArray.begin(), ranking.FinalScoreArray.end());
    // The frames live in the shared state, so UpdateKingKoozIcons can redraw the badges without
    // ranking again.
    for (int seat = 1; seat <= 4; ++seat) gsv_.tartebOf(seat) = ranking.frameOf(seat);
    totalsRanked_ = true;
    UpdateKingKoozIcons();
}

void SCORE::UpdateKingKoozIcons() {
    if (gsv_.myChair < 0) return;
    TableParts* table = app_.displayedTable();
    if (!table) return;
    for (int seat = 1; seat <= 4; ++seat) {
        platform::Container* panel = table->seatPanel(panelForChair(seat - 1, gsv_.myChair));
        if (panel) showFrame(panel->find("tarteb"), gsv_.tartebOf(seat));
    }
}

// [SECTION] Game end

void SCORE::rankIfStale() {
    if (!totalsRanked_) CheckKingKooz();
}

void SCORE::UpdateMyPoints() {
    if (MyPointsUpdated) {
        platform::debugTrace(kTrace, "UpdateMyPoints: this table's points were counted already");
        return;
    }
    // Set before the callback runs, so a second call, even one made from inside the callback,
    // neither changes the place nor reports it again.
    MyPointsUpdated = true;
    rankIfStale();
    myPlace.reset();
    if (seesTable(gsv_.myChair)) {
        // A watcher gets the place of the seat being watched: chair 6 gives 6 % 4 + 1, seat 3.
        const int mine = scoreOf(gsv_.myChair % 4 + 1);
        for (std::size_t j = 0; j < FinalScoreArray.size(); ++j) {
            // The first match wins, so equal totals share the better place: with 50, 50, 30, 10
            // both holders of 50 get place 1.
            if (FinalScoreArray[j] == mine) {
                myPlace = static_cast<int>(j) + 1;
                break;
            }
        }
    }
    // Runs with an empty place too, when the local chair names no seat.
    if (onMyPlaceFixed) onMyPlaceFixed(myPlace);
}

void SCORE::UpdateBolaEndKingKooz() {
    rankIfStale();
    if (FinalScoreArray.size() != 4) {
        // Used up by an earlier summary of the same totals: the summary shows what it showed.
        platform::debugTrace(kTrace, "UpdateBolaEndKingKooz: no ranking to show");
        return;
    }
    TableParts* table = app_.displayedTable();
    platform::Container* summary = table ? table->summaryPanel() : nullptr;
    if (summary) {
        for (std::size_t place = 0; place < 4; ++place) {
            setText(summary->find("score" + std::to_string(place)), std::to_string(FinalScoreArray[place]));
            showFrame(summary->find("tarteb" + std::to_string(place + 1)), offline::kStandingFrames[place]);
        }
    } else {
        platform::debugTrace(kTrace, "UpdateBolaEndKingKooz: the table has no summary");
    }
    std::optional<platform::gsv::Room> room = gsv_.gsv ? gsv_.gsv->lastJoinedRoom() : std::nullopt;
    // Each place is given out once, which separates equal totals. With totals 20, 40, 40, 10 the
    // order is 40, 40, 20, 10: seat 1 takes index 2, seat 2 index 0, seat 3 index 1 and seat 4
    // index 3.
    std::array<bool, 4> used{};
    for (int seat = 1; seat <= 4; ++seat) {
        for (std::size_t place = 0; place < 4; ++place) {
            if (used[place] || FinalScoreArray[place] != scoreOf(seat)) continue;
            used[place] = true;
            std::optional<std::string> name;
            if (room) name = room->variables.getText(std::to_string(seat) + "nm");
            if (!name)
                platform::debugTrace(kTrace, "summary: seat " + std::to_string(seat) + " has no name to show");
            else if (table)
                table->CheckNameTypeFillBolaEnd(*name, static_cast<int>(place));
            break;
        }
    }
    // The ranking still counts as fresh, so another call stops at the size test until new totals
    // are stored or CheckKingKooz runs.
    FinalScoreArray.clear();
}

}  // namespace connection
